/*
 * Stores a ternary diagram as a keyed text file, tells which region of the triangle a point falls
 * in, and writes the matching groups into the table. Reading turns the file's lines into a
 * fichier_ternaire, and writing follows the same keys and row layouts, so the two sides must
 * change together. The user lines become slopes and intercepts, and a point's side of each line
 * becomes one bit of a mask; that mask, spelled as a code such as "+A-B", is the key that links a
 * point to a region and so to a group. For the table, each row is converted to three values, then
 * to percentages, then to a per-mille position that is looked up in the regions. Points and lines
 * share the same per-mille coordinates, with y growing from the apex to the base.
 */
#include "diagrams/ternaire/ternaire.h"

#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "chem/ions.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
const QString k_extension = QStringLiteral(".ternaire.txt");

int entier(const QString& t)
{
    const long double v = valeur_nombre(t);
    if (!std::isfinite(static_cast<double>(v)))
        return 0;
    return static_cast<int>(std::nearbyint(std::clamp<long double>(v, -1e9L, 1e9L)));
}
double reel(const QString& t)
{
    const double v = static_cast<double>(valeur_nombre(t));
    return std::isfinite(v) ? v : 0;
}
QString texte_reel(double v) { return nombre_en_texte(static_cast<long double>(v)); }
QString vrai_faux(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
bool est_vrai(const QString& t) { return t.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }

// The file's lines, indexed once: the first line equal (trimmed) to each key.
class lecteur_cles {
public:
    explicit lecteur_cles(const QStringList& lignes) : m_lignes(lignes)
    {
        for (int i = 0; i < m_lignes.size(); ++i) {
            const QString cle = m_lignes.at(i).trimmed();
            // A key that occurs twice keeps its first position, so a later duplicate section is
            // ignored.
            if (cle.startsWith(QLatin1Char('&')) && !m_position.contains(cle))
                m_position.insert(cle, i);
        }
    }
    bool contient(const QString& cle) const { return m_position.contains(cle); }
    // The k-th line after the key (1-based), empty when the key or the line is missing.
    QString valeur(const QString& cle, int k) const
    {
        // Purely positional: blank lines count, which lets an empty title stay empty instead of
        // taking the next text. With "& nombre" at index 10, k = 3 reads index 13.
        const int i = m_position.value(cle, -1);
        if (i < 0 || i + k >= m_lignes.size())
            return {};
        return m_lignes.at(i + k);
    }
    // The lines after the key up to (not including) a line equal to "#", at most `max`; a file
    // that lacks the "#" stops at the next key rather than take the sections after as text.
    QStringList jusqu_a_diese(const QString& cle, int max) const
    {
        QStringList r;
        const int i = m_position.value(cle, -1);
        if (i < 0)
            return r;
        for (int k = i + 1; k < m_lignes.size() && r.size() < max; ++k) {
            const QString t = m_lignes.at(k).trimmed();
            if (t == QLatin1String("#") || t.startsWith(QLatin1Char('&')))
                break;
            // The line is kept untrimmed, and blank lines are kept too: in the legends a blank
            // line holds the place of a group without one.
            r.append(m_lignes.at(k));
        }
        return r;
    }
    // Up to `n` rows after the key, stopping at a blank line, a comment or the next key, so a
    // count larger than the rows never reads the next section as rows.
    QStringList rangees(const QString& cle, int n) const
    {
        QStringList r;
        const int i = m_position.value(cle, -1);
        if (i < 0)
            return r;
        for (int k = i + 1; k < m_lignes.size() && r.size() < n; ++k) {
            const QString t = m_lignes.at(k).trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char('&')) || t.startsWith(QLatin1Char('\'')))
                break;
            r.append(m_lignes.at(k));
        }
        return r;
    }

private:
    // Borrowed, not copied: the list given to the constructor must outlive the reader.
    const QStringList& m_lignes;
    QHash<QString, int> m_position;
};

