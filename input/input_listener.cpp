/*
 * Turns touches and mouse clicks into listener calls. Update hands each examined touch to Began,
 * Moved or Ended by its phase, and these share `fingerID` and `fingerTouchState`: touch-down takes
 * the state from NULL to TOUCH, a swipe takes it to ADD, and release puts it back to NULL. A
 * release in ADD makes no tap, so the tracked finger gives a swipe or a click but not both. Touch
 * taps and ProcessClick meet in TapAt, which casts the ray.
 */
#include "input/input_listener.h"

#include <cmath>

#include "stage/application.h"
#include "stage/physics/collider.h"
#include "stage/time.h"
#include "stage/ui/pointer_events.h"
#include "ui/listener_call.h"

namespace game {

using stage::Touch;
using stage::TouchPhase;
using stage::Vector2;

namespace {
// Five percent of the screen width: 96 pixels on a screen 1920 wide.
float DefaultSensitivity() { return static_cast<float>(stage::Screen::width()) * 0.05f; }
} // namespace

InputListener::InputListener() : fingerActionSensitivity(DefaultSensitivity()) {}

void InputListener::Start()
{
    mainCamera = stage::Ref<stage::Camera>(stage::Camera::main());
    // Replaces whatever was set before, so a custom threshold has to be assigned after Start.
    fingerActionSensitivity = DefaultSensitivity();
}

void InputListener::Update()
{
    const std::vector<Touch>& touches = stage::Input::touches();
    // Comes before the empty-list return below, so a lost finger is let go even when no touch is
    // left.
    if (fingerID != NO_FINGER) {
        bool present = false;
        for (const Touch& t : touches)
            present = present || t.fingerId == fingerID;
        if (!present)
            ReleaseFinger();
    }
    int n = static_cast<int>(touches.size());
    if (n == 0)
        return;
    // Callbacks may change the touch list's owner state (not the list): copy what is examined.
    int count = std::min(n, static_cast<int>(std::max<std::int32_t>(maxCount, 0)));
    std::vector<Touch> examined(touches.begin(), touches.begin() + count);
    for (const Touch& touch : examined) {
        switch (touch.phase) {
        case TouchPhase::Began: Began(touch); break;
        case TouchPhase::Moved: Moved(touch); break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: Ended(touch); break;
        }
    }
}

void InputListener::Began(const Touch& touch)
{
    // Returns before the finger is tracked, so the later move and lift of a touch that began on
    // the UI are ignored.
    if (stage::EventSystem::current().IsPointerOverGameObject(touch.fingerId)) {
        CallListener(onUIClick, "InputListener.onUIClick", this);
        return;
    }
    if (fingerID == NO_FINGER) {
        fingerID = touch.fingerId;
        if (fingerTouchState == FINGER_STATE_NULL) {
            fingerTouchState = FINGER_STATE_TOUCH;
            fingerBeginX = touch.position.x;
            fingerBeginY = touch.position.y;
        }
    } else {
        TapAt(touch.position);
    }
}

void InputListener::Moved(const Touch& touch)
{
    if (touch.fingerId != fingerID || fingerTouchState != FINGER_STATE_TOUCH)
        return;
    Vector2 d{touch.position.x - fingerBeginX, touch.position.y - fingerBeginY};
    // A move of exactly the limit is not yet a swipe. With a limit of 96, a move of (60, 80) is
    // 100 long and passes; 80 is the larger part, so the step is (0, 1). Equal parts count as
    // vertical.
    if (d.x * d.x + d.y * d.y <= fingerActionSensitivity * fingerActionSensitivity)
        return;
    fingerTouchState = FINGER_STATE_ADD;
    if (std::fabs(d.x) > std::fabs(d.y))
        CallListener(onGuesture, "InputListener.onGuesture", this, d.x > 0 ? 1 : -1, 0);
    else
        CallListener(onGuesture, "InputListener.onGuesture", this, 0, d.y > 0 ? 1 : -1);
}

void InputListener::Ended(const Touch& touch)
{
    // Other fingers have tapped on touch-down or began on the UI, so their lift does nothing.
    if (touch.fingerId != fingerID)
        return;
    if (fingerTouchState != FINGER_STATE_ADD)
        TapAt(touch.position);
    ReleaseFinger();
}

void InputListener::ReleaseFinger()
{
    fingerTouchState = FINGER_STATE_NULL;
    fingerID = NO_FINGER;
}

void InputListener::TapAt(Vector2 screenPoint)
{
    if (!onClick)
        return;
    // A listener started before any camera existed uses the main camera of now.
    if (!mainCamera)
        mainCamera = stage::Ref<stage::Camera>(stage::Camera::main());
    if (!mainCamera)
        return;
    stage::Ray ray = mainCamera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    stage::RaycastHit hit;
    if (!stage::Physics::Raycast(ray, hit))
        return;
    CallListener(onClick, "InputListener.onClick", this, stage::Ref<stage::Scenode>(hit.scenode()), hit.point.x,
                 hit.point.y, hit.point.z);
}

void InputListener::ProcessClick()
{
    float now = stage::Time::realtimeSinceStartup();
    // With clicks at 1.0, 1.2 and 1.4 s and a delta of 0.33, the second is dropped without moving
    // `lastClickTime`, so the third, 0.4 after the first, passes.
    if (now - lastClickTime < clickDelta)
        return;
    lastClickTime = now;
    TapAt(stage::Input::mousePosition());
}

// Takes over settings and listeners but not the tracked finger, its begin point or the last click
// time, which stay the target's own. The source must be an InputListener, since the cast is
// unchecked.
void InputListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const InputListener&>(source);
    onClick = s.onClick;
    mainCamera = s.mainCamera;
    onUIClick = s.onUIClick;
    onGuesture = s.onGuesture;
    fingerActionSensitivity = s.fingerActionSensitivity;
    maxCount = s.maxCount;
    clickDelta = s.clickDelta;
}

} // namespace game
