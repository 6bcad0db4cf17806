#pragma once
// Long loops over the table report how far they are and learn whether to stop. The GUI
// shows the progress panel, lets pending events run and answers false once Esc confirmed
// the stop; headless callers and tests pass nothing or a plain counter.
#include <functional>

// Called after each step with the steps done and the total; false asks the loop to stop.
using rappel_progression = std::function<bool(int fait, int total)>;

struct progression {
    rappel_progression avance;

    bool continuer(int fait, int total) const { return !avance || avance(fait, total); }
};