// A row's fields. The free text is the one field that may hold commas in files written by
// hand: the numbers are taken from both ends, the text is what lies between.
QStringList champs(const QString& ligne) { return ligne.split(QLatin1Char(',')); }
}  // namespace

QString nom_grandeur(const QString& colonne, double facteur)
{
    return facteur > 1 ? texte_reel(facteur) + QStringLiteral(" * ") + colonne : colonne;
}

// Each key must be spelled, accents included, as in fichier_ternaire_depuis_lignes, since a line
// is found by equality with its key. The values under a key are read by their rank, so their order
// is part of the format. The blank lines after the points and the surfaces matter as well, because
// they end those rows for the reader.
QStringList lignes_fichier_ternaire(const fichier_ternaire& f)
{
    QStringList l;
    l << QStringLiteral("' description des zones d'un diagramme ternaire (fichier *.ternaire.txt)");
    l << QStringLiteral("& titre") << f.titre << QString();
    l << QStringLiteral("& auteurs") << f.auteurs << QString();
    l << QStringLiteral("& publication");
    for (const QString& p : f.publication)
        l << p;
    l << QStringLiteral("#") << QString();
    l << QStringLiteral("' les 3 grandeurs en BAS, à  DROITE et à GAUCHE")
      << QStringLiteral("'        elles doivent être en concordance avec le fichier <colonnes_supplementaires.txt>");
    l << QStringLiteral("& grandeurs");
    for (const grandeur_ternaire& g : f.grandeurs)
        l << g.colonne;
    l << QString();
    l << QStringLiteral("'    le nom des ces trois grandeurs") << QStringLiteral("& nom");
    for (const grandeur_ternaire& g : f.grandeurs)
        l << g.nom;
    l << QString();
    l << QStringLiteral("'    l'indice des ces trois grandeurs 1=mg/L 2=meq/L 3=mmol/L etc...") << QStringLiteral("& indice");
    for (const grandeur_ternaire& g : f.grandeurs)
        l << QString::number(g.indice);
    l << QString();
    l << QStringLiteral("' facteur multiplicatif") << QStringLiteral("& facteur");
    for (const grandeur_ternaire& g : f.grandeurs)
        l << texte_reel(g.facteur);
    l << QString();
    l << QStringLiteral("' diviseur de conversion") << QStringLiteral("& diviseur");
    for (const grandeur_ternaire& g : f.grandeurs)
        l << texte_reel(g.diviseur);
    l << QString();
    l << QStringLiteral("'------ le nombre de droites, le nombre de zones, le nombre de surfaces élémentaires")
      << QStringLiteral("& nombre") << QString::number(f.nb_lignes) << QString::number(f.nb_zones)
      << QString::number(f.nb_surfaces) << QString();
    l << QStringLiteral("' --- aspect des droites") << QStringLiteral("& épaisseur") << QString::number(f.epaisseur)
      << QStringLiteral("& sans échelle") << vrai_faux(f.sans_echelle) << QStringLiteral("& taille")
      << QString::number(f.taille) << QString();
    l << QStringLiteral("& tirets") << (f.tirets ? QStringLiteral("1") : QStringLiteral("0")) << QString();
    l << QStringLiteral("'-------les N couples de points en millièmes pour chaque SEGMENT de droite, valeurs séparées par une virgule")
      << QStringLiteral("& points");
    // Writes exactly nb_lignes rows, padding a short list with default lines and leaving out extra
    // ones, so the rows agree with the count written under "& nombre".
    for (int i = 0; i < f.nb_lignes; ++i) {
        const ligne_ternaire d = i < f.lignes.size() ? f.lignes.at(i) : ligne_ternaire{};
        // The text is appended after the arg() calls, so a "%1" typed by the user is not taken for
        // a placeholder.
        l << QStringLiteral("%1,%2,%3,%4,").arg(d.x1).arg(d.y1).arg(d.x2).arg(d.y2) + d.texte;
    }
    l << QString();
    l << QStringLiteral("'------- les N surfaces élémentaires, la position par rapport aux droites,le groupe,le texte et les coordonnées du texte")
      << QStringLiteral("'        texte = sigle sur le graphique") << QString() << QStringLiteral("& surfaces");
    for (int i = 0; i < f.nb_surfaces; ++i) {
        surface_ternaire s = i < f.surfaces.size() ? f.surfaces.at(i) : surface_ternaire{};
        // A region without a number takes its rank in the list, counted from 1. The change is made
        // on a copy; the caller's regions stay as they are.
        if (s.n == 0)
            s.n = i + 1;
        l << QString::number(s.n) + QLatin1Char(',') + s.code.trimmed() + QLatin1Char(',') + (s.groupe.trimmed().isEmpty() ? QString() : QString::number(entier(s.groupe)))
                 + QLatin1Char(',') + s.texte + QLatin1Char(',') + QString::number(s.x) + QLatin1Char(',')
                 + QString::number(s.y);
    }
    l << QString();
    l << QStringLiteral("'----------Légende des groupes        ") << QStringLiteral("& groupes");
    // By position up to the last non-empty legend, so that group k keeps legend k.
    qsizetype dernier = std::min<qsizetype>(f.legendes.size(), k_nb_groupes);
    // Legends "a", "", "c", "" are written as three lines: the blank in the middle is kept and the
    // one at the end dropped.
    while (dernier > 0 && f.legendes.at(dernier - 1).trimmed().isEmpty())
        --dernier;
    for (qsizetype i = 0; i < dernier; ++i)
        l << f.legendes.at(i);
    l << QStringLiteral("#");
    l << QStringLiteral("& inverse") << vrai_faux(f.inverse) << QString();
    l << QStringLiteral("'----------position Légende des groupes        ") << QStringLiteral("& position légende")
      << f.legende_x << f.legende_y << QStringLiteral("& taille légende") << f.taille_legende << QString();
    return l;
}

