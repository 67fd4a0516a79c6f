#pragma once
// The pointer dispatch core: pointer event records, the handler interfaces components implement,
// raycasting through registered raycasters, and the event system that turns touches and the
// mouse into press, release, click, drag, enter/exit, scroll and submit events.
//
// Dispatch goes to the first component implementing the handler on the hit scene object or,
// failing that, on its nearest ancestor that has one (as the engine's event execution does).
// A handler that throws is logged and the dispatch goes on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "stage/behaviour.h"
#include "stage/component.h"
#include "stage/scenode.h"
#include "util/math.h"

namespace stage {

class Camera;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Ref<Scenode> gameObject;
    Camera* camera = nullptr;  // the event camera of the hit's canvas; nullptr for overlay canvases
    float distance = 0;
    int depth = 0;           // graphic depth within its canvas (drawing order)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
public:
    int pointerId = -1;            // finger id for touches; -1 left, -2 right, -3 middle mouse
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    Camera* pressEventCamera = nullptr;
    Camera* enterEventCamera = nullptr;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;           // unscaled time of the last click
    bool used = false;             // a handler may mark the event used

    Ref<Scenode> pointerEnter;     // object under the pointer (the raycast hit)
    Ref<Scenode> pointerPress;     // object that took the press (the down handler's owner)
    Ref<Scenode> rawPointerPress;  // raw hit at press time
    Ref<Scenode> pointerDrag;      // object receiving drag events
    Ref<Scenode> lastPress;        // object that took the previous press (for click counts)
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<Scenode>> hovered;  // objects entered, outermost last

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    void Use() { used = true; }
};

// Handler interfaces; a component inherits those it answers.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit(PointerEventData&) = 0; };

// Calls a handler on scene objects (the engine's event execution).
namespace ExecuteEvents {
// Calls `fn` on every enabled component of `target` that implements H; true when one did.
template <class H>
bool Execute(Scenode* target, PointerEventData& data, void (H::*fn)(PointerEventData&));
// The object itself or its nearest ancestor with an enabled component implementing H.
template <class H>
Scenode* GetEventHandler(Scenode* target);
// Execute on GetEventHandler(target); returns the object that handled it, or nullptr.
template <class H>
Scenode* ExecuteHierarchy(Scenode* target, PointerEventData& data, void (H::*fn)(PointerEventData&));
} // namespace ExecuteEvents

class EventSystem {
public:
    // Fills `results` with the hits under `data.position`, nearest (topmost) first.
    using Raycaster = std::function<void(const PointerEventData& data, std::vector<RaycastResult>& results)>;

    // The process-wide event system, made on first use.
    static EventSystem& current();

    // A raycaster's change token: a value that stays the same only while its hits for a pointer
    // that did not move stay the same; 0 when it cannot tell.
    using ChangeToken = std::function<std::uint64_t()>;

    // Raycasters (the canvases' graphic raycaster, physics raycasters) register here; the
    // results of all of them are merged, sorted topmost first. When every raycaster has a change
    // token, a mouse that did not move, with no button down, pressed or released and no scroll,
    // keeps its last hits while every token stays the same (no raycast that frame).
    int AddRaycaster(Raycaster raycaster, ChangeToken token = {});
    void RemoveRaycaster(int id);
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);

    // Reads `Input` (touches, else the mouse) and dispatches one frame of pointer events.
    // The frame loop calls it once per frame before the components' Update.
    void Process();

    // Is the pointer (finger id, or -1 for the mouse) over a raycast target now?
    bool IsPointerOverGameObject(int pointerId = -1) const;
    Scenode* currentSelectedGameObject() const;
    void SetSelectedGameObject(Scenode* selected);

    int pixelDragThreshold = 10;

    // Forgets every pointer (scene loads, tests).
    void Reset();

private:
    EventSystem();
    struct Impl;
    std::shared_ptr<Impl> impl;
};

// ------------------------------------------------------------------------------ definitions
namespace ExecuteEvents {

namespace detail {
// A component takes events while it is enabled on an active object (behaviours), or while its
// object is active (other components).
inline bool TakesEvents(const Component& component)
{
    if (component.IsDestroyed() || component.scenode() == nullptr)
        return false;
    if (component.Is<Behaviour>())
        return static_cast<const Behaviour&>(component).isActiveAndEnabled();
    return component.scenode()->activeInHierarchy();
}
// Logs a handler's failure; the dispatch goes on.
void ReportHandlerFailure(const Scenode* target, const char* what);
} // namespace detail

template <class H>
bool Execute(Scenode* target, PointerEventData& data, void (H::*fn)(PointerEventData&))
{
    if (IsNone(target))
        return false;
    // A handler may add or destroy components: walk a snapshot holding them alive.
    std::vector<Ref<Component>> components;
    components.reserve(target->componentCount());
    for (std::size_t i = 0; i < target->componentCount(); ++i)
        components.emplace_back(target->GetComponentAt(i));
    bool handled = false;
    for (const Ref<Component>& component : components) {
        if (!component || !detail::TakesEvents(*component))
            continue;
        H* handler = dynamic_cast<H*>(component.Get());
        if (handler == nullptr)
            continue;
        handled = true;
        try {
            (handler->*fn)(data);
        } catch (const std::exception& e) {
            detail::ReportHandlerFailure(target, e.what());
        } catch (...) {
            detail::ReportHandlerFailure(target, "unknown exception");
        }
    }
    return handled;
}

template <class H>
Scenode* GetEventHandler(Scenode* target)
{
    for (Scenode* node = target; !IsNone(node); node = node->parent()) {
        for (std::size_t i = 0; i < node->componentCount(); ++i) {
            Component* component = node->GetComponentAt(i);
            if (component != nullptr && detail::TakesEvents(*component) && dynamic_cast<H*>(component) != nullptr)
                return node;
        }
    }
    return nullptr;
}

template <class H>
Scenode* ExecuteHierarchy(Scenode* target, PointerEventData& data, void (H::*fn)(PointerEventData&))
{
    Scenode* handler = GetEventHandler<H>(target);
    if (handler == nullptr)
        return nullptr;
    Ref<Scenode> keep(handler);
    Execute<H>(handler, data, fn);
    return handler;
}

} // namespace ExecuteEvents

} // namespace stage
