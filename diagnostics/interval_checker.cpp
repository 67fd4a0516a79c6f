#include "diagnostics/interval_checker.h"

#include "stage/time.h"

namespace game {

bool IntervalChecker::check()
{
    float now = stage::Time::realtimeSinceStartup();
    // The first call passes even when less than one interval has passed since start-up.
    if (checked && now - lastTime < interval)
        return false;
    checked = true;
    lastTime = now;
    return true;
}

} // namespace game
