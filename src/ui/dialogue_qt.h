#pragma once
// A plain message box answering the core's questions until the system's own message
// window is installed over it.
void installe_dialogue_qt();
