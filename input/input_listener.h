#pragma once
// Taps and swipes on the game world: each frame the touch list is read; a touch that begins over
// the UI reports `onUIClick`; one finger at a time is tracked from touch-down to release, and
// either moves past `fingerActionSensitivity` pixels (a swipe, `onGuesture` with a unit step in
// one of four directions) or lifts and taps the world object under the lift point (`onClick`
// with the object and the world hit point, through a physics ray from the main camera). While
// a finger is tracked, other fingers tap at once when they touch down.
//
// A tracked finger that is no longer in the touch list (its end was missed: it moved past
// `maxCount`, or ended while the game was paused) is released at the next frame, so it cannot
// stop taps and swipes for good. Main thread only.
#include <cstdint>
#include <functional>

#include "stage/behaviour.h"
#include "stage/input.h"
#include "stage/render/camera.h"
#include "stage/scenode.h"

namespace game {

class InputListener : public stage::GameBehaviour {
    STAGE_COMPONENT(InputListener, stage::GameBehaviour)
public:
    static constexpr std::int32_t FINGER_STATE_NULL = 0;
    static constexpr std::int32_t FINGER_STATE_TOUCH = 1;
    static constexpr std::int32_t FINGER_STATE_ADD = 2;
    static constexpr std::int32_t NO_FINGER = -1000;

    using ClickCallback = std::function<void(stage::Ref<stage::Scenode>, float, float, float)>;

    InputListener();

    ClickCallback onClick;
    stage::Ref<stage::Camera> mainCamera;
    std::function<void()> onUIClick;
    std::function<void(std::int32_t, std::int32_t)> onGuesture;
    float fingerActionSensitivity = 0;
    float fingerBeginX = 0;
    float fingerBeginY = 0;
    std::int32_t fingerTouchState = FINGER_STATE_NULL;
    std::int32_t maxCount = 2;
    std::int32_t fingerID = NO_FINGER;
    float lastClickTime = 0;
    float clickDelta = 0.33f;

    // The mouse form of a tap: at most one per `clickDelta` seconds of real time; casts a ray
    // through the mouse position and reports a hit to `onClick`.
    void ProcessClick();

    void Start() override;
    void Update() override;
    void OnDestroy() override { mainCamera = nullptr; }
    void CopyFrom(const stage::Component& source) override;

private:
    void Began(const stage::Touch& touch);
    void Moved(const stage::Touch& touch);
    void Ended(const stage::Touch& touch);
    // Casts through the screen point and calls `onClick` on a hit.
    void TapAt(stage::Vector2 screenPoint);
    void ReleaseFinger();
};

} // namespace game
