#pragma once
// Seams of the text-import panel of the main window.
#include <functional>

// The calculation pass run at the end of every import from the main window; the calculation
// section installs it (it reads the temperature, approximation and balance controls).
void installe_calcul_import(std::function<void()> calcul);
