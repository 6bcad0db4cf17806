/*
 * Finds the user's editor command and starts one detached process per file. blocnote makes one
 * path from a folder and a name and hands it to blocnote_multi, which looks the command up once
 * for its whole list. Nothing is cached between calls, so a changed setting counts from the next
 * opening.
 */
#include "app/editeur_texte.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/fichier_texte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

QStringList commande_editeur_texte()
{
    QStringList candidats = {parametres().editeur_texte, qEnvironmentVariable("VISUAL"),
                             qEnvironmentVariable("EDITOR")};
    for (const QString& c : candidats) {
        // The command comes from the user's own settings or environment and may carry flags.
        const QStringList morceaux = QProcess::splitCommand(c.trimmed());
        // A blank or unset candidate splits into an empty list and is passed over, so the result
        // holds at least the program name that blocnote_multi takes with first().
        if (!morceaux.isEmpty())
            return morceaux;
    }
    return {QStringLiteral("xdg-open")};
}

bool blocnote(const QString& dossier, const QString& nom)
{
    const QString chemin = QFileInfo(nom).isAbsolute() ? nom : QDir(dossier).filePath(nom);
    return blocnote_multi({chemin});
}

bool blocnote_multi(const QStringList& chemins, const QString& disposition)
{
    Q_UNUSED(disposition);
    bool tout_ouvert = true;
    const QStringList commande = commande_editeur_texte();
    for (const QString& donne : chemins.mid(0, 3)) {
        // Absolute, so a name beginning with "-" is never read as an option of the editor.
        const QString chemin = QFileInfo(donne).absoluteFilePath();
        if (!QFileInfo::exists(chemin))
            ecrire_octets(chemin, {});
        QStringList arguments = commande.mid(1);
        arguments.append(chemin);
        // True means only that the process started. After a failure the loop still tries the
        // remaining files.
        if (!QProcess::startDetached(commande.first(), arguments, QFileInfo(chemin).absolutePath())) {
            dialogue_message(QStringLiteral("Erreur"), QStringLiteral("K"), texte_message(422) + QLatin1Char(' ') + chemin);
            tout_ouvert = false;
        }
    }
    return tout_ouvert;
}