// Accepts any list of lines: a missing key yields empty texts and counts brought into range, not a
// failure. After it, lignes holds exactly nb_lignes entries and surfaces exactly nb_surfaces,
// whatever number of rows the file has.
fichier_ternaire fichier_ternaire_depuis_lignes(const QStringList& lignes)
{
    const lecteur_cles c(lignes);
    fichier_ternaire f;
    f.titre = c.valeur(QStringLiteral("& titre"), 1);
    f.auteurs = c.valeur(QStringLiteral("& auteurs"), 1);
    f.publication = c.jusqu_a_diese(QStringLiteral("& publication"), 1000);
    for (int k = 0; k < 3; ++k) {
        grandeur_ternaire& g = f.grandeurs[static_cast<size_t>(k)];
        g.colonne = c.valeur(QStringLiteral("& grandeurs"), k + 1).trimmed();
        g.nom = c.valeur(QStringLiteral("& nom"), k + 1);
        g.facteur = reel(c.valeur(QStringLiteral("& facteur"), k + 1));
        g.diviseur = reel(c.valeur(QStringLiteral("& diviseur"), k + 1));
        g.indice = entier(c.valeur(QStringLiteral("& indice"), k + 1));
    }
    // The clamps bound the loops below, which append one entry per unit of the count even when the
    // file has fewer rows; a negative count becomes 0.
    f.nb_lignes = std::clamp(entier(c.valeur(QStringLiteral("& nombre"), 1)), 0, k_lignes_ternaire_max);
    f.nb_zones = std::clamp(entier(c.valeur(QStringLiteral("& nombre"), 2)), 0, k_surfaces_ternaire_max);
    f.nb_surfaces = std::clamp(entier(c.valeur(QStringLiteral("& nombre"), 3)), 0, k_surfaces_ternaire_max);
    // Read only when the key is present, so that a file without it keeps the default of the
    // structure. The same goes for the size below.
    if (c.contient(QStringLiteral("& épaisseur")))
        f.epaisseur = entier(c.valeur(QStringLiteral("& épaisseur"), 1));
    if (c.contient(QStringLiteral("& taille")))
        f.taille = entier(c.valeur(QStringLiteral("& taille"), 1));
    f.legende_x = c.valeur(QStringLiteral("& position légende"), 1).trimmed();
    f.legende_y = c.valeur(QStringLiteral("& position légende"), 2).trimmed();
    f.taille_legende = c.valeur(QStringLiteral("& taille légende"), 1).trimmed();
    f.sans_echelle = est_vrai(c.valeur(QStringLiteral("& sans échelle"), 1));
    f.inverse = est_vrai(c.valeur(QStringLiteral("& inverse"), 1));
    f.tirets = c.valeur(QStringLiteral("& tirets"), 1).trimmed() == QLatin1String("1");

    const QStringList points = c.rangees(QStringLiteral("& points"), f.nb_lignes);
    for (int i = 0; i < f.nb_lignes; ++i) {
        ligne_ternaire d;
        if (i < points.size()) {
            const QStringList p = champs(points.at(i));
            d.x1 = entier(p.value(0));
            d.y1 = entier(p.value(1));
            d.x2 = entier(p.value(2));
            d.y2 = entier(p.value(3));
            // Commas inside the text are put back: "0,0,1000,0,a,b" gives the text "a,b".
            d.texte = p.size() > 4 ? p.mid(4).join(QLatin1Char(',')) : QString();
        }
        f.lignes.append(d);
    }
    const QStringList surfaces = c.rangees(QStringLiteral("& surfaces"), f.nb_surfaces);
    for (int i = 0; i < f.nb_surfaces; ++i) {
        surface_ternaire s;
        s.n = i + 1;
        if (i < surfaces.size()) {
            const QStringList p = champs(surfaces.at(i));
            s.n = entier(p.value(0));
            s.code = p.value(1).trimmed();
            s.groupe = p.value(2).trimmed().isEmpty() ? QString() : QString::number(entier(p.value(2)));
            // With seven fields, as in "3,+A-B,2,x,y,500,400", the text takes 7 − 5 = 2 fields
            // from the fourth on, giving "x,y", and the position is (500, 400). A shorter row is
            // read from the left, its missing fields being empty.
            if (p.size() >= 6) {
                // Text between the group and the last two numbers.
                s.texte = p.mid(3, p.size() - 5).join(QLatin1Char(','));
                s.x = entier(p.at(p.size() - 2));
                s.y = entier(p.at(p.size() - 1));
            } else {
                s.texte = p.value(3);
                s.x = entier(p.value(4));
                s.y = entier(p.value(5));
            }
        }
        f.surfaces.append(s);
    }
    f.legendes = c.jusqu_a_diese(QStringLiteral("& groupes"), k_nb_groupes);
    return f;
}

