/*
 * Loads the interface texts into a list indexed by message number and answers lookups from it. A
 * built-in language file rebuilds the list, while another file only replaces entries already
 * there, so charge_langue loads a built-in one first. The list sits in the process state:
 * reinitialise_etat() empties it, and the language must then be loaded again. Loading looks only
 * in the program folder, which is why adopte_fichier_langue copies a chosen file there.
 */
#include "app/messages.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The message list and the "avec n°" mode, kept in the process state.
struct etat_messages {
    QStringList messages;
    // Read while a file is loaded, so a change shows only after the next load.
    bool avec_numero = false;
};
etat_messages& messages_courants() { return etat().partie<etat_messages>(); }

// The number of a message line: its first space-separated word, reduced to its digits.
int numero_de_ligne(const QString& ligne, qsizetype espace)
{
    QString chiffres;
    for (QChar c : QStringView(ligne).left(espace < 0 ? ligne.size() : espace))
        if (c.isDigit())
            chiffres += c;
    bool ok = false;
    const int k = chiffres.toInt(&ok);
    // A first word such as "n°12:" gives 12. One without digits, or with a number too large for an
    // int, gives -1, which the caller skips.
    return ok ? k : -1;
}

// A file that can't be opened counts as different, so the user is asked before anything is
// replaced.
bool memes_octets(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return fa.readAll() == fb.readAll();
}
} // namespace

QStringList& liste_messages() { return messages_courants().messages; }
bool& mode_avec_numero() { return messages_courants().avec_numero; }

QString texte_message(int n)
{
    const QStringList& messages = liste_messages();
    if (n >= 0 && n < messages.size())
        return messages.at(n);
    // An unknown number stays visible on screen instead of failing: 5000 shows as "ww(5000)=?".
    return QStringLiteral("ww(") + QString::number(n) + QStringLiteral(")=?");
}

bool est_fichier_langue_integre(const QString& nom)
{
    return nom == k_langue_francais || nom == k_langue_anglais || nom == k_langue_allemand
           || nom == k_langue_espagnol;
}

bool lire_fichier_langue(const QString& nom)
{
    const QString chemin = chemin_programme(nom);
    bool ok = QFileInfo(chemin).isFile();
    const QStringList lignes = ok ? lire_lignes(chemin, &ok) : QStringList();
    // Leaves before the list is touched, so the texts loaded earlier stay in use.
    if (!ok) {
        dialogue_message(QStringLiteral("fichier langage <") + chemin + QStringLiteral("> introuvable"),
                         QStringLiteral("ONE"), chemin);
        return false;
    }
    QStringList& messages = liste_messages();
    const bool avec_numero = mode_avec_numero();
    const bool integre = est_fichier_langue_integre(nom);
    if (integre) {
        messages.clear();
        messages.reserve(1160);
        // Fills index 0, so that the first message line gets number 1.
        messages.append(QStringLiteral(" "));
    }
    for (const QString& brute : lignes) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype espace = ligne.indexOf(QLatin1Char(' '));
        // "12 Oui" gives "Oui". A line without a space gives an empty text but still takes its
        // place in a built-in file, which keeps the later numbers right.
        const QString texte = avec_numero ? ligne : (espace < 0 ? QString() : ligne.mid(espace + 1));
        if (integre) {
            // In a built-in file the position gives the number.
            messages.append(texte);
            continue;
        }
        const int k = numero_de_ligne(ligne, espace);
        // Never extends the list: a number beyond the built-in messages is ignored.
        if (k >= 0 && k < messages.size())
            messages[k] = texte;
    }
    return true;
}

void charge_langue()
{
    const QString& choix = etat().fichier_langue;
    if (choix == k_langue_francais) {
        lire_fichier_langue(k_langue_francais);
        return;
    }
    // English goes in first, so messages that a user's translation lacks remain readable. If the
    // chosen file can't be read, English stays.
    lire_fichier_langue(k_langue_anglais);
    if (choix != k_langue_anglais)
        lire_fichier_langue(choix);
}

QString langue_au_demarrage(const QString& fichier_enregistre)
{
    // Only the file name counts: a saved path to another folder is looked up in the program
    // folder.
    const QString nom = QFileInfo(fichier_enregistre.trimmed()).fileName();
    if (nom.isEmpty() || !QFileInfo(chemin_programme(nom)).isFile())
        return k_langue_francais;
    return nom;
}

QString adopte_fichier_langue(const QString& chemin)
{
    const QFileInfo choisi(chemin);
    const QString nom = choisi.fileName();
    if (nom.isEmpty())
        return {};
    const QString cible = chemin_programme(nom);
    const QFileInfo dans_programme(cible);
    // Canonical paths see through links and relative parts, so a file already in place is not
    // copied onto itself.
    if (dans_programme.exists() && choisi.exists()
        && dans_programme.canonicalFilePath() == choisi.canonicalFilePath())
        return nom;
    if (!choisi.isFile())
        return dans_programme.isFile() ? nom : QString();
    if (dans_programme.exists()) {
        if (memes_octets(chemin, cible))
            return nom;
        // A different file of that name is already there: it may be the user's own work.
        const QChar r = dialogue_message(texte_message(418), QStringLiteral("ON"),
                                         QStringLiteral("<") + nom + QStringLiteral("> ") + texte_message(419)
                                             + QLatin1Char('\r') + texte_message(420));
        // Any answer but Yes keeps the copy in the program folder, and that one is used.
        if (r != QLatin1Char('O'))
            return nom;
    }
    QFile source(chemin);
    if (!source.open(QIODevice::ReadOnly)
        || !ecrire_octets(cible, source.readAll())) {
        affiche_information(texte_message(421) + QStringLiteral("\r") + cible);
        return dans_programme.isFile() ? nom : QString();
    }
    return nom;
}
