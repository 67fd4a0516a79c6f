/*
 * Turns pointer events into calls of the callbacks stored on each component. A handler first puts
 * a copy of the event into its class's static `eventData`, since the callbacks take no arguments;
 * all instances of a class share that static, so it holds just the latest event. The pointer-down
 * and pointer-up listeners call back only when `PointerReleaseTest` passes, while drag and exit do
 * so without a hit test. The touch listener keeps its hold callback going through delayed calls to
 * itself. Callbacks run through `CallListener`, so the code after one still runs when it throws.
 */
#include "ui/pointer_listeners.h"

#include "stage/transform.h"
#include "stage/ui/rect_transform_utility.h"
#include "stage/ui_rect.h"
#include "ui/listener_call.h"

namespace game {

using stage::PointerEventData;
using stage::Rect;
using stage::UIRect;
using stage::Vector2;

namespace {
const UIRect* RectOf(const stage::Component& self)
{
    // Null for an object without a transform or with one that is not a UI rectangle;
    // `ListenerLocalRect` then gives an empty rectangle and `PointerReleaseTest` fails.
    stage::Transform* t = self.transform();
    return t != nullptr && t->Is<UIRect>() ? static_cast<const UIRect*>(t) : nullptr;
}
// Defining, scheduling and cancelling the delayed call all go by this name, so they must use the
// same one.
constexpr const char* TOUCHING_STEP = "SendTouchingMessage";
} // namespace

Rect ListenerLocalRect(const stage::Component& self)
{
    const UIRect* r = RectOf(self);
    return r != nullptr ? r->rect() : Rect{};
}

bool PointerReleaseTest(const stage::Component& self, const PointerEventData& data, const Rect& rect)
{
    const UIRect* r = RectOf(self);
    if (r == nullptr)
        return false;
    Vector2 local;
    stage::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, data.position, data.pressEventCamera, local);
    // Brings the point back to the units of the unscaled rectangle: at scale 0.9, a point 45 of
    // those units from the pivot reads as 50 locally, and 50 × 0.9 = 45. The x scale is applied to
    // both axes, which presumes uniform scaling.
    local = local * r->localScale().x;
    if (!data.eligibleForClick || data.dragging)
        return false;
    return rect.Contains(local);
}

// ------------------------------------------------------------------------------ pointer down
void UIPointerDownListener::OnPointerDown(PointerEventData& data)
{
    // With `init` false the rectangle is measured anew at each press; setting it true keeps the
    // `rect` assigned from outside.
    if (!init)
        rect = ListenerLocalRect(*this);
    // A copy, so the callback's view of the event outlives the dispatch and does not follow later
    // changes to `data`.
    eventData = std::make_shared<stage::PointerEventData>(data);
    target = stage::Ref<stage::Scenode>(scenode());
    if (PointerReleaseTest(*this, data, rect))
        CallListener(onClick, "UIPointerDownListener.onClick", this);
}

void UIPointerDownListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const UIPointerDownListener&>(source);
    // Copying the `std::function` copies its captures as well, so pointers or references held in
    // them lead to the same objects from both components.
    onClick = s.onClick;
    rect = s.rect;
    init = s.init;
}

// ------------------------------------------------------------------------------ pointer up
void UIPointerUpListener::OnPointerDown(PointerEventData&)
{
    // The press only records the rectangle; the release is then tested against its size at that
    // moment, before any press animation.
    if (!init)
        rect = ListenerLocalRect(*this);
}

void UIPointerUpListener::OnPointerUp(PointerEventData& data)
{
    eventData = std::make_shared<stage::PointerEventData>(data);
    target = stage::Ref<stage::Scenode>(scenode());
    if (PointerReleaseTest(*this, data, rect))
        CallListener(onClick, "UIPointerUpListener.onClick", this);
}

void UIPointerUpListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const UIPointerUpListener&>(source);
    onClick = s.onClick;
    rect = s.rect;
    init = s.init;
}

