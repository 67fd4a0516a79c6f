#pragma once
// Pointer listeners: components scripts attach to UI objects that turn pointer events into plain
// callbacks without arguments. Before a callback each class stores the event and the object in
// its static `eventData` and `target`, which the callback reads. Also `UIEventPass`, which hands
// a child's presses and releases on to its parent, and `UIRaycaster`, an invisible graphic that
// only catches pointer hits. (The click listener lives in ui_click_listener.h.)
//
// All of them run on the main thread inside the event system's dispatch; a callback that throws
// is logged and the dispatch goes on.
#include <functional>
#include <memory>

#include "stage/behaviour.h"
#include "stage/scenode.h"
#include "stage/ui/graphic.h"
#include "stage/ui/pointer_events.h"

namespace game {

using ListenerCallback = std::function<void()>;

// The click decision shared by the click, pointer-up and pointer-down listeners: the event's
// point in `self`'s rectangle space (through the press camera), times the object's local x
// scale (a rectangle taken before a press animation scaled the object), inside `rect`, while
// the event is still eligible for a click and not dragging.
bool PointerReleaseTest(const stage::Component& self, const stage::PointerEventData& data, const stage::Rect& rect);
// The object's own rectangle in its local space (empty for objects without a UI rectangle).
stage::Rect ListenerLocalRect(const stage::Component& self);

// The `Get(object)` of every listener class: none for none, else the object's listener of that
// class, added when it has none.
template <typename L>
stage::Ref<L> GetOrAddListener(stage::Scenode* object)
{
    if (stage::IsNone(object))
        return {};
    if (stage::Ref<L> existing = object->GetComponent<L>())
        return existing;
    return object->AddComponent<L>();
}

class UIPointerDownListener : public stage::GameBehaviour, public stage::IPointerDownHandler {
    STAGE_COMPONENT(UIPointerDownListener, stage::GameBehaviour)
public:
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;
    static stage::Ref<UIPointerDownListener> Get(stage::Scenode* object) { return GetOrAddListener<UIPointerDownListener>(object); }

    ListenerCallback onClick;
    stage::Rect rect;
    bool init = false;

    void OnPointerDown(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

class UIPointerUpListener : public stage::GameBehaviour,
                            public stage::IPointerDownHandler,
                            public stage::IPointerUpHandler {
    STAGE_COMPONENT(UIPointerUpListener, stage::GameBehaviour)
public:
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;
    static stage::Ref<UIPointerUpListener> Get(stage::Scenode* object) { return GetOrAddListener<UIPointerUpListener>(object); }

    ListenerCallback onClick;
    stage::Rect rect;
    bool init = false;

    void OnPointerDown(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

class UIDragListener : public stage::GameBehaviour, public stage::IDragHandler {
    STAGE_COMPONENT(UIDragListener, stage::GameBehaviour)
public:
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;
    static stage::Ref<UIDragListener> Get(stage::Scenode* object) { return GetOrAddListener<UIDragListener>(object); }

    ListenerCallback onDrag;

    void OnDrag(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

class UIPointerExitListener : public stage::GameBehaviour, public stage::IPointerExitHandler {
    STAGE_COMPONENT(UIPointerExitListener, stage::GameBehaviour)
public:
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;
    static stage::Ref<UIPointerExitListener> Get(stage::Scenode* object) { return GetOrAddListener<UIPointerExitListener>(object); }

    ListenerCallback onClick;

    void OnPointerExit(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

// Press, hold and release: `onTouchBegin` at the press, `onTouching` after `touchingBeginDelta`
// seconds of game time held (then every `touchingDelta` seconds while held, when positive),
// `onTouchEnd` at the release.
class UITouchListener : public stage::GameBehaviour,
                        public stage::IPointerDownHandler,
                        public stage::IPointerUpHandler {
    STAGE_COMPONENT(UITouchListener, stage::GameBehaviour)
public:
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;
    static stage::Ref<UITouchListener> Get(stage::Scenode* object) { return GetOrAddListener<UITouchListener>(object); }

    UITouchListener();

    float touchingDelta = 0;
    float touchingBeginDelta = 0.5f;
    bool pressed = false;
    ListenerCallback onTouchBegin;
    ListenerCallback onTouchEnd;
    ListenerCallback onTouching;

    // The repeating touch step, run by the delayed call of that name.
    void SendTouchingMessage();

    void OnPointerDown(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

// Hands presses and releases on its object to the direct parent's own press and release
// handlers, with the same event. Clicks, drags and other events are not handed on.
class UIEventPass : public stage::GameBehaviour,
                    public stage::IPointerDownHandler,
                    public stage::IPointerUpHandler {
    STAGE_COMPONENT(UIEventPass, stage::GameBehaviour)
public:
    void OnPointerDown(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;
};

// An invisible graphic: builds no geometry and draws nothing, yet takes pointer hits over its
// rectangle, so that invisible areas receive pointer events.
class UIRaycaster final : public stage::Graphic {
    STAGE_COMPONENT(UIRaycaster, stage::Graphic)
public:
    UIRaycaster() = default;

protected:
    void OnPopulateMesh(stage::VertexHelper& vh) override;
};

} // namespace game
