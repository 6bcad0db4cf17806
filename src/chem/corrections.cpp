#include "chem/corrections.h"

#include "app/messages.h"
#include "app/parametres.h"
#include "base/nombre.h"
#include "base/parallele.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <functional>
#include <limits>
#include <vector>

namespace {
bool vide_ou_point(QStringView s)
{
    s = s.trimmed();
    return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(",");
}

bool vrai(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("oui") || t == QLatin1String("1");
}

// Molar mass of Ca(HCO3)2 and the masses the model uses for its Ca and HCO3 shares.
constexpr long double k_M_bicarbonate_ca = 162.1142L, k_M_ca_modele = 40.08L, k_M_hco3_modele = 61.0171L;
} // namespace

void lit_reglages_corrections(options_calcul& o)
{
    auto nombre = [](const char* cle, const char* defaut) {
        return valeur_nombre(lire_parametre(QString::fromLatin1(cle), QString::fromLatin1(defaut)));
    };
    options_precipitation& p = o.bca;
    p.coef = nombre("coef_085_TDS_EC", "0.85");
    p.texte_limite = lire_parametre(QStringLiteral("limite_correction_TDS"), QStringLiteral("20")).trimmed();
    p.limite_tds = valeur_nombre(p.texte_limite);
    p.floutage_tds = nombre("floutage_gaussien", "20");
    p.limite_balance = nombre("balance_limite_correction", "5");
    p.floutage_balance = nombre("floutage_balance", "5");
    p.graine = static_cast<quint64>(std::max<long double>(0, nombre("graine_precipitation", "1")));
    o.facteur_concentration = vrai(lire_parametre(QStringLiteral("calcul_facteur_concentration"), QStringLiteral("false")));
    o.tds_sans_sio2 = vrai(lire_parametre(QStringLiteral("TDS_sans_SiO2"), QStringLiteral("false")));
}

long double generateur_normal::uniforme()
{
    return static_cast<long double>(m_g() >> 11) * 0x1.0p-53L;
}

