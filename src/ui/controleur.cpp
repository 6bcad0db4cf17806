// The controller holds signals only; this file gives its header to the meta-object compiler.
#include "ui/controleur.h"
