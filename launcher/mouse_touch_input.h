#pragma once
// The desktop form of a phone's touch screen: the left mouse button held down is a finger.
//
// Wraps the live input of the main job's window. While the left button is down (and no real
// finger touches the screen) each poll reports one touch, finger MOUSE_FINGER at the mouse
// position: Began on the press, Moved or Stationary while held, Ended on the release; the button
// itself is then reported up, so that the UI sees the press once, as the touch. Everything else
// (keys, the mouse position, scrolling, typed text, real touches) passes through unchanged.
// Polled by `Input` on the main thread.
#include <memory>

#include "stage/input.h"

namespace game {

class MouseTouchInput final : public stage::InputBackend {
public:
    static constexpr int MOUSE_FINGER = 0;

    explicit MouseTouchInput(std::shared_ptr<stage::InputBackend> inner) : inner(std::move(inner)) {}

    void Poll(int frame, stage::InputSnapshot& snapshot) override;

private:
    std::shared_ptr<stage::InputBackend> inner;
    // The inner backend's own snapshot, kept between polls (backends report changes on it).
    stage::InputSnapshot raw;
    bool held = false;
    stage::Vector2 last;
};

} // namespace game