// ------------------------------------------------------------------------------ drag
void UIDragListener::OnDrag(PointerEventData& data)
{
    // Runs for each drag event received, with no check of position or click eligibility.
    eventData = std::make_shared<stage::PointerEventData>(data);
    CallListener(onDrag, "UIDragListener.onDrag", this);
}

void UIDragListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    onDrag = static_cast<const UIDragListener&>(source).onDrag;
}

// ------------------------------------------------------------------------------ exit
void UIPointerExitListener::OnPointerExit(PointerEventData& data)
{
    eventData = std::make_shared<stage::PointerEventData>(data);
    CallListener(onClick, "UIPointerExitListener.onClick", this);
}

void UIPointerExitListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    onClick = static_cast<const UIPointerExitListener&>(source).onClick;
}

// ------------------------------------------------------------------------------ touch
UITouchListener::UITouchListener() { DefineCall(TOUCHING_STEP, &UITouchListener::SendTouchingMessage); }

void UITouchListener::OnPointerDown(PointerEventData& data)
{
    eventData = std::make_shared<stage::PointerEventData>(data);
    target = stage::Ref<stage::Scenode>(scenode());
    // Set before the callback runs, so `onTouchBegin` already sees the touch as pressed.
    pressed = true;
    CallListener(onTouchBegin, "UITouchListener.onTouchBegin", this);
    // Read after `onTouchBegin`, so that callback can still set `onTouching` or the delay. A
    // negative delay turns the hold callback off; 0 is allowed.
    if (onTouching && touchingBeginDelta >= 0)
        Invoke(TOUCHING_STEP, touchingBeginDelta);
}

void UITouchListener::SendTouchingMessage()
{
    // A callback cleared while a step was pending ends the repetition here.
    if (!onTouching)
        return;
    target = stage::Ref<stage::Scenode>(scenode());
    CallListener(onTouching, "UITouchListener.onTouching", this);
    // Each step schedules the next. With a begin delay of 0.5 and a delta of 0.1 the calls fall at
    // about 0.5, 0.6 and 0.7 seconds; with the default delta of 0 there is just one.
    if (touchingDelta > 0)
        Invoke(TOUCHING_STEP, touchingDelta);
}

void UITouchListener::OnPointerUp(PointerEventData& data)
{
    // A release with no press recorded on this component does not raise `onTouchEnd`.
    if (pressed && onTouchEnd) {
        eventData = std::make_shared<stage::PointerEventData>(data);
        target = stage::Ref<stage::Scenode>(scenode());
        CallListener(onTouchEnd, "UITouchListener.onTouchEnd", this);
    }
    // Cancelling removes the step still waiting, which would otherwise call `onTouching` after the
    // release.
    if (onTouching)
        CancelInvoke(TOUCHING_STEP);
    pressed = false;
}

void UITouchListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    // `pressed` is left out, so a press in progress on the source does not carry over.
    const auto& s = static_cast<const UITouchListener&>(source);
    touchingDelta = s.touchingDelta;
    touchingBeginDelta = s.touchingBeginDelta;
    onTouchBegin = s.onTouchBegin;
    onTouchEnd = s.onTouchEnd;
    onTouching = s.onTouching;
}

// ------------------------------------------------------------------------------ event pass
void UIEventPass::OnPointerDown(PointerEventData& data)
{
    // An object without a parent passes nothing on.
    if (stage::Scenode* parent = scenode() != nullptr ? scenode()->parent() : nullptr)
        stage::ExecuteEvents::Execute<stage::IPointerDownHandler>(parent, data, &stage::IPointerDownHandler::OnPointerDown);
}

void UIEventPass::OnPointerUp(PointerEventData& data)
{
    if (stage::Scenode* parent = scenode() != nullptr ? scenode()->parent() : nullptr)
        stage::ExecuteEvents::Execute<stage::IPointerUpHandler>(parent, data, &stage::IPointerUpHandler::OnPointerUp);
}

// ------------------------------------------------------------------------------ raycaster
void UIRaycaster::OnPopulateMesh(stage::VertexHelper& vh) { vh.Clear(); }

} // namespace game