// Empty when the path is not an existing file or cannot be read. A readable file of another kind
// still gives a result, since the parser does not refuse a text without keys.
std::optional<fichier_ternaire> lire_ternaire(const QString& chemin)
{
    if (!QFileInfo(chemin).isFile())
        return std::nullopt;
    bool ok = false;
    const QStringList l = lire_lignes(chemin, &ok);
    if (!ok)
        return std::nullopt;
    return fichier_ternaire_depuis_lignes(l);
}

bool sauve_ternaire(const QString& chemin, const fichier_ternaire& f)
{
    return ecrire_lignes(chemin, lignes_fichier_ternaire(f));
}

QString nom_avec_extension_ternaire(const QString& chemin)
{
    // The whole double extension is compared, whatever its case: "zones.TERNAIRE.TXT" is kept,
    // while "zones.txt" becomes "zones.txt.ternaire.txt".
    if (QFileInfo(chemin).fileName().endsWith(k_extension, Qt::CaseInsensitive))
        return chemin;
    return chemin + k_extension;
}

int surfaces_proposees(int nb_lignes)
{
    const int l = std::clamp(nb_lignes, 0, k_lignes_ternaire_max);
    // The number of cells when half of the lines cross the other half as in a grid: 5 lines split
    // into 2 and 3 give 3 × 4 = 12 regions, and no line gives 1.
    return (l / 2 + 1) * (l - l / 2 + 1);
}

