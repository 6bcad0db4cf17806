#include "app/messages.h"

#include "app/dialogue.h"
#include "app/fichier_texte.h"
#include "app/rep_programme.h"

#include <QFileInfo>

namespace {
QStringList g_messages;
bool g_avec_numero = false;
} // namespace

QStringList& liste_messages() { return g_messages; }
bool& mode_avec_numero() { return g_avec_numero; }

QString texte_message(int n)
{
    if (n >= 0 && n < g_messages.size())
        return g_messages.at(n);
    return QStringLiteral("ww(") + QString::number(n) + QStringLiteral(")=?");
}

bool est_fichier_langue_integre(const QString& nom)
{
    return nom == QLatin1String("Vadroline_lng.fr.txt") || nom == QLatin1String("Vadroline_lng.en.txt")
           || nom == QLatin1String("Vadroline_lng.de.txt") || nom == QLatin1String("Vadroline_lng.es.txt");
}

bool lire_fichier_langue(const QString& nom)
{
    const QString chemin = chemin_programme(nom);
    if (!QFileInfo::exists(chemin)) {
        dialogue_message(QStringLiteral("fichier langage <") + chemin + QStringLiteral("> introuvable"),
                         QStringLiteral("ONE"), chemin);
        return false;
    }
    const bool integre = est_fichier_langue_integre(nom);
    if (integre) {
        g_messages.clear();
        g_messages.append(QStringLiteral(" "));
    }
    const QStringList lignes = lire_lignes(chemin);
    for (const QString& brute : lignes) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype espace = ligne.indexOf(QLatin1Char(' '));
        const QString texte = g_avec_numero ? ligne : (espace < 0 ? QString() : ligne.mid(espace + 1));
        if (integre) {
            g_messages.append(texte);
            continue;
        }
        QString chiffres;
        for (QChar c : ligne.left(espace < 0 ? ligne.size() : espace))
            if (c.isDigit())
                chiffres += c;
        bool ok = false;
        const int k = chiffres.toInt(&ok);
        if (ok && k < g_messages.size())
            g_messages[k] = texte;
    }
    return true;
}
