/*
 * Carries the settings of the Piper, Schoeller, Stiff and XY diagrams between a data file's text
 * sections and the objects the diagrams draw from. Each diagram has a reading and a writing
 * function that must agree on section names and line order. The Schoeller and Stiff lines are
 * parsed and built here, while the Piper and XY ones go through helpers of those diagrams. Reading
 * works on top of what the object already holds: an absent section or an unusable Schoeller or
 * Stiff cell leaves the present value. Slot entries come from the slot list the caller's diagram
 * holds, so they show the slots as last read.
 */
#include "diagrams/sections/sections_diagrammes.h"

#include "diagrams/piper/sections_piper.h"
#include "groups/groupes.h"
#include "diagrams/xy/sections_xy.h"
#include "table/grille_texte.h"

#include "base/texte_virgule.h"

// The order of the steps counts: the label marks are sized for `nb_analyses` and reset first, and
// only then are the three label sections applied, so that what the file records has the last word.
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
        // The first line of a label section is not a record and is skipped; a section with that
        // line alone passes an empty list.
        etiquettes_piper_depuis_lignes(piper, lettre, s->lignes.mid(1), nb_analyses);
    }
}

void sections_depuis_piper(const diagramme_piper& piper, donnees_dia& d)
{
    // Sections written with fixe_section_simple are read back through donnees_section, those
    // written with fixe_section through the section's own `lignes`. Changing the call on one side
    // means changing it on the other.
    d.fixe_section_simple(QStringLiteral("~PIPER"), lignes_titres_piper(piper.options));
    d.fixe_section(nom_section_options_piper(), lignes_options_piper(piper.options));
    for (char lettre : {'A', 'B', 'C'})
        d.fixe_section(nom_section_etiquettes(lettre), lignes_etiquettes_piper(piper, lettre));
}

namespace {
// Takes a whole decimal number from 0 to 16777215 (0xFFFFFF), blanks around it allowed. Empty
// text, other text or a number out of range returns `defaut`, so one bad cell costs only its own
// colour.
QColor nombre_en_couleur(const QString& t, const QColor& defaut)
{
    bool ok = false;
    const qlonglong v = t.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return defaut;
    return couleur_depuis_entier(v);
}

// The entries of a slot list: for each slot its number text and table row ("", "0" when free).
QStringList entrees(const emplacements& e, int n)
{
    QStringList l;
    for (int k = 1; k <= n; ++k) {
        // Slots count from 1. The test against taille() comes before the index, so a list shorter
        // than n gives free slots.
        const int r = k <= e.taille() ? e.ligne[static_cast<size_t>(k)] : 0;
        l << (r > 0 ? QString::number(k) : QString()) << QString::number(r);
    }
    return l;
}
}  // namespace

void schoeller_depuis_sections(const donnees_dia& d, diagramme_schoeller& schoeller)
{
    options_schoeller& o = schoeller.options;
    const QStringList lieu = d.donnees_section(QStringLiteral("~SCHOELLER"));
    if (!lieu.isEmpty() && !lieu.first().isEmpty())
        o.lieu = lieu.first();
    const section_dia* s = d.section(QStringLiteral("~SCHOELLER_tableau"));
    if (!s || s->lignes.isEmpty())
        return;
    // The first line holds the number of table rows, header included. If it is not a number or is
    // below 1 the slot table stays as it is, but the place read above is kept.
    bool ok = false;
    const int R = s->lignes.first().trimmed().toInt(&ok);
    if (!ok || R < 1)
        return;
    // Row 0 is the header row; rows 1..25 are the slots.
    for (int k = 1; k < R && k <= k_emplacements_schoeller && k < s->lignes.size() - 1; ++k) {
        const QStringList c = cellules_depuis_virgule(s->lignes.at(k + 1), 4);
        const size_t ks = static_cast<size_t>(k);
        o.couleurs[ks] = nombre_en_couleur(c.value(0), o.couleurs[ks]);
        if (!c.value(2).trimmed().isEmpty())
            o.styles[ks] = c.value(2).trimmed();
        if (!c.value(3).trimmed().isEmpty())
            o.epaisseurs[ks] = c.value(3).trimmed();
    }
}

