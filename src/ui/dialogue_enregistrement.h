#pragma once
// Every save dialog of the program goes through here. The name gets its extension before the
// existence check, and the question before replacing a file is the program's own (through the
// dialogue seam): a dialog that only saw "autre" could not know that "autre.dia" would be
// replaced. Tests put a scripted answer in place of the dialog.
#include <QString>

#include <functional>

class QWidget;

// What the dialog gave back: the path as typed (empty: cancelled) and the filter chosen.
struct reponse_enregistrement {
    QString chemin;
    QString filtre;
};
using choix_enregistrement =
    std::function<reponse_enregistrement(const QString& titre, const QString& depart, const QString& filtres)>;
// In place of the file dialog (tests); empty: the dialog again.
void installe_choix_enregistrement(choix_enregistrement c);

// How a typed name becomes the written one, given the filter chosen.
using regle_nom = std::function<QString(const QString& chemin, const QString& filtre)>;

// ".dia" for "Données (*.dia)", ".txt" for "(kor*.txt)": the first "*.ext" of a filter;
// empty when it has none ("(*)").
QString extension_du_filtre(const QString& filtre);
// The default rule: a name without "." gets the chosen filter's extension, or the first
// filter's of the list when the chosen one has none.
QString nom_avec_extension_du_filtre(const QString& chemin, const QString& filtre, const QString& filtres);

// Asks for a file to write (filters as Qt writes them, "A (*.a);;B (*)"). Returns the final
// path, or empty when the dialog was cancelled or the user kept an existing file.
QString choisit_fichier_a_ecrire(QWidget* parent, const QString& titre, const QString& depart,
                                 const QString& filtres, const regle_nom& regle = {});
