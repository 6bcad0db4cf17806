#include "io/phreeqc_sortie.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "io/phreeqc_entree.h"
#include "table/grille_texte.h"
#include "table/operations_tableau.h"

#include <string_view>
#include <unordered_map>

namespace {

// The output is read as bytes: it is large, and its markers are plain ASCII.
using vue = std::string_view;
constexpr vue k_solution = "Initial solution";
constexpr vue k_distribution = "Distribution of species";
constexpr vue k_indices = "Saturation indices";
constexpr vue k_reaction = "Beginning of batch-reaction calculations";
constexpr vue k_tirets = "------";
constexpr vue k_fin_simulation = "End of simulation.";
// How PHREEQC names the solution it gave up on: "... for initial solution  2."
constexpr vue k_solution_nommee = "initial solution";
// Lines every PHREEQC output holds before its first solution.
constexpr vue k_lecture_base = "Reading data base.";
constexpr vue k_debut_solutions = "Beginning of initial solution calculations.";

bool contient(vue l, vue m) { return l.size() >= m.size() && l.find(m) != vue::npos; }
bool blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

vue sans_blancs(vue l)
{
    size_t i = 0, n = l.size();
    while (i < n && blanc(l[i]))
        ++i;
    while (n > i && blanc(l[n - 1]))
        --n;
    return l.substr(i, n - i);
}

QString texte(vue l) { return decode_8bits(QByteArray(l.data(), static_cast<qsizetype>(l.size()))); }

// The text after "Initial solution" on its line, at most 255 characters.
vue etiquette(vue l)
{
    // Call it only on a line that holds the marker: without it, find gives npos and the sum wraps
    // to a meaningless position. The blank after the marker stays in the label.
    const size_t p = l.find(k_solution) + k_solution.size();
    return l.substr(p, 255);
}

// "1.\tForetn3" gives 1 and "Foretn3".
void lit_etiquette(vue e, int& numero, QString& description)
{
    QString t = texte(e);
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The first point separates number and name, so later ones stay in the name: "2. Puits 3.1"
    // gives 2 and "Puits 3.1". Without a point, or with something other than an integer before it,
    // the number is 0, which the index table and the count of solutions read both ignore.
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    bool ok = false;
    numero = point >= 0 ? QStringView(t).left(point).trimmed().toInt(&ok) : 0;
    if (!ok)
        numero = 0;
    description = (point >= 0 ? t.mid(point + 1) : t).trimmed();
}

// First and second blank-separated words.
void deux_mots(vue l, vue& premier, vue& second)
{
    size_t i = 0;
    const size_t n = l.size();
    // The position i is shared by both calls, so the second one goes on where the first stopped. A
    // missing word comes out as an empty view.
    auto mot = [&](vue& m) {
        while (i < n && blanc(l[i]))
            ++i;
        const size_t debut = i;
        while (i < n && !blanc(l[i]))
            ++i;
        m = l.substr(debut, i - debut);
    };
    mot(premier);
    mot(second);
}

// The number after "initial solution" on an error line; 0 when the line names none.
int solution_nommee(vue l)
{
    const size_t p = l.find(k_solution_nommee);
    if (p == vue::npos)
        return 0;
    size_t i = p + k_solution_nommee.size();
    while (i < l.size() && blanc(l[i]))
        ++i;
    int n = 0;
    size_t chiffres = 0;
    for (; i < l.size() && l[i] >= '0' && l[i] <= '9' && chiffres < 9; ++i, ++chiffres)
        n = n * 10 + (l[i] - '0');
    return chiffres > 0 ? n : 0;
}

// The prefix and the line go out as raw bytes, without decoding, followed by the CR LF that the
// summary uses whatever the line ends of the output.
void ajoute(QByteArray& r, vue prefixe, vue l)
{
    r.append(prefixe.data(), static_cast<qsizetype>(prefixe.size()));
    r.append(l.data(), static_cast<qsizetype>(l.size()));
    r.append("\r\n", 2);
}

} // namespace

QStringList sortie_phreeqc::lignes_resume() const { return decoupe_lignes(decode_8bits(resume)); }

const QStringList& phases_par_defaut()
{
    static const QStringList p = {
        QStringLiteral("Anhydrite"), QStringLiteral("Aragonite"), QStringLiteral("Calcite"),
        QStringLiteral("CO2(g)"),    QStringLiteral("Dolomite"),  QStringLiteral("Fluorite"),
        QStringLiteral("Gypsum"),    QStringLiteral("Halite"),    QStringLiteral("Chalcedony"),
        QStringLiteral("Chrysotile"), QStringLiteral("Quartz"),   QStringLiteral("Sepiolite(d)"),
        QStringLiteral("Sepiolite"), QStringLiteral("SiO2(a)"),   QStringLiteral("Talc"),
        QStringLiteral("Mirabilite")};
    return p;
}

