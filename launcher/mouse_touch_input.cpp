/*
 * Turns the wrapped backend's left button into one touch, choosing its phase from the button state
 * and position remembered from the previous poll.
 */
#include "launcher/mouse_touch_input.h"

namespace game {

void MouseTouchInput::Poll(int frame, stage::InputSnapshot& snapshot)
{
    if (inner)
        inner->Poll(frame, raw);
    // Edit only the copy: the inner backend continues from raw at the next poll.
    snapshot = raw;
    if (!raw.touches.empty()) {
        // Real fingers win; a mouse touch they interrupt is dropped (the UI ends it by itself).
        held = false;
        return;
    }
    const bool down = raw.mouseButtons[0];
    // On release down is false but held still true, so Ended gets reported.
    if (!down && !held)
        return;
    stage::Touch t;
    t.fingerId = MOUSE_FINGER;
    t.position = raw.mousePosition;
    if (down && !held) {
        t.phase = stage::TouchPhase::Began;
    } else {
        t.deltaPosition = {t.position.x - last.x, t.position.y - last.y};
        if (!down)
            t.phase = stage::TouchPhase::Ended;
        else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
            t.phase = stage::TouchPhase::Moved;
        else
            t.phase = stage::TouchPhase::Stationary;
    }
    snapshot.touches.push_back(t);
    snapshot.mouseButtons[0] = false;
    last = t.position;
    held = down;
}

} // namespace game