long double generateur_normal::tire(long double moyenne, long double ecart)
{
    long double u = 0, v = 0, s = 0;
    do {
        u = 2 * uniforme() - 1;
        v = 2 * uniforme() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    return moyenne + ecart * u * std::sqrt(-2 * std::log(s) / s);
}

QStringList legendes_precipitation(const QString& limite)
{
    return {QStringLiteral("1-ca bic cter : TDS = .8 x cter => g1=OK"),
            QStringLiteral("2-ca bic cter : TDS < de ") + limite + QStringLiteral("  BCa_.."),
            QStringLiteral("3-ca bic cter : TDS > de ") + limite + QStringLiteral(" BCa_.."),
            QStringLiteral("4-copier c25Lab sur c25°C (clab sur cter)..."),
            QStringLiteral("5-cter? clab? mais tous les ions => cter=cCalc"),
            QStringLiteral("6-cter? clab? ou TDS = 0"),
            QStringLiteral("7-Bic vide parmis les anions, Ca<>0 "),
            QStringLiteral("8-Ca vide parmis les cations, bic<>0 => BCa_ca"),
            QStringLiteral("9-Bic et Ca vides")};
}

correction_bca::correction_bca(const grille_texte& t, const options_precipitation& o) : m_o(o), m_alea(o.graine)
{
    auto c = [&t](const char* nom) { return cherche_colonne(t, QString::fromUtf8(nom)); };
    m_ca = c("BCa_ca");
    m_bic = c("BCa_bic");
    m_tds = c("BCa_tds");
    m_c25 = c("c25°C");
    m_lab = c("c25Lab");
    m_groupe = c("Groupe");
    m_col_ca = c("Ca");
    m_col_hco3 = c("HCO3");
    m_col_tds = c("TDS");
    m_i_ca = indice_ion(QStringLiteral("Ca"));
    m_i_mg = indice_ion(QStringLiteral("Mg"));
    m_i_na = indice_ion(QStringLiteral("Na"));
    m_i_hco3 = indice_ion(QStringLiteral("HCO3"));
    const tableau_ions& ti = table_ions();
    if (m_i_ca > 0)
        m_M_ca = ti[static_cast<size_t>(m_i_ca)].masse_molaire;
    if (m_i_hco3 > 0)
        m_M_hco3 = ti[static_cast<size_t>(m_i_hco3)].masse_molaire;
    m_incomplet = QStringLiteral(" | ") + texte_message(970);
}

mesure_bca correction_bca::mesure(const contexte_ligne& x) const
{
    mesure_bca m;
    const calcul_ion &ca = x.ion(m_i_ca), &hco3 = x.ion(m_i_hco3);
    m.ca_meq = ca.meq;
    m.ca_mmol = ca.mmol;
    m.ca_mg = ca.mg;
    m.mg_meq = x.ion(m_i_mg).meq;
    m.na_meq = x.ion(m_i_na).meq;
    m.hco3_meq = hco3.meq;
    m.hco3_mmol = hco3.mmol;
    m.hco3_mg = hco3.mg;
    m.tds = x.tds;
    m.cations = x.cations;
    m.anions = x.anions;
    m.bal = x.bal_calculee ? x.bal : 0;
    return m;
}

int correction_bca::applique(grille_texte& t, int r, const mesure_bca& x)
{
    if (!active())
        return 0;
    // The three cells' final texts are settled first and each cell is written once: a class
    // that writes fewer cells than the last pass leaves the others empty, never that pass's
    // values, and a row found incomplete does not write its class's values before its own.
    // Number texts are kept in `nombres`, a view of each cell's text in `textes`.
    texte_nombre nombres[3];
    QStringView textes[3];

    const long double e_ca = x.ca_meq, e_mg = x.mg_meq, e_na = x.na_meq, e_hco3 = x.hco3_meq;
    const long double bal = x.bal;
    const bool sans_c25 = x.conductivites_lues ? x.sans_c25 : vide_ou_point(t.cellule(m_c25, r));
    const bool sans_lab = x.conductivites_lues ? x.sans_lab : vide_ou_point(t.cellule(m_lab, r));
    long double c = 0;

    int classe = 10;
    if ((sans_c25 && sans_lab) || x.tds < 1) {
        classe = 6;
        if (e_ca != 0 && e_mg != 0 && e_na != 0 && e_hco3 != 0)
            classe = 5;
    } else if (sans_c25) {
        classe = 4;
    } else {
        c = x.conductivites_lues ? x.c25 : valeur_nombre(t.cellule(m_c25, r));
        const long double g = x.tds - m_o.coef * c;
        if (std::abs(g) <= m_o.limite_tds)
            classe = 1;
        else if (g < -m_o.limite_tds)
            classe = 2;
        else if (g > m_o.limite_tds)
            classe = 3;
        if (e_ca == 0 && e_hco3 != 0 && bal != -100)
            classe = 8;
        if (e_hco3 == 0 && e_ca != 0 && bal != 100)
            classe = 7;
        if ((e_hco3 == 0 && e_ca == 0) || std::abs(bal) > 99.9L)
            classe = 9;
    }
    if (m_o.reaffecter) {
        char16_t chiffres[2] = {static_cast<char16_t>(u'0' + classe / 10), static_cast<char16_t>(u'0' + classe % 10)};
        t.ecrit_cellule(m_groupe, r, classe < 10 ? QStringView(chiffres + 1, 1) : QStringView(chiffres, 2));
    }

    if (x.ca_mmol != 0) {
        long double tds = x.tds;
        if (std::abs(bal) > m_o.limite_balance) {
            // The balance is closed with extra HCO3 or Ca, blurred by f; only TDS keeps the result.
            const long double f = 1 + m_alea.tire(0, m_o.floutage_balance / 100);
            if (bal >= 0)
                tds = tds - e_hco3 * m_M_hco3 + m_M_hco3 * (e_hco3 + x.cations - x.anions) * f;
            else
                tds = tds - x.ca_mmol * m_M_ca + m_M_ca * (e_ca + x.anions - x.cations) * f / 2;
        }
        // Drawn for every row with Ca, whatever its class, so that the series stays the same.
        const long double n = m_alea.tire(0, m_o.floutage_tds / 3);
        if ((e_ca < x.cations / 2 || e_hco3 < x.anions / 2) && std::abs(bal) != 100) {
            nombres[0] = fixe(4, 2, x.ca_mg);
            nombres[1] = fixe(4, 2, x.hco3_mg);
            textes[0] = nombres[0].vue();
            textes[1] = nombres[1].vue();
            textes[2] = m_incomplet;
            incomplet = true;
        } else if (classe == 1) {
            // Views of other cells of the row, which writing the BCa cells leaves in place.
            textes[0] = premier_champ_vue(t.cellule(m_col_ca, r));
            textes[1] = premier_champ_vue(t.cellule(m_col_hco3, r));
            textes[2] = premier_champ_vue(t.cellule(m_col_tds, r));
        } else if (classe == 2 || (classe == 3 && m_o.groupes_2_et_3)) {
            const long double l = m_o.coef * c + n;
            const long double exces = tds - l;   // mg/L of Ca(HCO3)2
            nombres[0] = fixe(4, 2, x.ca_mmol * m_M_ca - exces / k_M_bicarbonate_ca * k_M_ca_modele);
            nombres[1] = fixe(4, 2, x.hco3_mmol * m_M_hco3 - exces / k_M_bicarbonate_ca * 2 * k_M_hco3_modele);
            nombres[2] = fixe(4, 2, l);
            for (int i = 0; i < 3; ++i)
                textes[i] = nombres[i].vue();
        }
    }
    const int colonnes[3] = {m_ca, m_bic, m_tds};
    for (int i = 0; i < 3; ++i)
        t.ecrit_cellule(colonnes[i], r, textes[i]);
    return classe;
}

// Missing fields before the fifth are added empty.
qsizetype avant_cinquieme_champ(QStringView cellule, int& barres)
{
    barres = 0;
    for (qsizetype i = 0; i < cellule.size(); ++i)
        if (cellule[i] == u'|' && ++barres == 4) {
            qsizetype fin = i;
            // The blank before the old separator goes with it.
            while (fin > 0 && cellule[fin - 1] == u' ')
                --fin;
            return fin;
        }
    return cellule.size();
}

QChar* cinquieme_champ(int barres, QStringView fc, QChar* o)
{
    const QStringView separateur(u" | ");
    for (int b = std::min(barres, 3); b < 4; ++b)
        o = std::copy(separateur.begin(), separateur.end(), o);
    return std::copy(fc.begin(), fc.end(), o);
}

std::vector<colonne_facteur> colonnes_facteur_concentration(const grille_texte& t)
{
    std::vector<colonne_facteur> colonnes;
    const int debut = cherche_colonne(t, QStringLiteral("Ca")), fin = cherche_colonne(t, QStringLiteral("H4SiO4"));
    if (debut < 0 || fin < 0)
        return colonnes;
    const tableau_ions& ti = table_ions();
    for (int col = debut; col <= fin; ++col) {
        const int i = indice_ion(t.cellule(col, 0));
        // The ion grid is editable: a molar mass of 0 gives no mmol/L to compare.
        if (i > 0 && ti[static_cast<size_t>(i)].masse_molaire > 0)
            colonnes.push_back({col, ti[static_cast<size_t>(i)].masse_molaire});
    }
    return colonnes;
}

void minima_concentration(const grille_texte& t, std::vector<colonne_facteur>& colonnes, std::vector<long double>* mmol)
{
    const int nb = std::max(0, t.nb_analyses);
    const size_t n = static_cast<size_t>(nb) + 1;
    // The first field of every cell, copied row by row into one buffer (the cells of a row lie
    // side by side in memory), then read on a few threads, which never touch the table.
    const size_t nc = colonnes.size();
    std::vector<char16_t> textes;
    textes.reserve(static_cast<size_t>(nb) * nc * 8);
    // The text of (row r, column c) runs from fins[r * nc + c] to fins[r * nc + c + 1].
    std::vector<qsizetype> fins(n * nc + 1, 0);
    for (int r = 1; r <= nb; ++r) {
        const QStringList& ligne = t.ligne(r);
        qsizetype* fin = fins.data() + static_cast<size_t>(r) * nc + 1;
        for (size_t c = 0; c < nc; ++c) {
            if (colonnes[c].col < ligne.size()) {
                const QStringView f = premier_champ_vue(ligne.at(colonnes[c].col));
                textes.insert(textes.end(), f.utf16(), f.utf16() + f.size());
            }
            fin[c] = static_cast<qsizetype>(textes.size());
        }
    }
    if (mmol)
        mmol->assign(colonnes.size() * n, NAN);
    // Pieces of rows of each column, so that every thread has work even for a few columns
    // (a full-precision H3O+ cell takes long to read); their minima are joined afterwards.
    const size_t par_morceau = 1024, morceaux = (n + par_morceau - 1) / par_morceau;
    std::vector<long double> minima(colonnes.size() * morceaux, std::numeric_limits<long double>::infinity());
    en_parallele(colonnes.size() * morceaux, [&](size_t travail) {
        const size_t c = travail / morceaux, debut = std::max<size_t>(1, travail % morceaux * par_morceau);
        const colonne_facteur& k = colonnes[c];
        long double& mini = minima[travail];
        for (size_t r = debut; r < std::min(n, travail % morceaux * par_morceau + par_morceau); ++r) {
            const size_t i = r * nc + c;
            const QStringView champ(textes.data() + fins[i], fins[i + 1] - fins[i]);
            if (champ.isEmpty())
                continue;
            const long double v = valeur_nombre(champ) / k.M;
            if (mmol)
                (*mmol)[c * n + r] = v;
            if (v > 0 && v < mini)
                mini = v;
        }
    });
    for (size_t c = 0; c < colonnes.size(); ++c)
        colonnes[c].mini = *std::min_element(minima.begin() + static_cast<std::ptrdiff_t>(c * morceaux),
                                             minima.begin() + static_cast<std::ptrdiff_t>((c + 1) * morceaux));
}

bool facteur_concentration(grille_texte& t, const progression_calcul& p, const std::vector<int>& seules,
                           const std::vector<mmol_colonne>& connues)
{
    std::vector<colonne_facteur> colonnes = colonnes_facteur_concentration(t);
    if (!seules.empty())
        std::erase_if(colonnes, [&](const colonne_facteur& c) {
            return std::find(seules.begin(), seules.end(), c.col) == seules.end();
        });
    const int nb = t.nb_analyses;
    if (colonnes.empty() || nb <= 0)
        return true;
    const size_t n = static_cast<size_t>(nb) + 1;
    std::vector<long double> mmol(colonnes.size() * n, NAN);
    std::vector<colonne_facteur> a_lire;
    std::vector<size_t> places;
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const auto connue = std::find_if(connues.begin(), connues.end(),
                                         [&](const mmol_colonne& m) { return m.col == colonnes[c].col; });
        if (connue == connues.end() || connue->mmol.size() != n) {
            a_lire.push_back(colonnes[c]);
            places.push_back(c);
            continue;
        }
        colonne_facteur& k = colonnes[c];
        k.mini = std::numeric_limits<long double>::infinity();
        for (size_t r = 1; r < n; ++r) {
            const long double v = connue->mmol[r];
            mmol[c * n + r] = v;
            if (v > 0 && v < k.mini)
                k.mini = v;
        }
    }
    if (!a_lire.empty()) {
        std::vector<long double> lues;
        minima_concentration(t, a_lire, &lues);
        for (size_t i = 0; i < a_lire.size(); ++i) {
            colonnes[places[i]].mini = a_lire[i].mini;
            std::copy(lues.begin() + static_cast<std::ptrdiff_t>(i * n), lues.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                      mmol.begin() + static_cast<std::ptrdiff_t>(places[i] * n));
        }
    }
    if (p && !p(nb / 2, nb))
        return false;

    // Second sweep, row by row: each cell written once (in place when its text keeps its
    // length); the views hear of the changes once, at the end.
    const bool lot = !t.en_lot();
    if (lot)
        t.debut_lot();
    struct fin_du_lot {
        grille_texte& t;
        bool lot;
        ~fin_du_lot()
        {
            if (lot)
                t.fin_lot();
        }
    } fin_lot{t, lot};
    // The factors' texts are worked out on a few threads, in pieces of rows, each piece in its
    // own buffer; this thread alone then writes them into the cells, row after row.
    const size_t nc = colonnes.size(), par_morceau = 512, morceaux = (n + par_morceau - 1) / par_morceau;
    struct morceau_textes {
        std::vector<char16_t> textes;
        std::vector<qsizetype> fins;   // end of the text of (row, column), rows of the piece in order
    };
    std::vector<morceau_textes> pieces(morceaux);
    en_parallele(morceaux, [&](size_t m) {
        morceau_textes& pc = pieces[m];
        const size_t debut = m * par_morceau, fin = std::min(n, debut + par_morceau);
        pc.fins.assign((fin - debut) * nc + 1, 0);
        pc.textes.reserve((fin - debut) * nc * 8);
        size_t k = 1;
        for (size_t r = debut; r < fin; ++r)
            for (size_t c = 0; c < nc; ++c, ++k) {
                const long double v = mmol[c * n + r];
                if (r > 0 && !std::isnan(v)) {
                    const texte_nombre fc = texte_facteur_concentration(v, colonnes[c].mini);
                    pc.textes.insert(pc.textes.end(), fc.c, fc.c + fc.n);
                }
                pc.fins[k] = static_cast<qsizetype>(pc.textes.size());
            }
    });
    std::vector<QChar> texte;
    for (int r = 1; r <= nb; ++r) {
        const morceau_textes& pc = pieces[static_cast<size_t>(r) / par_morceau];
        const size_t base = (static_cast<size_t>(r) % par_morceau) * nc;
        for (size_t c = 0; c < nc; ++c) {
            if (std::isnan(mmol[c * n + static_cast<size_t>(r)]))
                continue;
            const colonne_facteur& k = colonnes[c];
            const QStringView fc(pc.textes.data() + pc.fins[base + c], pc.fins[base + c + 1] - pc.fins[base + c]);
            // Only the end of the cell is written: the pass left room for it.
            int barres = 0;
            const qsizetype garder = avant_cinquieme_champ(t.cellule(k.col, r), barres);
            texte.resize(static_cast<size_t>(fc.size() + 16));
            const QChar* fin_texte = cinquieme_champ(barres, fc, texte.data());
            t.remplace_fin(k.col, r, garder, QStringView(texte.data(), fin_texte - texte.data()));
        }
        if (r % 256 == 0 && p && !p(nb / 2 + r / 2, nb))
            return false;
    }
    return true;
}

texte_nombre texte_facteur_concentration(long double mmol, long double mini)
{
    return fixe(4, 2, std::isfinite(mini) ? mmol / mini : 0);
}

int copie_conductivites(grille_texte& t, copie_conductivite copie, bool si_vide)
{
    const int ccalc = cherche_colonne(t, QStringLiteral("cCALC")), c25 = cherche_colonne(t, QStringLiteral("c25°C")),
              lab = cherche_colonne(t, QStringLiteral("c25Lab"));
    int source = ccalc, cible = lab;
    if (copie == copie_conductivite::ccalc_vers_c25)
        cible = c25;
    else if (copie == copie_conductivite::c25lab_vers_c25) {
        source = lab;
        cible = c25;
    }
    if (source < 0 || cible < 0)
        return -1;
    int copiees = 0;
    for (int r = 1; r <= t.nb_analyses; ++r) {
        const QString& s = t.cellule(source, r);
        // An empty source would only erase a measured value.
        if (s.trimmed().isEmpty())
            continue;
        if (si_vide && !t.cellule(cible, r).trimmed().isEmpty())
            continue;
        t.ecrit_cellule(cible, r, s);
        ++copiees;
    }
    return copiees;
}
