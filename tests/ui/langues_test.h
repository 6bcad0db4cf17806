/*
 * Writes one numbered message file per language, in the order French, English, German, Spanish.
 * The files land wherever chemin_programme points at the time of the call and replace those of the
 * same name.
 */
#pragma once
// Small language files for the window tests: every message k reads "<lang>k", except the
// numbers listed in data/textes/langue.tsv and a few texts the message window depends on.
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"

#include <QMap>

// Numbers above nb are not written, even those with a real text: nb = 100 leaves out 286 and 287.
inline void installe_langues_test(int nb = 1158)
{
    const QStringList langues = {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("de"),
                                 QStringLiteral("es")};
    QMap<int, QStringList> vrais;
    for (const QString& ligne : lire_lignes(QStringLiteral(VADROLINES_DONNEES_SOURCE "/textes/langue.tsv"))) {
        const QStringList c = ligne.split(QLatin1Char('\t'));
        // A line counts only with five fields, the number and four texts, so that at(i) below
        // stays in range.
        if (c.size() == 5)
            vrais.insert(c.at(0).toInt(), c.mid(1));
    }
    // Inserted after the file is read, so these texts replace an entry with the same number.
    vrais.insert(9, {QStringLiteral("&Quitter"), QStringLiteral("&Quit"), QStringLiteral("&Beenden"),
                     QStringLiteral("&Salir")});
    vrais.insert(98, {QStringLiteral("Données modifiées"), QStringLiteral("Modified data"),
                      QStringLiteral("Geänderte Daten"), QStringLiteral("Datos modificados")});
    vrais.insert(99, {QStringLiteral("Le tableau a changé. Faut-il l'enregistrer avant de quitter ?"),
                      QStringLiteral("The table has changed. Save it before quitting?"),
                      QStringLiteral("Die Tabelle wurde geändert. Vor dem Beenden speichern?"),
                      QStringLiteral("La tabla ha cambiado. ¿Guardarla antes de salir?")});
    vrais.insert(286, {QStringLiteral("Oui"), QStringLiteral("Yes"), QStringLiteral("Ja"), QStringLiteral("Sí")});
    vrais.insert(287, {QStringLiteral("Non"), QStringLiteral("No"), QStringLiteral("Nein"), QStringLiteral("No")});
    const QStringList noms = {k_langue_francais, k_langue_anglais, k_langue_allemand, k_langue_espagnol};
    // One index serves the file names, the prefixes and the texts, so all three lists must keep
    // the same language order.
    for (int i = 0; i < 4; ++i) {
        QStringList lignes{QStringLiteral("' textes d'essai")};
        for (int k = 1; k <= nb; ++k) {
            // An unlisted message 5 gives the line "5 en5" in the English file.
            const QString t = vrais.contains(k) ? vrais.value(k).at(i) : langues.at(i) + QString::number(k);
            lignes.append(QString::number(k) + QLatin1Char(' ') + t);
        }
        ecrire_lignes(chemin_programme(noms.at(i)), lignes);
    }
}
