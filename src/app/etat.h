#pragma once
// Process-wide state shared by every window and tool. One small struct, resettable by tests.
#include <QString>
#include <QStringList>

struct etat_processus {
    QString rep_programme;       // program folder, always ending with "/"
    QString rep_tmp;             // the user's temporary folder
    QString fichier_parametres;  // rep_programme + "~vadrolines.~prm"
    QString fichier_langue = QStringLiteral("Vadroline_lng.fr.txt");
    QString fichier_a_ouvrir;    // path given on the command line
    bool donnees_modifiees = false;
    bool lecture_dia = false;    // while set, column lookup creates missing columns
    bool arret_demande = false;  // the user asked to stop the running long operation
    QStringList fichiers_recents = QStringList(5);
};

etat_processus& etat();
void reinitialise_etat();
