#pragma once
// Seams of the text-import panel of the main window.
#include <functional>

// Replaces the calculation pass run at the end of every import from the main window (by
// default the window's own pass with its temperature, approximation and balance controls);
// an empty function restores the default.
void installe_calcul_import(std::function<void()> calcul);
