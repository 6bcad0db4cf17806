#include "ui/dialogue_qt.h"

#include "ui/fenetre_message.h"

// The questions of the running program go through the system's own message window.
void installe_dialogue_qt() { installe_dialogues_graphiques(); }
