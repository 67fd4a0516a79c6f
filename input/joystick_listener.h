#pragma once
// An on-screen joystick: placed on the joystick's UI rectangle, it turns presses and drags into
// the unit direction from the rectangle's centre (`onJoystickUpdate`), moves the optional knob
// `arrow` within `distance` of its anchor, and reports the release (`onJoystickEnd`). There is
// no dead zone: only the exact centre reports nothing. Main thread only.
#include <functional>

#include "stage/ui/graphic.h"
#include "stage/ui/pointer_events.h"
#include "stage/ui_rect.h"

namespace game {

class JoystickListener : public stage::UIBehaviour,
                         public stage::IPointerDownHandler,
                         public stage::IDragHandler,
                         public stage::IPointerUpHandler {
    STAGE_COMPONENT(JoystickListener, stage::UIBehaviour)
public:
    // Logged when the component is put on an object without a UI rectangle (it then removes
    // itself).
    static constexpr const char* NO_RECT_ERROR = "JoystickListener必须挂载到拥有RectTransform的节点";

    JoystickListener() = default;

    stage::Vector2 center;
    stage::Vector2 point;
    stage::Ref<stage::UIRect> arrow;
    float distance = 0;
    std::function<void(stage::Vector2)> onJoystickUpdate;
    std::function<void()> onJoystickEnd;

    void Awake() override;
    void OnPointerDown(stage::PointerEventData& data) override;
    void OnDrag(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;
    void OnDestroy() override;
    void CopyFrom(const stage::Component& source) override;

private:
    void Direction();
    void Track(const stage::PointerEventData& data);
    stage::Ref<stage::UIRect> touchRect;
};

} // namespace game
