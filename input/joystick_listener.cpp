/*
 * Turns pointer events on a UI rectangle into a joystick direction and a knob position. A press or
 * a drag runs Track, which stores the pointer in the rectangle's local space as `point`, and then
 * Direction, which compares it with `center`, places the knob and calls the listener. Awake has to
 * set `touchRect` and `center` before that; until then Track returns at once.
 */
#include "input/joystick_listener.h"

#include "diagnostics/log.h"
#include "stage/scenode.h"
#include "stage/ui/rect_transform_utility.h"
#include "ui/listener_call.h"

namespace game {

using stage::Vector2;

void JoystickListener::Awake()
{
    stage::Transform* t = transform();
    if (t == nullptr || !t->Is<stage::UIRect>()) {
        Log::logError(NO_RECT_ERROR, scenode());
        stage::DestroyImmediate(this);
        // The component has just been destroyed, so no member may be touched after this point.
        return;
    }
    touchRect = stage::Ref<stage::UIRect>(static_cast<stage::UIRect*>(t));
    stage::Rect r = touchRect->rect();
    // The rectangle is relative to its pivot: a 100 x 100 pad with a central pivot has x = -50,
    // and -50 + 100 * 0.5 gives 0.
    center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void JoystickListener::Track(const stage::PointerEventData& data)
{
    if (!touchRect)
        return;
    // Screen point to the world at screen depth 0 through the press camera, then into the
    // rectangle's local space.
    stage::Vector3 world;
    if (data.pressEventCamera != nullptr)
        world = data.pressEventCamera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    else
        world = {data.position.x, data.position.y, 0};
    stage::Vector3 local = touchRect->worldToLocalMatrix().MultiplyPoint3x4(world);
    point = {local.x, local.y};
    Direction();
}

void JoystickListener::Direction()
{
    Vector2 d = point - center;
    float m = d.magnitude();
    Vector2 u = m > 0 ? d / m : Vector2{0, 0};
    // With `distance` 30, an offset of (45, -40) has length about 60.2 and puts the knob near
    // (22.4, -19.9); a shorter offset is used as it is.
    if (arrow)
        arrow->SetAnchoredPosition(m > distance ? u * distance : d);
    if (d.x != 0 || d.y != 0)
        CallListener(onJoystickUpdate, "JoystickListener.onJoystickUpdate", this, u);
}

void JoystickListener::OnPointerDown(stage::PointerEventData& data) { Track(data); }
void JoystickListener::OnDrag(stage::PointerEventData& data) { Track(data); }

void JoystickListener::OnPointerUp(stage::PointerEventData&)
{
    if (arrow)
        arrow->SetAnchoredPosition({0, 0});
    CallListener(onJoystickEnd, "JoystickListener.onJoystickEnd", this);
}

void JoystickListener::OnDestroy()
{
    arrow = nullptr;
    touchRect = nullptr;
}

void JoystickListener::CopyFrom(const stage::Component& source)
{
    // `center` and `touchRect` are not copied, because Awake derives them from the component's own
    // rectangle.
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const JoystickListener&>(source);
    arrow = s.arrow;
    distance = s.distance;
    onJoystickUpdate = s.onJoystickUpdate;
    onJoystickEnd = s.onJoystickEnd;
}

} // namespace game
