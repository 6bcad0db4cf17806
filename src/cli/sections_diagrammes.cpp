#include "cli/sections_diagrammes.h"

#include "diagrams/piper/sections_piper.h"
#include "diagrams/xy/sections_xy.h"
#include "table/grille_texte.h"

void piper_depuis_sections(const donnees_dia& d, diagramme_piper& piper, int nb_analyses)
{
    if (d.section(QStringLiteral("~PIPER")))
        titres_piper_depuis_lignes(d.donnees_section(QStringLiteral("~PIPER")), piper.options);
    if (const section_dia* s = d.section(nom_section_options_piper()))
        options_piper_depuis_lignes(s->lignes, piper.options);
    piper.dimensionne_reperes(nb_analyses);
    piper.remet_etiquettes();
    for (char lettre : {'A', 'B', 'C'}) {
        const QString nom = nom_section_etiquettes(lettre);
        const section_dia* s = d.section(nom);
        if (!s || s->lignes.isEmpty())
            continue;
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

void xy_depuis_sections(const donnees_dia& d, diagramme_xy& xy, const grille_texte& table)
{
    const QStringList liste = liste_colonnes_xy(table);
    if (d.section(QStringLiteral("~XY")))
        xy_depuis_lignes(d.donnees_section(QStringLiteral("~XY")), liste, xy.options);
    if (d.section(QStringLiteral("~XY_tableaau_1")))
        echelles_xy_depuis_lignes(d.donnees_section(QStringLiteral("~XY_tableaau_1")), xy.options);
    if (d.section(QStringLiteral("~XY_tableaau_3")))
        droites_xy_depuis_lignes(d.donnees_section(QStringLiteral("~XY_tableaau_3")), xy.options);
    if (const section_dia* s = d.section(QStringLiteral("~& XY étiquettes xy_i")))
        etiquettes_xy_depuis_lignes(xy, s->lignes, table.nb_analyses);
}

void sections_depuis_xy(const diagramme_xy& xy, const grille_texte& table, donnees_dia& d)
{
    d.fixe_section_simple(QStringLiteral("~XY"), lignes_xy(xy.options, liste_colonnes_xy(table)));
    d.fixe_section_simple(QStringLiteral("~XY_tableaau_1"), lignes_echelles_xy(xy.options));
    d.fixe_section_simple(QStringLiteral("~XY_tableaau_3"), lignes_droites_xy(xy.options));
    d.fixe_section(QStringLiteral("~& XY étiquettes xy_i"), lignes_etiquettes_xy(xy));
}
