#pragma once
// Links of a rich text: a click on a character inside "[url=target]...[/url]" calls
// `onUrlClick` with the target. Placed on the text's own object. Main thread only.
#include <functional>
#include <string>

#include "stage/ui/pointer_events.h"
#include "ui/ui_text.h"

namespace ui {

class UITextUrl : public stage::GameBehaviour, public stage::IPointerClickHandler {
    STAGE_COMPONENT(UITextUrl, stage::GameBehaviour)
public:
    UITextUrl() = default;

    stage::Ref<UIText> target;  // the text of the same object, looked up when created
    std::function<void(std::string)> onUrlClick;

    void Awake() override;
    void OnPointerClick(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;
};

} // namespace ui
