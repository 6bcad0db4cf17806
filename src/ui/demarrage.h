#pragma once
// Start of the interactive process: single instance, splash, windows, command line.
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// The lock that keeps a second copy from starting (in the temporary folder); null when
// another running copy holds it. A lock left by a copy that died is taken over.
std::unique_ptr<QLockFile> verrou_instance_unique();

// The path given on the command line: arguments 1..n joined by a blank, the text after a
// double quote when one is left, trimmed; anything naming "z_exe.dia" is exactly that.
QString fichier_a_ouvrir_depuis(const QStringList& arguments);

// Splash, windows in their order, main window shown, the command-line path processed.
// Returns the main window's exit code once the event loop ends.
int lance_interface();
