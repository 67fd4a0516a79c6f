/*
 * Asks the text on the same object for the link under a click and hands its target to
 * `onUrlClick`.
 */
#include "ui/ui_text_url.h"

namespace ui {

void UITextUrl::Awake()
{
    target = GetComponent<UIText>();
}

void UITextUrl::OnPointerClick(stage::PointerEventData& data)
{
    if (!target)
        return;
    const std::optional<std::string> url = target->GetUrlAtPosition(data.position);
    if (url && onUrlClick)
        onUrlClick(*url);
}

void UITextUrl::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    // `target` is not copied: `Awake` finds the copy's own text.
    onUrlClick = static_cast<const UITextUrl&>(source).onUrlClick;
}

} // namespace ui
