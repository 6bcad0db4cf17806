#include "io/sections_groupes.h"

#include "groups/groupes.h"
#include "table/grille_virgule.h"

#include <algorithm>

namespace {

const QString k_legendes = QStringLiteral("~GROUPES LEGENDES");
const QString k_couleurs = QStringLiteral("~COULEURS DES GROUPES");
const QString k_piper_tableau = QStringLiteral("~PIPER_tableau");

// Keeps at least `minimum` rows even when the section is shorter; only the first lignes.size()
// rows are written here.
void remplit_depuis_lignes(grille_texte& g, const QStringList& lignes, int minimum)
{
    g.debut_lot();
    g.fixe_RowCount(std::max(minimum, static_cast<int>(lignes.size())));
    for (int r = 0; r < lignes.size(); ++r)
        remplit_ligne_virgule(g, r, lignes.at(r));
    g.fin_lot();
}

QStringList lignes_de(const grille_texte& g)
{
    QStringList l;
    for (int r = 0; r < g.RowCount(); ++r)
        l << ligne_en_texte_virgule(g, r);
    return l;
}

}  // namespace

void sections_depuis_groupes(const grille_texte& options, donnees_dia& d)
{
    d.fixe_section_simple(k_legendes, lignes_de(grille_legendes()));
    // The Piper and XY windows show one options table: both sections hold it.
    d.fixe_section_simple(k_piper_tableau, lignes_de(options));
    d.fixe_section_simple(QStringLiteral("~XY_tableaau_2"), lignes_de(options));
    QStringList couleurs;
    for (int k = 1; k <= k_nb_groupes; ++k)
        couleurs << QString::number(couleur_en_entier(table_groupes()[k].couleur_fond))
                 << QString::number(couleur_en_entier(table_groupes()[k].couleur_bord));
    QStringList l{QString::number(k_nb_groupes)};
    l += couleurs;
    d.fixe_section(k_couleurs, l);
}

void groupes_depuis_sections(const donnees_dia& d, grille_texte& options, bool remplacer_legendes)
{
    if (remplacer_legendes && d.section(k_legendes))
        remplit_depuis_lignes(grille_legendes(), d.donnees_section(k_legendes), k_nb_groupes + 1);
    if (d.section(k_piper_tableau)) {
        remplit_depuis_lignes(options, d.donnees_section(k_piper_tableau), k_nb_groupes + 1);
        copie_legendes_vers_options(options);
    }
    const QStringList c = d.donnees_section(k_couleurs);
    for (int k = 1; k <= k_nb_groupes && 2 * k <= c.size(); ++k) {
        table_groupes()[k].couleur_fond = couleur_depuis_entier(c.at(2 * k - 2).trimmed().toLongLong());
        table_groupes()[k].couleur_bord = couleur_depuis_entier(c.at(2 * k - 1).trimmed().toLongLong());
    }
}
