#include "diagrams/piper/sections_piper.h"

#include "base/nombre.h"

QString nom_section_etiquettes(char lettre)
{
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
    if (l.size() > 1)
        o.texte_titre2 = l.at(1);
    if (l.size() > 2 && !l.at(2).isEmpty())
        o.titre_cations = l.at(2);
    if (l.size() > 3 && !l.at(3).isEmpty())
        o.titre_anions = l.at(3);
}

QStringList lignes_etiquettes_piper(const diagramme_piper& d, char lettre)
{
    QStringList donnees;
    int k = 0;
    const QVector<repere>& r = d.reperes[static_cast<size_t>(indice_figure(lettre))];
    for (qsizetype i = 1; i < r.size(); ++i) {
        const repere& p = r.at(i);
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
    if (r.size() < nb_analyses + 1)
        d.dimensionne_reperes(nb_analyses);
    const auto entier = [](const QString& t) { return static_cast<int>(std::clamp<long double>(valeur_nombre(t), -1e9L, 1e9L)); };
    for (qsizetype k = 0; k + 5 < l.size(); k += 6) {
        const int i = entier(l.at(k));
        if (i < 1 || i >= r.size())
            continue;
        repere& p = r[i];
        p.x = entier(l.at(k + 1));
        p.y = entier(l.at(k + 2));
        p.lx = entier(l.at(k + 3));
        p.ly = entier(l.at(k + 4));
        p.lettre = lettre_figure(f);
        p.ligne = i;
        p.deplace = true;
    }
}
