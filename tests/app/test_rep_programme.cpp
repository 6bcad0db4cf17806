/*
 * Checks how the program folder is filled from the shipped data and refreshed afterwards.
 * rep_programme_temporaire provides a folder already filled, and calling initialise_rep_programme
 * again plays the part of a later start. A copy that still matches the SHA-1 noted in the manifest
 * is replaced by what ships, while one the user has changed is kept.
 */
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Compares raw bytes, so line ends and encoding count. An unreadable file gives an empty array,
// which is why livre is checked first.
QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
const QString k_fichier = QStringLiteral("Vadroline_lng.fr.txt");
} // namespace

TEST(rep_programme, copie_les_fichiers_livres_sans_les_tables_de_textes)
{
    rep_programme_temporaire dossier;
    const QByteArray livre = contenu(rep_donnees_livrees() + QLatin1Char('/') + k_fichier);
    ASSERT_FALSE(livre.isEmpty());
    EXPECT_EQ(contenu(chemin_programme(k_fichier)), livre);
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("textes/messages.tsv"))));
}

TEST(rep_programme, fichier_change_par_l_utilisateur_garde)
{
    rep_programme_temporaire dossier;
    ASSERT_TRUE(ecrire_texte(chemin_programme(k_fichier), QStringLiteral("1 mon texte\r\n")));
    initialise_rep_programme();
    EXPECT_EQ(contenu(chemin_programme(k_fichier)), QByteArray("1 mon texte\r\n"));
}

TEST(rep_programme, copie_d_une_version_precedente_remplacee)
{
    rep_programme_temporaire dossier;
    // A copy left by an earlier version: unchanged since copied, but no longer what ships.
    const QByteArray ancien("1 ancien texte\r\n");
    ASSERT_TRUE(ecrire_octets(chemin_programme(k_fichier), ancien));
    // Each manifest line is a SHA-1 in hex, a tab and the file name. Recording the hash of the old
    // bytes makes that copy pass for one left untouched.
    QStringList manifeste = lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~livres")));
    for (QString& l : manifeste)
        if (l.endsWith(QLatin1Char('\t') + k_fichier))
            l = QString::fromLatin1(QCryptographicHash::hash(ancien, QCryptographicHash::Sha1).toHex())
                + QLatin1Char('\t') + k_fichier;
    ASSERT_TRUE(ecrire_lignes(chemin_programme(QStringLiteral("~vadrolines.~livres")), manifeste));
    initialise_rep_programme();
    EXPECT_EQ(contenu(chemin_programme(k_fichier)), contenu(rep_donnees_livrees() + QLatin1Char('/') + k_fichier));
}