sortie_phreeqc lit_sortie_phreeqc(QByteArrayView contenu, const QStringList& phases)
{
    sortie_phreeqc s;
    // The phases as bytes, looked up by the first word of a line without a copy of it.
    std::vector<QByteArray> noms;
    noms.reserve(phases.size());
    for (const QString& p : phases)
        noms.push_back(p.toUtf8());
    std::unordered_map<vue, int> rang;
    for (size_t i = 0; i < noms.size(); ++i)
        rang.emplace(vue(noms[i].constData(), static_cast<size_t>(noms[i].size())), static_cast<int>(i));
    const std::string barre(90, '_');
    const std::string egal(90, '=');
    const QChar sep = separateur_decimal();

    const vue tout(contenu.data(), static_cast<size_t>(contenu.size()));
    // Lines end with LF (a CR before it goes); a file without any LF ends its lines with CR.
    const char fin = tout.find('\n') != vue::npos ? '\n' : '\r';
    s.resume.reserve(contenu.size() / 3);

    // Where the reading is: before the first solution, in its composition, in its
    // distribution of species (left out), in its saturation indices.
    enum { avant, composition, especes, indices } ou = avant;
    vue lb;             // the current solution's label, put before its dash lines
    bool fini = false;  // reactions follow: no initial solution any more, errors still count
    // Errors naming a solution whose block was not (yet) read.
    std::vector<std::pair<int, QString>> nommees_sans_bloc;
    for (size_t debut = 0; debut < tout.size();) {
        size_t bout = tout.find(fin, debut);
        if (bout == vue::npos)
            bout = tout.size();
        vue l = tout.substr(debut, bout - debut);
        debut = bout + 1;
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);

        const vue t = sans_blancs(l);
        if (t.substr(0, 5) == "ERROR") {
            const QString e = texte(t);
            s.erreurs.append(e);
            // An error inside a block, or one that names the solution, is that solution's;
            // the others concern the input or the database.
            const int nommee = solution_nommee(t);
            sortie_phreeqc::solution* cible = nullptr;
            if (nommee > 0) {
                for (auto it = s.solutions.rbegin(); it != s.solutions.rend() && !cible; ++it)
                    if (it->numero == nommee)
                        cible = &*it;
                if (!cible)
                    nommees_sans_bloc.emplace_back(nommee, e);
            } else if (!fini && ou != avant && !s.solutions.empty()) {
                cible = &s.solutions.back();
            }
            if (cible) {
                cible->en_erreur = true;
                cible->erreurs.append(e);
            } else if (nommee <= 0) {
                s.erreurs_generales.append(e);
            }
        }
        if (!s.reconnue && (contient(l, k_lecture_base) || contient(l, k_debut_solutions)
                            || contient(l, k_fin_simulation) || contient(l, k_solution)))
            s.reconnue = true;
        if (fini)
            continue;
        // The end of the initial solutions closes the last block; what follows is not ours.
        if (contient(l, k_reaction) || contient(l, k_fin_simulation)) {
            fini = true;
            s.fin_simulation = contient(l, k_fin_simulation);
            if (!s.solutions.empty())
                s.solutions.back().complete = true;
            continue;
        }
        if (contient(l, k_solution)) {
            if (!s.solutions.empty())
                s.solutions.back().complete = true;
            // No input of ours sends more solutions than the table holds analyses; an output
            // that claims more is not grown past that.
            if (s.solutions.size() >= static_cast<size_t>(k_lignes_max)) {
                const QString e = QStringLiteral("sortie PHREEQC : plus de %1 solutions, les suivantes ne sont pas lues")
                                      .arg(k_lignes_max);
                s.erreurs.append(e);
                s.erreurs_generales.append(e);
                fini = true;
                continue;
            }
            if (s.solutions.empty()) {
                ajoute(s.resume, {}, barre);
                ajoute(s.resume, {}, {});
            } else {
                ajoute(s.resume, {}, egal);
                ajoute(s.resume, {}, {});
                ajoute(s.resume, {}, {});
                ajoute(s.resume, {}, barre);
                ajoute(s.resume, {}, {});
            }
            lb = etiquette(l);
            sortie_phreeqc::solution sol;
            lit_etiquette(lb, sol.numero, sol.description);
            sol.indices = QStringList(phases.size());
            s.solutions.push_back(std::move(sol));
            ajoute(s.resume, {}, l);
            ou = composition;
            continue;
        }
        switch (ou) {
        case avant:
            break;
        case composition:
            if (contient(l, k_distribution)) {
                ou = especes;
                break;
            }
            if (!contient(l, k_indices)) {
                ajoute(s.resume, contient(l, k_tirets) ? lb : vue(), l);
                break;
            }
            [[fallthrough]];
        case especes:
            if (contient(l, k_indices)) {
                ou = indices;
                s.solutions.back().avec_indices = true;
                ajoute(s.resume, lb, l);
            }
            break;
        case indices: {
            ajoute(s.resume, contient(l, k_tirets) ? lb : vue(), l);
            vue premier, second;
            deux_mots(l, premier, second);
            if (premier.empty() || second.empty())
                break;
            const auto trouve = rang.find(premier);
            if (trouve == rang.end())
                break;
            QString v = QString::fromLatin1(second.data(), static_cast<qsizetype>(second.size()));
            for (QChar& c : v)
                if (c == QLatin1Char('.') || c == QLatin1Char(','))
                    c = sep;
            if (est_nombre(v))
                s.solutions.back().indices[trouve->second] = v;
            break;
        }
        }
    }
    for (const auto& [numero, e] : nommees_sans_bloc) {
        sortie_phreeqc::solution* cible = nullptr;
        for (auto& sol : s.solutions)
            if (sol.numero == numero)
                cible = &sol;
        if (!cible) {
            // Named but never begun: it failed all the same.
            s.solutions.emplace_back();
            cible = &s.solutions.back();
            cible->numero = numero;
            cible->indices = QStringList(phases.size());
        }
        cible->en_erreur = true;
        cible->erreurs.append(e);
    }
    for (auto& sol : s.solutions)
        if (!sol.lue())
            sol.indices = QStringList(phases.size());
    return s;
}

