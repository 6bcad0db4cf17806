/*
 * Moves the Piper diagram's settings between a data file's sections and the diagram object: titles
 * under ~PIPER, options, and one label section for each of A, B and C. Both directions use the
 * same section names.
 */
#include "cli/sections_diagrammes.h"

#include "diagrams/piper/sections_piper.h"

void piper_depuis_sections(const donnees_dia& d, diagramme_piper& piper, int nb_analyses)
{
    if (d.section(QStringLiteral("~PIPER")))
        titres_piper_depuis_lignes(d.donnees_section(QStringLiteral("~PIPER")), piper.options);
    if (const section_dia* s = d.section(nom_section_options_piper()))
        options_piper_depuis_lignes(s->lignes, piper.options);
    piper.dimensionne_reperes(nb_analyses);
    // The reset comes before the label records are read, so that it cannot undo what they set.
    piper.remet_etiquettes();
    for (char lettre : {'A', 'B', 'C'}) {
        const QString nom = nom_section_etiquettes(lettre);
        const section_dia* s = d.section(nom);
        if (!s || s->lignes.isEmpty())
            continue;
        // The section's first line is not passed on.
        etiquettes_piper_depuis_lignes(piper, lettre, s->lignes.mid(1), nb_analyses);
    }
}

void sections_depuis_piper(const diagramme_piper& piper, donnees_dia& d)
{
    d.fixe_section_simple(QStringLiteral("~PIPER"), lignes_titres_piper(piper.options));
    d.fixe_section(nom_section_options_piper(), lignes_options_piper(piper.options));
    for (char lettre : {'A', 'B', 'C'})
        d.fixe_section(nom_section_etiquettes(lettre), lignes_etiquettes_piper(piper, lettre));
}