// The comma separates the fields of a row, so a text holding one is refused here, although the
// reader can rejoin such texts.
bool texte_ternaire_valide(const QString& texte) { return !texte.contains(QLatin1Char(',')); }

droite_ternaire droite_de(const ligne_ternaire& l)
{
    droite_ternaire d;
    // A vertical line has no finite slope, so it is given the one it would have over a run of 1.
    // From (500, 100) to (500, 900) the slope is 800 and the intercept −399900: at y = 500 the
    // line passes x = 499.9 to within a unit of the true one. The sides then depend on the
    // direction drawn: here the left side is "+", and with the ends exchanged it is the right
    // side. Two equal ends give a horizontal line.
    if (l.x2 == l.x1)
        d.m = l.y2 - l.y1;
    else
        d.m = static_cast<double>(l.y2 - l.y1) / (l.x2 - l.x1);
    d.c = l.y1 - l.x1 * d.m;
    return d;
}

lignes_position::lignes_position(const QList<ligne_ternaire>& lignes)
{
    // Line i owns bit i of the mask and the letter 'A' + i of the code, so reordering or removing
    // lines changes the meaning of the codes already stored in the regions.
    for (qsizetype i = 0; i < lignes.size() && i < k_lignes_ternaire_max; ++i)
        m_droites.append(droite_de(lignes.at(i)));
}

quint32 lignes_position::masque(double x, double y) const
{
    quint32 m = 0;
    // A point exactly on a line counts as "+", so each point belongs to one side and neighbouring
    // regions do not overlap.
    for (qsizetype i = 0; i < m_droites.size(); ++i)
        if (y >= m_droites.at(i).m * x + m_droites.at(i).c)
            m |= 1u << i;
    return m;
}

QString lignes_position::code(double x, double y) const
{
    const quint32 m = masque(x, y);
    QString c;
    c.reserve(2 * m_droites.size());
    for (qsizetype i = 0; i < m_droites.size(); ++i) {
        c += (m >> i) & 1u ? QLatin1Char('+') : QLatin1Char('-');
        c += QChar(u'A' + static_cast<char16_t>(i));
    }
    return c;
}

// The strict inverse of code(): the length must match the number of lines and the letters must
// follow in order. With two lines "+A-B" gives mask 1, while "-B+A" and "+A" are refused. Without
// lines the empty code gives mask 0, the whole plane.
std::optional<quint32> lignes_position::masque_de_code(const QString& code) const
{
    const QString t = code.trimmed();
    if (t.size() != 2 * m_droites.size())
        return std::nullopt;
    quint32 m = 0;
    for (qsizetype i = 0; i < m_droites.size(); ++i) {
        const QChar s = t.at(2 * i), l = t.at(2 * i + 1);
        if (l != QChar(u'A' + static_cast<char16_t>(i)) || (s != QLatin1Char('+') && s != QLatin1Char('-')))
            return std::nullopt;
        if (s == QLatin1Char('+'))
            m |= 1u << i;
    }
    return m;
}

carte_surfaces::carte_surfaces(const QList<ligne_ternaire>& lignes, const QList<surface_ternaire>& surfaces)
    : m_positions(lignes)
{
    for (qsizetype i = 0; i < surfaces.size(); ++i) {
        const int g = numero_groupe(surfaces.at(i).groupe);
        // One group is added per region, even when its code is refused below, so that the index
        // found through the mask also fits m_groupes. When two regions have the same code, the
        // first one wins.
        m_groupes.append(g);
        if (const auto m = m_positions.masque_de_code(surfaces.at(i).code); m && !m_surface_de_masque.contains(*m))
            m_surface_de_masque.insert(*m, static_cast<int>(i));
    }
}

// Gives an index into the list of regions, not the region's own number n, or −1 when no region has
// the point's code.
int carte_surfaces::surface(double x, double y) const { return m_surface_de_masque.value(m_positions.masque(x, y), -1); }

int carte_surfaces::groupe(double x, double y) const
{
    const int s = surface(x, y);
    return s < 0 ? 0 : m_groupes.at(s);
}

