/*
 * Turns the Piper settings into the text lines of the data file's sections and back: titles by
 * position, the other options as key=value pairs, moved labels as blocks of six lines. The options
 * go both ways through the table built by reglages, so one entry there serves the writer and the
 * reader. The option and label writers put a count in front; the option reader passes over that
 * line because it has no equals sign, while the label reader must be given the lines after it. The
 * readers fill an existing object rather than build a new one.
 */
#include "diagrams/piper/sections_piper.h"

#include "base/nombre.h"

QString nom_section_etiquettes(char lettre)
{
    // The diamond is 'B' in the point arrays but 'L' in the file, so 'B' gives a name ending in
    // "L" while 'A' and 'C' pass unchanged.
    const QChar l = lettre == 'B' ? QLatin1Char('L') : QLatin1Char(lettre);
    return QStringLiteral("~& piper étiquettes xy_i_") + l;
}

QStringList lignes_titres_piper(const options_piper& o)
{
    return {o.texte_titre, o.texte_titre2, o.titre_cations, o.titre_anions};
}

void titres_piper_depuis_lignes(const QStringList& l, options_piper& o)
{
    // An empty line is a file written before its window had its fields: the titles that have
    // a default keep it; the second title is the place, empty when there is none.
    if (l.size() > 0 && !l.at(0).isEmpty())
        o.texte_titre = l.at(0);
    // Unlike the other three, an empty line is copied here and clears the second title; a list of
    // one line leaves it alone.
    if (l.size() > 1)
        o.texte_titre2 = l.at(1);
    if (l.size() > 2 && !l.at(2).isEmpty())
        o.titre_cations = l.at(2);
    if (l.size() > 3 && !l.at(3).isEmpty())
        o.titre_anions = l.at(3);
}

const QString& nom_section_options_piper()
{
    static const QString n = QStringLiteral("~PIPER_options");
    return n;
}

namespace {
// Each setting once, by its key: the writer and the reader walk the same list.
struct reglage {
    const char* cle;
    enum sorte_reglage { entier, booleen, reel, couleur, texte } sorte;
    // Points into the options object handed to reglages, so a list must not outlive that object.
    // The pointer has no type of its own: sorte must name the real one, since both casts rely on
    // it.
    void* champ;
};

// The order here is the order of the written lines; the reader searches by key, so entries can
// move but a renamed key no longer matches files that hold the old one.
QList<reglage> reglages(options_piper& o)
{
    using r = reglage;
    return {
        {"figure", r::entier, &o.figure}, {"triangle_cations", r::entier, &o.option_cations},
        {"triangle_anions", r::entier, &o.option_anions}, {"sans_no3", r::booleen, &o.sans_no3},
        {"titre", r::booleen, &o.titre}, {"taille_titre", r::entier, &o.taille_titre}, {"gras", r::booleen, &o.gras},
        {"titre2", r::booleen, &o.titre2}, {"taille_noms_axes", r::entier, &o.taille_noms_axes},
        {"taille_graduations", r::entier, &o.taille_graduations}, {"masquer_axes", r::booleen, &o.masquer_axes},
        {"legende", r::booleen, &o.legende}, {"taille_legende", r::entier, &o.taille_legende},
        {"legende_x", r::entier, &o.legende_x}, {"legende_y", r::entier, &o.legende_y},
        {"legende_deplacee", r::booleen, &o.legende_deplacee},
        {"sigle", r::entier, &o.sigle}, {"taille_sigle", r::entier, &o.taille_sigle},
        {"angle_sigle", r::entier, &o.angle_sigle}, {"sigle_transparent", r::booleen, &o.sigle_transparent},
        {"couleur_sigle_unique", r::booleen, &o.couleur_sigle_unique}, {"couleur_sigle", r::couleur, &o.couleur_sigle},
        {"cercles", r::booleen, &o.cercles}, {"facteur_tds", r::reel, &o.facteur_tds},
        {"epaisseur_cercle", r::entier, &o.epaisseur_cercle}, {"couleur_cercle", r::couleur, &o.couleur_cercle},
        {"couleur_groupe", r::booleen, &o.couleur_groupe}, {"aire_proportionnelle", r::booleen, &o.aire_proportionnelle},
        {"types_avant", r::booleen, &o.types_avant}, {"types_apres", r::booleen, &o.types_apres},
        {"tirets_50", r::booleen, &o.tirets_50}, {"mode_couleur", r::entier, &o.mode_couleur},
        {"police", r::texte, &o.police},
    };
}
}  // namespace

QStringList lignes_options_piper(const options_piper& source)
{
    // reglages needs a modifiable object for its pointers, hence a local copy of the const source.
    options_piper o = source;
    QStringList donnees;
    for (const reglage& r : reglages(o)) {
        QString v;
        switch (r.sorte) {
        case reglage::entier: v = QString::number(*static_cast<int*>(r.champ)); break;
        case reglage::booleen: v = *static_cast<bool*>(r.champ) ? QStringLiteral("1") : QStringLiteral("0"); break;
        case reglage::reel: v = nombre_en_texte(*static_cast<double*>(r.champ)); break;
        case reglage::couleur: v = QString::number(couleur_en_entier(*static_cast<QColor*>(r.champ))); break;
        case reglage::texte: v = *static_cast<QString*>(r.champ); break;
        }
        donnees << QString::fromLatin1(r.cle) + QLatin1Char('=') + v;
    }
    // The count covers the setting lines only, not itself.
    return QStringList{QString::number(donnees.size())} + donnees;
}