void sections_depuis_schoeller(const diagramme_schoeller& schoeller, donnees_dia& d)
{
    const options_schoeller& o = schoeller.options;
    d.fixe_section_simple(QStringLiteral("~SCHOELLER"), {o.lieu});
    // 25 slots and the header row make 26; the reader stops below this count.
    QStringList l{QString::number(k_emplacements_schoeller + 1)};
    l << ecrire_texte_virgule({QString(), QStringLiteral("n"), QStringLiteral("style tirets"), QStringLiteral("épaisseur")});
    for (int k = 1; k <= k_emplacements_schoeller; ++k) {
        const size_t ks = static_cast<size_t>(k);
        const int r = k <= schoeller.places.taille() ? schoeller.places.ligne[ks] : 0;
        l << ecrire_texte_virgule({QString::number(couleur_en_entier(o.couleurs[ks])), r > 0 ? QString::number(r) : QString(),
                                   o.styles[ks], o.epaisseurs[ks]});
    }
    // 50 lines of entries follow the table, two for each slot. They must stay after it, because
    // the reader finds the slots by their position from the top.
    l << entrees(schoeller.places, k_emplacements_schoeller) << QString::number(schoeller.places.nombre());
    d.fixe_section(QStringLiteral("~SCHOELLER_tableau"), l);
}

void stiff_depuis_sections(const donnees_dia& d, options_stiff& o)
{
    const QStringList l = d.donnees_section(QStringLiteral("~STIFF"));
    if (!l.isEmpty() && !l.first().isEmpty())
        o.lieu = l.first();
    // Four white swatches are the block of a file written before the window had its colours
    // (white lines and names on white would draw nothing): the window's colours stay.
    if (l.size() >= 5 && l.mid(1, 4) == QStringList(4, QStringLiteral("16777215")))
        return;
    QColor* c[4] = {&o.couleur1, &o.couleur2, &o.couleur3, &o.couleur4};
    // A short section changes only the swatches it has lines for, and a text that is no colour
    // leaves its swatch alone.
    for (int i = 0; i < 4 && i + 1 < l.size(); ++i)
        *c[i] = nombre_en_couleur(l.at(i + 1), *c[i]);
}

void sections_depuis_stiff(const options_stiff& o, const emplacements& places, donnees_dia& d)
{
    d.fixe_section_simple(QStringLiteral("~STIFF"),
                          {o.lieu, QString::number(couleur_en_entier(o.couleur1)), QString::number(couleur_en_entier(o.couleur2)),
                           QString::number(couleur_en_entier(o.couleur3)), QString::number(couleur_en_entier(o.couleur4))});
    const std::vector<int> lignes = places.lignes_utilisees();
    QStringList l{QString::number(k_emplacements_stiff)};
    // back() is undefined on an empty vector, hence the 0 when no slot is in use.
    l << entrees(places, k_emplacements_stiff) << QString::number(lignes.empty() ? 0 : lignes.back());
    d.fixe_section(QStringLiteral("~STIFF_tableau"), l);
}

void xy_depuis_sections(const donnees_dia& d, diagramme_xy& xy, const grille_texte& table)
{
    // The same list is built from the table when writing. The column choices are matched against
    // it, so the table passed here should be the one the settings belong to.
    const QStringList liste = liste_colonnes_xy(table);
    if (d.section(QStringLiteral("~XY")))
        xy_depuis_lignes(d.donnees_section(QStringLiteral("~XY")), liste, xy.options);
    // The section names are keys shared with sections_depuis_xy and must match it letter for
    // letter, or the settings are not found again.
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
