#pragma once
// Opening list and result files in the user's text editor: the editor named by the setting
// "editeur_texte", else $VISUAL, else $EDITOR, else xdg-open. The editor is started detached
// with the path as its one argument (never through a shell), so no file name can change what
// runs.
#include <QString>
#include <QStringList>

// The editor command split into program and fixed arguments.
QStringList commande_editeur_texte();

// A name that is an absolute path is used alone, otherwise it is taken in the folder.
bool blocnote(const QString& dossier, const QString& nom);
// Opens up to three files, one editor each. The layout ("biface" or cascade) is not applied:
// windows of other programs are placed by the desktop. A file that does not exist yet is
// created empty so the editor opens it. False when an editor could not be started (the
// error is shown).
bool blocnote_multi(const QStringList& chemins, const QString& disposition = {});
