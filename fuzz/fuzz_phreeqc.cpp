// Whatever the cells hold, every line of "in.pqi" must be one of the forms the export writes
// (a SOLUTION line of words of letters and digits, an option or element with one number); and any text
// read as PHREEQC output must give a summary and an index table without a crash.
#include "base/fichier_texte.h"
#include "io/phreeqc_entree.h"
#include "io/phreeqc_sortie.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));

    // As an output of PHREEQC.
    const sortie_phreeqc s = lit_sortie_phreeqc(QByteArrayView(octets), phases_par_defaut());
    entree_phreeqc e;
    for (int k = 1; k <= 3; ++k) {
        e.lignes_tableau.push_back(k);
        e.noms.append(QStringLiteral("S") + QString::number(k));
    }
    static grille_texte* indices = new grille_texte;
    remplit_grille_indices(*indices, QStringLiteral("nom"), phases_par_defaut(), e, s);
    if (indices->RowCount() != 4)
        std::abort();

    // As cells: the text cut at "\x01" fills the columns below, row after row, and the last
    // pieces name the extra elements.
    static const char* const colonnes[] = {"Nom", "Phreeq", "T°C", "pH", "eH", "densité", "HCO3", "Ca", "Cl",
                                           "SO4", "Fe(II)", "Fer", "Li"};
    const QStringList morceaux = decode_8bits(octets).split(QChar(1));
    static grille_texte* t = new grille_texte;
    init_tableau_standard(*t, {});
    const int extra = t->ajoute_colonne(QStringLiteral("Li"));
    t->fixe_RowCount(3);
    t->nb_analyses = 2;
    qsizetype i = 0;
    for (int r = 1; r <= 2; ++r)
        for (const char* c : colonnes) {
            const int col = QLatin1String(c) == QLatin1String("Li") ? extra : cherche_colonne(*t, QString::fromUtf8(c));
            t->fixe_cellule(col, r, morceaux.value(i++));
        }
    options_entree_phreeqc o;
    o.temperature_defaut = morceaux.value(i++);
    o.elements = morceaux.mid(i);
    o.elements.append(QStringLiteral("Li"));
    const entree_phreeqc sortie = prepare_entree_phreeqc(*t, 1, 2, o);
    static const QRegularExpression forme(QStringLiteral(
        R"(^(SOLUTION      \d+  ([0-9A-Za-z]+( [0-9A-Za-z]+)*)?|    redox     pe|    units     mg/l|    -water    1 # kg|)"
        R"(    (temp|pH|pe|density|Alkalinity|[A-Z][a-z]?(\([+-]?\d{1,2}\))?) +-?\d+(\.\d+)?(E[+-]?\d+)?( as (HCO3|NO2|NO3|SO4|PO4|SiO2))?)$)"));
    for (const QString& l : sortie.lignes())
        if (!forme.match(l).hasMatch())
            std::abort();
    return 0;
}
