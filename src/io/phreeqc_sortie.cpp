#include "io/phreeqc_sortie.h"

#include "base/nombre.h"
#include "io/phreeqc_entree.h"
#include "table/grille_texte.h"

#include <QHash>

namespace {

const QLatin1StringView k_solution("Initial solution");
const QLatin1StringView k_distribution("Distribution of species");
const QLatin1StringView k_indices("Saturation indices");
const QLatin1StringView k_reaction("Beginning of batch-reaction calculations");
const QLatin1StringView k_tirets("------");

// The text after "Initial solution" on its line, at most 255 characters.
QString etiquette(const QString& ligne)
{
    const qsizetype p = ligne.indexOf(k_solution);
    return ligne.mid(p + k_solution.size(), 255);
}

// "1.\tForetn3" gives 1 and "Foretn3".
void lit_etiquette(const QString& e, int& numero, QString& description)
{
    QString t = e;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    bool ok = false;
    numero = point >= 0 ? QStringView(t).left(point).trimmed().toInt(&ok) : 0;
    if (!ok)
        numero = 0;
    description = (point >= 0 ? t.mid(point + 1) : t).trimmed();
}

// First and second blank-separated words.
void deux_mots(QStringView l, QStringView& premier, QStringView& second)
{
    qsizetype i = 0;
    const qsizetype n = l.size();
    auto mot = [&](QStringView& m) {
        while (i < n && l[i].isSpace())
            ++i;
        const qsizetype debut = i;
        while (i < n && !l[i].isSpace())
            ++i;
        m = l.mid(debut, i - debut);
    };
    mot(premier);
    mot(second);
}

} // namespace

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

sortie_phreeqc lit_sortie_phreeqc(const QStringList& lignes, const QStringList& phases)
{
    sortie_phreeqc s;
    QHash<QString, int> rang;
    for (int i = 0; i < phases.size(); ++i)
        if (!rang.contains(phases.at(i)))
            rang.insert(phases.at(i), i);
    const QString barre(90, QLatin1Char('_'));
    const QString egal(90, QLatin1Char('='));
    const QChar sep = separateur_decimal();

    // Where the reading is: before the first solution, in its composition, in its
    // distribution of species (left out), in its saturation indices.
    enum { avant, composition, especes, indices } ou = avant;
    QString lb;  // the current solution's label, put before its dash lines
    bool fini = false;  // reactions follow: no initial solution any more, errors still count
    s.resume.reserve(lignes.size() / 4);
    for (const QString& l : lignes) {
        const QStringView t = QStringView(l).trimmed();
        if (t.startsWith(QLatin1StringView("ERROR")))
            s.erreurs.append(t.toString());
        fini = fini || l.contains(k_reaction);
        if (fini)
            continue;
        if (l.contains(k_solution)) {
            if (s.solutions.empty()) {
                s.resume << barre << QString();
            } else {
                s.resume << egal << QString() << QString() << barre << QString();
            }
            lb = etiquette(l);
            sortie_phreeqc::solution sol;
            lit_etiquette(lb, sol.numero, sol.description);
            sol.indices = QStringList(phases.size());
            s.solutions.push_back(std::move(sol));
            s.resume.append(l);
            ou = composition;
            continue;
        }
        switch (ou) {
        case avant:
            break;
        case composition:
            if (l.contains(k_distribution)) {
                ou = especes;
                break;
            }
            if (!l.contains(k_indices)) {
                s.resume.append(l.contains(k_tirets) ? lb + l : l);
                break;
            }
            [[fallthrough]];
        case especes:
            if (l.contains(k_indices)) {
                ou = indices;
                s.solutions.back().avec_indices = true;
                s.resume.append(lb + l);
            }
            break;
        case indices: {
            s.resume.append(l.contains(k_tirets) ? lb + l : l);
            QStringView premier, second;
            deux_mots(l, premier, second);
            if (premier.isEmpty() || second.isEmpty())
                break;
            const auto trouve = rang.constFind(premier.toString());
            if (trouve == rang.constEnd())
                break;
            QString v = second.toString();
            for (QChar& c : v)
                if (c == QLatin1Char('.') || c == QLatin1Char(','))
                    c = sep;
            if (est_nombre(v))
                s.solutions.back().indices[trouve.value()] = v;
            break;
        }
        }
    }
    return s;
}

void remplit_grille_indices(grille_texte& g, const QString& entete, const QStringList& phases,
                            const entree_phreeqc& e, const sortie_phreeqc& s)
{
    g.debut_lot();
    g.fixe_dimensions(1 + static_cast<int>(phases.size()), std::max(2, e.nb_blocs() + 1));
    g.vide_ligne(1);
    QStringList tete{entete};
    tete.append(phases);
    g.fixe_ligne(0, tete);
    for (int k = 1; k <= e.nb_blocs(); ++k) {
        QStringList ligne(phases.size() + 1);
        ligne[0] = e.noms.value(k - 1);
        g.fixe_ligne(k, ligne);
    }
    for (const auto& sol : s.solutions)
        if (sol.numero >= 1 && sol.numero <= e.nb_blocs())
            for (int p = 0; p < sol.indices.size(); ++p)
                if (!sol.indices.at(p).isEmpty())
                    g.fixe_cellule(p + 1, sol.numero, sol.indices.at(p));
    g.nb_analyses = e.nb_blocs();
    g.fin_lot();
}

QStringList lignes_indices(const grille_texte& g)
{
    QStringList lignes;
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
    static grille_texte g(1, 2);
    return g;
}
