#pragma once
// Installs the answerers of the core's questions for the running program: the system's own
// message window, a plain information box and the desktop beep.
void installe_dialogue_qt();
