#include "table/colonnes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <cstdlib>

namespace {
void arret_par_defaut() { std::exit(1); }

// The table's share of the process state: what "Quitter" at the missing-column question does.
struct etat_tableau {
    void (*arret)() = arret_par_defaut;
};
etat_tableau& etat_du_tableau() { return etat().partie<etat_tableau>(); }
} // namespace

void installe_arret_immediat(void (*arret)()) { etat_du_tableau().arret = arret ? arret : arret_par_defaut; }

// The order counts: the first k_nb_colonnes_base names form the base table, and the user's extra
// columns follow the last one. The entry that contains tabs is a single name in this list. The
// list is built on the first call and the reference stays valid afterwards.
const QStringList& colonnes_standard()
{
    static const QStringList liste = {
        QStringLiteral("n"), QStringLiteral("Nom"), QStringLiteral("Libellé"), QStringLiteral("Date"),
        QStringLiteral("Groupe"), QStringLiteral("Piper"), QStringLiteral("Schoeller"), QStringLiteral("Stiff"),
        QStringLiteral("XY"), QStringLiteral("Korjinski"), QStringLiteral("Phreeq"), QStringLiteral("Stat"),
        QStringLiteral("TDS"),
        QStringLiteral("T°C"), QStringLiteral("pH"), QStringLiteral("c25°C"), QStringLiteral("c25Lab"),
        QStringLiteral("cCALC"), QStringLiteral("cC±%"), QStringLiteral("BCa_ca"), QStringLiteral("BCa_bic"),
        QStringLiteral("BCa_tds"), QStringLiteral("Bal=0% si HCO3="), QStringLiteral("Bal=0% si Ca="),
        QStringLiteral("Balance"), QStringLiteral("refaire"), QStringLiteral("Cations[meq]"),
        QStringLiteral("Anions[meq]"),
        QStringLiteral("Ca"), QStringLiteral("Mg"), QStringLiteral("Na"), QStringLiteral("K"), QStringLiteral("Fer"),
        QStringLiteral("Fe(II)"), QStringLiteral("Fe(III)"), QStringLiteral("Mn"), QStringLiteral("Sr"),
        QStringLiteral("Li+"), QStringLiteral("Al"), QStringLiteral("NH4"),
        QStringLiteral("H3O+"),
        QStringLiteral("HCO3"), QStringLiteral("CO3"), QStringLiteral("Cl"), QStringLiteral("SO4"),
        QStringLiteral("PO4"), QStringLiteral("NO3"), QStringLiteral("NO2"), QStringLiteral("HS-"),
        QStringLiteral("S2-"),
        QStringLiteral("OH-"), QStringLiteral("H2SiO4"), QStringLiteral("H3SiO4"),
        QStringLiteral("F"), QStringLiteral("Br"), QStringLiteral("CO2"), QStringLiteral("SiO2"),
        QStringLiteral("H4SiO4"), QStringLiteral("TOC"),
        QStringLiteral("18O"), QStringLiteral("13C"), QStringLiteral("a_C14"), QStringLiteral("2H"),
        QStringLiteral("3H"),
        QStringLiteral("age3H"),
        QStringLiteral("eH"), QStringLiteral("densité"), QStringLiteral("O2"), QStringLiteral("Débit"),
        QStringLiteral("TAC"),
        QStringLiteral("dureté[°THf]"), QStringLiteral("IEB"),
        QStringLiteral("Ryznar\tR-tendance\tLangelier\tL-tendance"),
        QStringLiteral("Na+K/Na+K+Ca"), QStringLiteral("Cl/Cl+HCO3"), QStringLiteral("Mg/Ca"),
        QStringLiteral("Sr/Ca"), QStringLiteral("Ca/Mg"), QStringLiteral("Na/K"), QStringLiteral("Ca+Mg"),
        QStringLiteral("Na+K"), QStringLiteral("Cl/Na"), QStringLiteral("Br/Cl"), QStringLiteral("Act.Rés.Ca"),
        QStringLiteral("Act.Rés.Ca+Mg"), QStringLiteral("Ca+Mg-Na-K"),
        QStringLiteral("HCO3+CO3-Cl-SO4"), QStringLiteral("Durov_X_SO4_HCO3"), QStringLiteral("Durov_Y_NaK_Ca"),
        QStringLiteral("IsCalcite"), QStringLiteral("pHs calcite"), QStringLiteral("IsAragonite"),
        QStringLiteral("pHs aragonite"), QStringLiteral("IsDolomite"), QStringLiteral("pHs dolomite"),
        QStringLiteral("IsGypse"), QStringLiteral("IsAnhydrite"),
        QStringLiteral("pCO2 éq.[atm]"), QStringLiteral("H2CO3 éq.[mmol/L]"), QStringLiteral("CO3calc"),
        QStringLiteral("CMTD"),
        QStringLiteral("_TAC"), QStringLiteral("_H2CO3"), QStringLiteral("_HCO3"), QStringLiteral("_CO3"),
        QStringLiteral("_pCO2"),
        QStringLiteral("C14calc"), QStringLiteral("C13calc"), QStringLiteral("C13Ouvert"), QStringLiteral("C13Fermé"),
        QStringLiteral("C13gazOuvert"), QStringLiteral("C13gazFermé"),
        QStringLiteral("FI")};
    return liste;
}

