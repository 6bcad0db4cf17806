#pragma once
// The workbooks the program ships beside itself and writes for the user: the ionic-balance
// model, the radiocarbon-age model (its analyses written with its formulas) and the default
// BDH+ formatting workbook. Every formula cell also carries the value the program works out
// by the same formula, so a reader that does not calculate (ours, a viewer) shows it too.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

class grille_texte;

// ---- ionic balance ----
// The ions of the model, inputs in mg/L, in their column order; SiO2 (no charge) counts for
// the TDS only.
QStringList ions_modele_balance();
// One analysis typed in the model: the name and one mg/L text per ion (empty: not measured).
struct analyse_balance {
    QString nom;
    QStringList mg;
};
// Rows of the model: where the analyses start and how many rows carry formulas.
constexpr int k_premiere_ligne_balance = 11;
constexpr int k_lignes_balance = 200;
// The model with `analyses` typed in its first rows (none for the shipped template).
bool ecrit_modele_balance(const QString& chemin, const QList<analyse_balance>& analyses, QString& erreur);

// ---- radiocarbon ages ----
// The cells the C14 sheet takes from the table, trimmed, "." as separator.
struct analyse_c14 {
    QString nom, t, ph, tac, a_c14, c13;
    // The parameters of the correction models, editable in the sheet.
    QString c13_sol = QStringLiteral("-21"), a_sol = QStringLiteral("100");
    QString c13_carbonate = QStringLiteral("0"), a_carbonate = QStringLiteral("0");
};
// One per analysis of the table: "Nom", "T°C", "pH", "TAC" (else the first word of "_TAC"),
// "a_C14", "13C".
QList<analyse_c14> analyses_c14(const grille_texte& table);
// Sheet row (from 1) of analysis i (from 1).
constexpr int ligne_analyse_c14(int i) { return i + 11; }

constexpr double k_periode_libby = 5568;
constexpr double k_periode_cambridge = 5730;
// What the sheet's formulas give for one analysis; NaN where a formula has no value.
struct resultat_c14 {
    double t_k, epsilon13, q_tamers, log_k1, log_k2, alpha0, alpha1, alpha2;
    double c_total, m_co2, m_hco3;          // mmol/L
    double a0_tamers, a0_pearson, a0_fontes;  // pmc
    // Years: uncorrected, Tamers, Pearson, Fontes & Garnier; each with Libby then Cambridge.
    std::array<double, 8> ages;
};
resultat_c14 calcule_c14(const analyse_c14& a);
bool ecrit_modele_c14(const QString& chemin, const QList<analyse_c14>& analyses, QString& erreur);
// The two worked analyses of the shipped model (illustrative values, not measurements).
QList<analyse_c14> exemples_c14();

// ---- BDH+ ----
// The formatting workbook "vuzUriva.ini" names by default: the parameters of the standard
// columns, the three headers and the altitudes of the sampling points.
// Altitudes of the sampling points of the bundled example, for that workbook.
QList<QPair<QString, QString>> altitudes_exemple_bdh();
bool ecrit_formatage_bdh_defaut(const QString& chemin, const QList<QPair<QString, QString>>& altitudes,
                                QString& erreur);
