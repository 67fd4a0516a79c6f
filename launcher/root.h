#pragma once
// Process-wide state of the boot component that outlives it: reloading the scene "root" destroys
// and recreates the component but keeps these. They exist before the component does.
#include "launcher/timer_container.h"

namespace game {

struct root {
    // The application's one timer list; never replaced, so it survives scene reloads.
    static TimerContainer timerContainer;
};

} // namespace game