QStringList codes_du_triangle(const QList<ligne_ternaire>& lignes)
{
    const lignes_position p(lignes);
    QSet<quint32> vus;
    QStringList codes;
    balaye_triangle([&](int x, int y) {
        // The mask is compared before the code is built, so the string is made once per region and
        // not at each point. A region that contains none of the scanned points is not found.
        const quint32 m = p.masque(x, y);
        if (!vus.contains(m)) {
            vus.insert(m);
            codes.append(p.code(x, y));
        }
    });
    // The order fixes the numbering made by surfaces_detectees: "+" sorts before "-", so two
    // crossing lines give "+A+B", "+A-B", "-A+B", "-A-B".
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return codes;
}

QList<surface_ternaire> surfaces_detectees(const QStringList& codes)
{
    QList<surface_ternaire> s;
    const int n = static_cast<int>(codes.size());
    for (int r = 1; r <= n; ++r) {
        surface_ternaire z;
        z.n = r;
        z.code = codes.at(r - 1);
        // Groups run against the region numbers: of 4 regions, the first gets group 4 and the last
        // group 1. When there are more regions than groups, the first ones stay without group or
        // text.
        const int g = n - r + 1;
        if (g <= k_nb_groupes) {
            z.groupe = QString::number(g);
            z.texte = QStringLiteral("g") + z.groupe;
        }
        s.append(z);
    }
    return s;
}

grandeurs_lues colonnes_grandeurs(const grille_texte& table, const fichier_ternaire& f)
{
    grandeurs_lues r;
    for (size_t k = 0; k < 3; ++k) {
        const QString& nom = f.grandeurs[k].colonne;
        // A blank name is not searched for; it counts as missing, like a name the table lacks.
        r.colonnes[k] = nom.trimmed().isEmpty() ? -1 : cherche_colonne(table, nom);
        if (r.colonnes[k] < 0)
            r.manquantes.append(nom);
    }
    return r;
}

// Empty as soon as one column is missing, one value is not finite or nothing positive remains.
// Otherwise the values come back as computed, neither brought to percentages nor cleared of
// negatives.
std::optional<std::array<double, 3>> valeurs_ternaires(const grille_texte& table, const fichier_ternaire& f,
                                                       const grandeurs_lues& c, int ligne)
{
    std::array<double, 3> v{};
    for (size_t k = 0; k < 3; ++k) {
        if (c.colonnes[k] < 0)
            return std::nullopt;
        const grandeur_ternaire& g = f.grandeurs[k];
        const QString& nom = g.colonne;
        long double x = valeur_nombre(table.cellule(c.colonnes[k], ligne));
        // The cell is divided by the mg that make 1 meq, or 1 mmol for index 3. A quantity for
        // which the conversion gives 0 keeps its value, which also avoids a division by zero. The
        // multiplying factor and the divisor apply after this conversion.
        if (g.indice == 2) {
            const long double m = mg_depuis_meq(nom, 1);
            if (m != 0)
                x /= m;
        } else if (g.indice == 3) {
            const long double m = mg_depuis_mmol(nom, 1);
            if (m != 0)
                x /= m;
        }
        x *= g.facteur;
        // A divisor of 0 means no division.
        if (g.diviseur != 0)
            x /= g.diviseur;
        v[k] = static_cast<double>(x);
        if (!std::isfinite(v[k]))
            return std::nullopt;
    }
    // Exchanging the first two quantities mirrors the point; code that looks up its region must
    // undo this on x, as affecte_groupes_ternaires does.
    if (f.inverse)
        std::swap(v[0], v[1]);
    // Percentages count a negative value as 0: the total that matters is the one of the rest.
    const double total = std::max(0.0, v[0]) + std::max(0.0, v[1]) + std::max(0.0, v[2]);
    if (!(total > 0) || !std::isfinite(total))
        return std::nullopt;
    return v;
}

