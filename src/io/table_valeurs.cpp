#include "io/table_valeurs.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <algorithm>

namespace {

// One field of a decorated cell: the text that comes before it in the cell (none for the
// first), and the column it goes to; no name: the field is read past and not written.
struct champ_decrit {
    const char* marque;
    const char* nom;
    bool texte = false;
};
struct disposition {
    const char* entete;
    std::vector<champ_decrit> champs;
};

// The decorated cells the calculation pass writes, field by field, in the order it joins them.
// Ion cells and saturation indices are made in code below, since they repeat per column.
const std::vector<disposition>& dispositions()
{
    static const std::vector<disposition> d = {
        {"Nom", {{nullptr, "Nom", true}}},
        {"Libellé", {{nullptr, "Libellé", true}}},
        {"Date", {{nullptr, "Date", true}}},
        {"refaire", {{nullptr, "refaire", true}}},
        {"Balance", {{nullptr, "Balance"}, {"%", nullptr}}},
        {"cC±%", {{nullptr, "cC±%"}, {"%", nullptr}}},
        {"TDS", {{nullptr, "TDS"}, {"|", "TDS résidu sec"}}},
        {"Bal=0% si HCO3=", {{nullptr, "Bal=0% si HCO3="}, {"|", "Bal=0% si HCO3= HCO3 actuel"}}},
        {"Bal=0% si Ca=",
         {{nullptr, "Bal=0% si Ca= facteur balance"}, {"|", "Bal=0% si Ca= facteur conductivité"},
          {"|", "Bal=0% si Ca="}}},
        {"BCa_tds", {{nullptr, "BCa_tds"}, {"|", "BCa_tds avis", true}}},
        {"FI", {{nullptr, "FI"}, {"|", "FI depuis conductivité"}}},
        {"eH", {{nullptr, "eH"}, {"|", "eH pe"}}},
        {"Ryznar\tR-tendance\tLangelier\tL-tendance",
         {{nullptr, "Ryznar"}, {"\t", "R-tendance", true}, {"\t", "Langelier"}, {"\t", "L-tendance", true}}},
        {"H2CO3 éq.[mmol/L]", {{nullptr, "H2CO3 éq.[mmol/L]"}, {"|", "H2CO3 éq.[mg/L]"}}},
        {"pCO2 éq.[atm]", {{nullptr, "pCO2 éq.[atm]"}, {"|", "pCO2 éq. log"}}},
        {"CO3calc", {{nullptr, "CO3calc"}, {"|", "CO3calc mg/L"}}},
        {"_TAC", {{nullptr, "_TAC"}, {"|", "_TAC HCO3 mmol/L"}}},
        {"CMTD",
         {{nullptr, "CMTD"}, {"|", "CMTD analysé"}, {"| k0=", "CMTD log K0"}, {"k1=", "CMTD log K1"},
          {"k2=", "CMTD log K2"}, {"T=", "CMTD T°C"}}},
        {"_H2CO3", {{nullptr, "_H2CO3"}, {"|", "_H2CO3 fraction"}}},
        {"_HCO3", {{nullptr, "_HCO3"}, {"|", "_HCO3 fraction"}}},
        {"_CO3", {{nullptr, "_CO3"}, {"|", "_CO3 fraction"}}},
        {"_pCO2", {{nullptr, "_pCO2"}, {"|", "_pCO2 log"}}},
        {"Ca+Mg-Na-K", {{nullptr, "Ca+Mg-Na-K"}, {"|", "Ca+Mg-Na-K meq/L"}}},
        {"HCO3+CO3-Cl-SO4", {{nullptr, "HCO3+CO3-Cl-SO4"}, {"|", "HCO3+CO3-Cl-SO4 meq/L"}}},
        {"age3H", {{nullptr, "age3H"}, {"\t", "age3H exponentiel"}}},
        {"C14calc",
         {{nullptr, "C14calc"}, {"L d eau pour 3g de C ( HCO3 seul =>", "C14calc HCO3 seul"},
          {"L ) BaSO4 <=", "C14calc BaCl2 g"}, {"g BaCl2", nullptr}}},
        {"C13calc",
         {{nullptr, "C13calc"}, {"mL d eau pour 1 mmole de C ( HCO3 seul =>", "C13calc HCO3 seul"},
          {"mL )", nullptr}}},
        {"C13Ouvert",
         {{nullptr, "C13Ouvert"}, {"|", "C13Ouvert gaz"}, {"|", "C13Ouvert e0"}, {"|", "C13Ouvert e1"},
          {"|", "C13Ouvert e2a"}, {"|", "C13Ouvert e2"}, {"|", "C13Ouvert e3"}}},
        {"C13Fermé",
         {{nullptr, "C13Fermé"}, {"|", "C13Fermé gaz"}, {"|", "C13Fermé c0"}, {"|", "C13Fermé c1"},
          {"|", "C13Fermé c2"}, {"|", "C13Fermé CT"}}},
    };
    return d;
}

// Saturation-index cells: "SI    |  10^SI".
constexpr const char* k_indices_saturation[] = {"IsCalcite", "IsAragonite", "IsDolomite", "IsGypse", "IsAnhydrite"};

const disposition* disposition_de(const QString& entete)
{
    for (const disposition& d : dispositions())
        if (entete == QString::fromUtf8(d.entete))
            return &d;
    return nullptr;
}

qsizetype nb_barres(QStringView t) { return t.count(QLatin1Char('|')); }

// One field's text as it is written: trimmed, "-" (no factor) as no value, a number without
// its leading "+".
champ_valeur valeur_champ(QStringView f, bool texte)
{
    const QStringView t = f.trimmed();
    if (texte || t.isEmpty())
        return {t, false};
    if (t.size() == 1 && t.front() == QLatin1Char('-'))
        return {};
    if (t.front() != QLatin1Char('<') && est_nombre_source(t))
        return {t.front() == QLatin1Char('+') ? t.mid(1) : t, true};
    return {t, false};
}

} // namespace