sortie_phreeqc lit_sortie_phreeqc(const QStringList& lignes, const QStringList& phases)
{
    // The lines are joined again with LF, so that both forms of the function share one parser.
    QByteArray contenu;
    for (const QString& l : lignes) {
        contenu += l.toUtf8();
        contenu += '\n';
    }
    return lit_sortie_phreeqc(QByteArrayView(contenu), phases);
}

void remplit_grille_indices(grille_texte& g, const QString& entete, const QStringList& phases,
                            const entree_phreeqc& e, const sortie_phreeqc& s)
{
    g.debut_lot();
    // Name, analysis number, then one column per phase.
    constexpr int k_premiere_phase = 2;
    g.fixe_dimensions(k_premiere_phase + static_cast<int>(phases.size()), std::max(2, e.nb_blocs() + 1));
    g.vide_ligne(1);
    QStringList tete{entete, QStringLiteral("n")};
    tete.append(phases);
    g.fixe_ligne(0, tete);
    for (int k = 1; k <= e.nb_blocs(); ++k) {
        QStringList ligne(phases.size() + k_premiere_phase);
        ligne[0] = e.noms.value(k - 1);
        ligne[1] = e.numeros_n.value(k - 1);
        g.fixe_ligne(k, ligne);
    }
    for (const auto& sol : s.solutions)
        if (sol.lue() && sol.numero >= 1 && sol.numero <= e.nb_blocs())
            for (int p = 0; p < sol.indices.size(); ++p)
                if (!sol.indices.at(p).isEmpty())
                    g.fixe_cellule(p + k_premiere_phase, sol.numero, sol.indices.at(p));
    g.nb_analyses = e.nb_blocs();
    g.fin_lot();
}

QStringList lignes_indices(const grille_texte& g)
{
    QStringList lignes;
    // With no block, n is 0 and the header alone is written, although the grid keeps a second row.
    const int n = std::min(g.RowCount() - 1, g.nb_analyses);
    for (int r = 0; r <= n; ++r) {
        QString l;
        for (int c = 0; c < g.ColCount(); ++c)
            l += g.cellule(c, r) + QLatin1Char('\t');
        lignes.append(l);
    }
    return lignes;
}

grille_texte& grille_indices()
{
    // Built at the first call and kept until the program ends. Callers get a reference to the same
    // grid, so a new filling is seen by all of them.
    static grille_texte g(1, 2);
    return g;
}