pourcentages_piper pourcentages_ternaires(const std::array<double, 3>& v, int option_cations)
{
    // The ion fields only carry the three quantities, whatever these are, so that the cation
    // triangle of the Piper diagram computes the percentages.
    ions_piper i;
    i.ca = v[0];
    i.na = v[1];
    i.mg = v[2];
    return pourcentages('C', option_cations, 0, i, false);
}

point_pm point_ternaire_pm(const pourcentages_piper& p)
{
    // The triangle has a side of 900 and its lower left corner at (50, 900). u = 100 gives (950,
    // 900) and v = 100 gives the apex, about (500, 120.6); u = 20 with v = 40 gives x = 50 + 900 ×
    // 40 / 100 = 410 and y ≈ 588.2.
    const double s = 900;
    const double sin60 = std::sin(1.0471975511965977461);
    return {50 + s * (p.u + 0.5 * p.v) / 100, 900 - s * sin60 * p.v / 100};
}

// Without a "Groupe" column nothing is changed and the counts stay as initialised. If a quantity's
// column is missing, each row is counted in sans_point and keeps its group.
bilan_affectation affecte_groupes_ternaires(grille_texte& table, const fichier_ternaire& f, int option_cations)
{
    bilan_affectation b;
    const int c_groupe = cherche_colonne(table, QStringLiteral("Groupe"));
    if (c_groupe < 0)
        return b;
    const grandeurs_lues c = colonnes_grandeurs(table, f);
    const carte_surfaces carte(f.lignes.mid(0, f.nb_lignes), f.surfaces.mid(0, f.nb_surfaces));
    // Row 0 holds the headers, so the analyses run from 1 to at most RowCount − 1.
    const int n = std::min(table.nb_analyses, table.RowCount() - 1);
    table.debut_lot();
    for (int i = 1; i <= n; ++i) {
        const auto v = valeurs_ternaires(table, f, c, i);
        if (!v) {
            ++b.sans_point;
            continue;
        }
        point_pm q = point_ternaire_pm(pourcentages_ternaires(*v, option_cations));
        // The regions are described without the mirror, whose axis is x = 500: a point at 300 is
        // looked up at 700.
        if (f.inverse)
            q.x = 1000 - q.x;
        const int g = carte.groupe(q.x, q.y);
        // A point outside the known regions, or in a region without a valid group, goes to the
        // last group.
        table.fixe_cellule(c_groupe, i, QString::number(g > 0 ? g : k_nb_groupes));
        ++b.affectees;
    }
    table.fin_lot();
    return b;
}

QStringList colonnes_ternaires(const grille_texte& t)
{
    QStringList l = {QStringLiteral("TDS")};
    const int debut = cherche_colonne(t, QStringLiteral("T°C"));
    if (debut < 0)
        return l;
    // Offers the headers from the "T°C" column to the last one, skipping blanks and repeats, so a
    // "TDS" column found there is not listed twice. Without "T°C" the list holds TDS alone.
    for (int c = debut; c < t.ColCount(); ++c) {
        const QString e = t.cellule(c, 0).trimmed();
        if (!e.isEmpty() && !l.contains(e))
            l << e;
    }
    return l;
}

void retient_dernier_ternaire(const QString& chemin)
{
    const QFileInfo i(chemin);
    ecrire_lignes(chemin_programme(QStringLiteral("~vadrolines.~ter")), {i.fileName()});
    ecrire_lignes(chemin_programme(QStringLiteral("~vadrolines.~t")), {i.absolutePath()});
}

// Needs the file name; without it the result is empty. A missing folder falls back to the
// program's own. The path is not checked here, so the file may have gone since; lire_ternaire
// handles that case.
QString dernier_ternaire()
{
    const QStringList nom = lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~ter")));
    const QStringList dossier = lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~t")));
    if (nom.isEmpty() || nom.at(0).trimmed().isEmpty())
        return {};
    const QString d = dossier.isEmpty() || dossier.at(0).trimmed().isEmpty() ? rep_programme() : dossier.at(0).trimmed();
    return QDir(d).filePath(nom.at(0).trimmed());
}
