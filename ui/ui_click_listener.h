#pragma once
// A click callback for scripts on a UI object. Scripts cannot implement the engine's pointer
// handler interfaces, so this component turns a press and release inside the object's rectangle
// into a plain callback without arguments. Before the callback it stores the event and the object
// in the class's static `eventData` and `target`, which the callback reads. Bound as
// "Game.UIClickListener". Main thread only (inside the pointer dispatch).
#include <functional>
#include <memory>

#include "stage/behaviour.h"
#include "stage/scenode.h"
#include "stage/ui/pointer_events.h"
#include "util/math.h"

namespace game {

// The release test shared by the click-style listeners: the event's screen position in the
// object's local rectangle space (through the event's press camera), multiplied by the object's
// current local x scale so that a point measured while a press animation shrinks the object is
// compared with the rectangle taken before it. No click while the event is no longer eligible
// for one or the pointer is dragging.
bool PassesReleaseTest(const stage::Scenode& object, const stage::PointerEventData& eventData, const stage::Rect& rect);

class UIClickListener : public stage::GameBehaviour,
                        public stage::IPointerDownHandler,
                        public stage::IPointerUpHandler {
    STAGE_COMPONENT(UIClickListener, stage::GameBehaviour)
public:
    // The last pointer event any click listener handled (a record of its own per event, so a
    // script holding one keeps what it saw), and the object whose listener did. None until then.
    static inline std::shared_ptr<stage::PointerEventData> eventData;
    static inline stage::Ref<stage::Scenode> target;

    std::function<void()> onClick;
    // The object's own rectangle in its local space, taken at each press unless `init` is set
    // (then it keeps the value set up in the object's template).
    stage::Rect rect;
    bool init = false;

    // None for none; otherwise the object's listener, added when it has none.
    static stage::Ref<UIClickListener> Get(stage::Scenode* object);

    void OnPointerDown(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;

    bool SetTemplateField(const std::string& field, const std::string& value) override;
    void CopyFrom(const stage::Component& source) override;
};

} // namespace game