void options_piper_depuis_lignes(const QStringList& lignes, options_piper& o)
{
    const QList<reglage> liste = reglages(o);
    bool place_lue = false, deplacee_lue = false;
    for (const QString& l : lignes) {
        const qsizetype egal = l.indexOf(QLatin1Char('='));
        // Drops lines without an equals sign, such as the leading count, and lines whose key is
        // empty.
        if (egal <= 0)
            continue;
        // Only the first equals sign splits the line, so a text value may hold others:
        // "police=a=b" gives "a=b". The key is trimmed, the text value is not.
        const QString cle = l.left(egal).trimmed(), v = l.mid(egal + 1);
        place_lue = place_lue || cle == QLatin1String("legende_x") || cle == QLatin1String("legende_y");
        deplacee_lue = deplacee_lue || cle == QLatin1String("legende_deplacee");
        for (const reglage& r : liste) {
            if (cle != QLatin1String(r.cle))
                continue;
            // Tested once for the numeric kinds below: when it is false they leave the field as it
            // was.
            const bool nombre = est_nombre(v.trimmed()) && !v.trimmed().isEmpty();
            const long double x = valeur_nombre(v);
            switch (r.sorte) {
            case reglage::entier:
                // Clamped before the cast, because converting a number too large for an int is
                // undefined: 1e12 is stored as 100000.
                if (nombre)
                    *static_cast<int*>(r.champ) = static_cast<int>(std::clamp<long double>(x, -100000, 100000));
                break;
            case reglage::booleen:
                if (nombre)
                    *static_cast<bool*>(r.champ) = x != 0;
                break;
            case reglage::reel:
                if (nombre)
                    *static_cast<double*>(r.champ) = static_cast<double>(std::clamp<long double>(x, -1e9L, 1e9L));
                break;
            case reglage::couleur:
                if (nombre)
                    *static_cast<QColor*>(r.champ) = couleur_depuis_entier(static_cast<qint64>(x));
                break;
            case reglage::texte: *static_cast<QString*>(r.champ) = v; break;
            }
        }
    }
    // A file written before the free place existed keeps the legend where it says.
    if (place_lue && !deplacee_lue)
        o.legende_deplacee = true;
    // Choices outside their lists fall back to the first item.
    if (o.figure < 0 || o.figure > piper_ternaire)
        o.figure = piper_global;
    // The clamp above still lets through numbers that are no valid choice, for example 7, so each
    // list is checked after the whole section is read.
    if (o.option_cations < 0 || o.option_cations > 2)
        o.option_cations = 0;
    if (o.option_anions < 0 || o.option_anions > 2)
        o.option_anions = 0;
    if (o.sigle < sigle_rien || o.sigle > sigle_date)
        o.sigle = sigle_nom;
    if (o.mode_couleur < mode_couleurs || o.mode_couleur > mode_transparent)
        o.mode_couleur = mode_couleurs;
}

QStringList lignes_etiquettes_piper(const diagramme_piper& d, char lettre)
{
    QStringList donnees;
    int k = 0;
    const QVector<repere>& r = d.reperes[static_cast<size_t>(indice_figure(lettre))];
    for (qsizetype i = 1; i < r.size(); ++i) {
        const repere& p = r.at(i);
        // Unmoved labels are left out, which is why each record carries its analysis number.
        if (!p.deplace)
            continue;
        donnees << QString::number(i) << QString::number(p.x) << QString::number(p.y) << QString::number(p.lx)
                << QString::number(p.ly) << QString(QLatin1Char(p.lettre));
        ++k;
    }
    return QStringList{QString::number(k)} + donnees;
}

void etiquettes_piper_depuis_lignes(diagramme_piper& d, char lettre, const QStringList& l, int nb_analyses)
{
    const int f = indice_figure(lettre);
    QVector<repere>& r = d.reperes[static_cast<size_t>(f)];
    // Makes room when the points have not been sized yet. The reference r names the array's own
    // slot, so it sees the new size.
    if (r.size() < nb_analyses + 1)
        d.dimensionne_reperes(nb_analyses);
    const auto entier = [](const QString& t) { return static_cast<int>(std::clamp<long double>(valeur_nombre(t), -1e9L, 1e9L)); };
    // Stops before an incomplete last record: with 13 lines, records start at 0 and 6, and the
    // thirteenth line is ignored.
    for (qsizetype k = 0; k + 5 < l.size(); k += 6) {
        const int i = entier(l.at(k));
        if (i < 1 || i >= r.size())
            continue;
        repere& p = r[i];
        p.x = entier(l.at(k + 1));
        p.y = entier(l.at(k + 2));
        p.lx = entier(l.at(k + 3));
        p.ly = entier(l.at(k + 4));
        // The letter comes from the requested figure; the sixth line of the record is not read.
        p.lettre = lettre_figure(f);
        p.ligne = i;
        p.deplace = true;
    }
}
