#pragma once
#include <QStringList>

// True when the arguments ask for the batch command (no window, no display).
bool est_commande_batch(int argc, char** argv);
// Runs `vadrolines --batch INPUT [--out OUTPUT] [--approx N] [--balance avec|sans]
// [--temperature T]`; returns the process exit code.
int lance_batch(const QStringList& arguments);