// One column name per line, in file order, with duplicates kept. Blank lines and lines starting
// with an apostrophe are skipped: "  Rb " gives "Rb", "'Rb" gives nothing.
QStringList lire_colonnes_supplementaires()
{
    QStringList noms;
    for (const QString& brute : lire_lignes(chemin_programme(QStringLiteral("colonnes_supplementaires.txt")))) {
        const QString nom = brute.trimmed();
        if (nom.isEmpty() || nom.startsWith(QLatin1Char('\'')))
            continue;
        noms.append(nom);
    }
    return noms;
}

void init_stringGrid1_n_analyse(grille_texte& t)
{
    const QStringList& standard = colonnes_standard();
    t.debut_lot();
    t.fixe_dimensions(k_nb_colonnes_base, 2);
    t.vide();
    // Written after vide(), so that emptying the grid cannot take the headers away.
    t.fixe_ligne(0, standard.mid(0, k_nb_colonnes_base));
    t.fin_lot();
}

void complement_initialisation(grille_texte& t, const QStringList& supplementaires)
{
    const QStringList entetes = colonnes_standard() + supplementaires;
    t.debut_lot();
    if (t.ColCount() < entetes.size())
        t.fixe_ColCount(static_cast<int>(entetes.size()));
    t.fixe_ligne(0, entetes);
    t.fin_lot();
}

// The outer batch spans both steps; for the main table, the observers therefore run before it is
// closed.
void init_tableau_standard(grille_texte& t, const QStringList& supplementaires)
{
    t.debut_lot();
    init_stringGrid1_n_analyse(t);
    complement_initialisation(t, supplementaires);
    t.fin_lot();
}

// Pure lookup, without dialogue or change to the table; -1 when absent. Blanks around the names
// are ignored but case counts: "ca" does not find "Ca".
int cherche_colonne(const grille_texte& t, const QString& nom)
{
    const QString cle = nom.trimmed();
    // Without this test, an empty name would match a column whose header is blank.
    if (cle.isEmpty())
        return -1;
    // From right to left, so the last of several equal headers wins: with "Ca" in columns 2 and 9,
    // the result is 9.
    for (int c = t.ColCount() - 1; c >= 0; --c)
        if (t.cellule(c, 0).trimmed() == cle)
            return c;
    return -1;
}

bool colonne_existe(const grille_texte& t, const QString& nom) { return cherche_colonne(t, nom) >= 0; }

int colonne_ou_cree(grille_texte& t, const QString& nom)
{
    const QString cle = nom.trimmed();
    if (cle.isEmpty())
        return -1;
    const int trouve = cherche_colonne(t, cle);
    if (trouve >= 0)
        return trouve;
    for (int c = 0; c < t.ColCount(); ++c)
        if (t.cellule(c, 0).trimmed().isEmpty()) {
            t.fixe_cellule(c, 0, cle);
            return c;
        }
    return t.ajoute_colonne(cle);
}

int colonne(grille_texte& t, const QString& nom)
{
    const QString cle = nom.trimmed();
    if (cle.isEmpty())
        return -1;
    const int trouve = cherche_colonne(t, cle);
    if (trouve >= 0)
        return trouve;
    const QString texte =
        QStringLiteral("0- indice_grid  ") + QString::number(t.ColCount()) + QStringLiteral("/")
        + QString::number(k_nb_colonnes_base) + QStringLiteral("\n") + QStringLiteral("La colonne <") + cle
        + QStringLiteral("> n'existe pas \n") + QStringLiteral(" Continuer = Oui\n") + QStringLiteral(" Quitter = Non\n\n")
        + QStringLiteral("Solution :1\n")
        + QStringLiteral("  Passer par le bouton [ Lire un fichier de données ] après avoir quitté le programme\n")
        + QStringLiteral("Solution :2\n")
        + QStringLiteral("lire le fichier *.dia avec Excel, le convertir (séparateur , ) virer les lignes inutiles "
                         "puis l'enregistrer en *.xls  ET... le recharger! ");
    if (dialogue_message(QString(), QStringLiteral("ON"), texte) == QLatin1Char('N'))
        etat_du_tableau().arret();
    return -1;
}