table_valeurs::table_valeurs(const grille_texte& table) : m_table(table)
{
    m_nb_lignes = std::min(table.nb_analyses + 1, table.RowCount());
    const int ca = cherche_colonne(table, QStringLiteral("Ca"));
    const int h4sio4 = cherche_colonne(table, QStringLiteral("H4SiO4"));
    // The most "|" any analysis has in each column: the fields a cell of an unknown layout
    // holds, and whether the concentration factor was written after the ion fields.
    const auto barres_maxi = [&](int c) {
        qsizetype n = 0;
        for (int r = 1; r < m_nb_lignes; ++r)
            if (c < table.ligne(r).size())
                n = std::max(n, nb_barres(table.ligne(r).at(c)));
        return n;
    };
    for (int c = 0; c < table.ColCount(); ++c) {
        const QString entete = table.cellule(c, 0).trimmed();
        plan_colonne p;
        p.colonne = c;
        const auto ajoute = [&](const QString& marque, const QString& nom, bool garde = true, bool texte = false) {
            p.champs.push_back({marque, garde, texte});
            if (garde) {
                m_entetes.append(nom);
                m_textes.append(texte);
            }
        };
        const int ion = indice_ion(entete);
        if (const disposition* d = disposition_de(entete)) {
            for (const champ_decrit& f : d->champs)
                ajoute(f.marque ? QString::fromUtf8(f.marque) : QString(), f.nom ? QString::fromUtf8(f.nom) : QString(),
                       f.nom != nullptr, f.texte);
        } else if (ion > 0 && ca >= 0 && c >= ca && h4sio4 >= ca && c <= h4sio4) {
            const QString barre = QStringLiteral("|");
            ajoute({}, entete);
            if (entete == QLatin1String("SiO2")) {
                ajoute(barre, entete + QStringLiteral(" mmol/L"));
                ajoute(barre, entete + QStringLiteral(" log K1"));
                ajoute(barre, entete + QStringLiteral(" log K2"));
            } else {
                ajoute(barre, entete + (table_ions()[static_cast<size_t>(ion)].charge == 0 ? QStringLiteral(" mmol/L")
                                                                                          : QStringLiteral(" meq/L")));
                ajoute(barre, entete + QStringLiteral(" gamma"));
                ajoute(barre, entete + QStringLiteral(" activité"));
            }
            // The concentration factor is written on every analysis or on none.
            if (barres_maxi(c) >= 4)
                ajoute(barre, entete + QStringLiteral(" facteur de concentration"));
        } else if (std::any_of(std::begin(k_indices_saturation), std::end(k_indices_saturation),
                               [&](const char* n) { return entete == QLatin1String(n); })) {
            ajoute({}, entete);
            ajoute(QStringLiteral("|"), entete + QStringLiteral(" 10^IS"));
        } else if (entete.contains(QLatin1Char('\t'))) {
            // A header that spreads over several columns names each of them.
            const QStringList noms = entete.split(QLatin1Char('\t'));
            for (qsizetype i = 0; i < noms.size(); ++i)
                ajoute(i == 0 ? QString() : QStringLiteral("\t"), noms.at(i).trimmed());
        } else {
            // Any other column: one value, or as many as the most "|" it holds.
            const qsizetype n = barres_maxi(c);
            ajoute({}, entete);
            for (qsizetype i = 1; i <= n; ++i)
                ajoute(QStringLiteral("|"), entete + QLatin1Char(' ') + QString::number(i + 1));
        }
        m_plan.push_back(std::move(p));
    }
}

void table_valeurs::champs(int r, std::vector<champ_valeur>& sortie) const
{
    sortie.clear();
    sortie.reserve(static_cast<size_t>(m_entetes.size()));
    const QStringList& cellules = m_table.ligne(r);
    for (const plan_colonne& p : m_plan) {
        const QStringView cellule = p.colonne < cellules.size() ? QStringView(cellules.at(p.colonne)) : QStringView();
        qsizetype debut = 0;
        bool fini = false;
        const size_t n = p.champs.size();
        for (size_t k = 0; k < n; ++k) {
            QStringView f;
            if (!fini) {
                qsizetype i = -1;
                if (k + 1 < n) {
                    const QString& m = p.champs[k + 1].marque;
                    i = m.size() == 1 ? cellule.indexOf(m.front(), debut) : cellule.indexOf(QStringView(m), debut);
                }
                if (i < 0) {
                    f = cellule.mid(debut);
                    fini = true;
                } else {
                    f = cellule.mid(debut, i - debut);
                    debut = i + p.champs[k + 1].marque.size();
                }
            }
            if (p.champs[k].garde)
                sortie.push_back(valeur_champ(f, p.champs[k].texte));
        }
    }
}

void ajoute_nombre_point(QStringView nombre, QString& o)
{
    if (!nombre.isEmpty() && nombre.front() == QLatin1Char('+'))
        nombre = nombre.mid(1);
    for (const QChar c : nombre)
        o += c == QLatin1Char(',') ? QLatin1Char('.') : c;
}
