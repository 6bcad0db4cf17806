#include "app/parametres.h"

#include "app/etat.h"
#include "app/fichier_texte.h"

#include <QFileInfo>

namespace {
const QString k_entete = QStringLiteral("'les lignes commençant par une appostophe sont ignorées (commentaires)");

// The key of a line: text before the first "=", tabs and semicolons counting as spaces.
QString cle_de_ligne(const QString& ligne)
{
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    if (egal < 0)
        return {};
    QString cle = ligne.left(egal);
    cle.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return cle.trimmed();
}
} // namespace

QString lire_parametre(const QString& cle, const QString& defaut)
{
    const QString chemin = etat().fichier_parametres;
    QStringList lignes = lire_lignes(chemin);
    for (const QString& ligne : lignes) {
        if (ligne.startsWith(QLatin1Char('\'')))
            continue;
        if (cle_de_ligne(ligne) == cle) {
            // The whole rest of the line is the value, so a path holding "=" or ";" survives.
            const qsizetype egal = ligne.indexOf(QLatin1Char('='));
            return ligne.mid(egal + 1).trimmed();
        }
    }
    if (lignes.isEmpty())
        lignes.append(k_entete);
    lignes.append(cle + QStringLiteral(" = ") + defaut);
    ecrire_lignes(chemin, lignes, true);
    return defaut;
}

void ecrire_parametre(const QString& cle, const QString& valeur)
{
    const QString chemin = etat().fichier_parametres;
    QStringList lignes = lire_lignes(chemin);
    if (lignes.isEmpty())
        lignes.append(k_entete);
    bool trouve = false;
    for (QString& ligne : lignes) {
        if (!ligne.startsWith(QLatin1Char('\'')) && cle_de_ligne(ligne) == cle) {
            ligne = cle + QStringLiteral(" = ") + valeur;
            trouve = true;
        }
    }
    if (!trouve)
        lignes.append(cle + QStringLiteral(" = ") + valeur);
    ecrire_lignes(chemin, lignes, true);
}
