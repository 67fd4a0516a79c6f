/*
 * Turns a press and release on one UI object into a call of `onClick`. The press records the
 * object's rectangle, unless `init` keeps the one from the template; the release publishes the
 * event and the object in the two statics, runs the shared release test against that rectangle,
 * then calls back. Scripts reach the component through `Get`, which reuses one already on the
 * object.
 */
#include "ui/ui_click_listener.h"

#include <sstream>

#include "stage/ui/rect_transform_utility.h"
#include "stage/ui_rect.h"

namespace game {

bool PassesReleaseTest(const stage::Scenode& object, const stage::PointerEventData& eventData, const stage::Rect& rect)
{
    const auto* uiRect = dynamic_cast<const stage::UIRect*>(object.transform());
    if (uiRect == nullptr)
        return false;
    stage::Vector2 local;
    stage::RectTransformUtility::ScreenPointToLocalPointInRectangle(uiRect, eventData.position,
                                                                    eventData.pressEventCamera, local);
    // At scale 0.9 a point 90 units from the pivot reads as local 100; the multiplication brings
    // it back to 90. The x scale serves for both axes.
    const float scale = object.transform()->localScale().x;
    local = {local.x * scale, local.y * scale};
    if (!eventData.eligibleForClick || eventData.dragging)
        return false;
    return rect.Contains(local);
}

stage::Ref<UIClickListener> UIClickListener::Get(stage::Scenode* object)
{
    if (stage::IsNone(object))
        return {};
    if (stage::Ref<UIClickListener> listener = object->GetComponent<UIClickListener>())
        return listener;
    return object->AddComponent<UIClickListener>();
}

void UIClickListener::OnPointerDown(stage::PointerEventData&)
{
    if (init)
        return;
    if (const auto* uiRect = dynamic_cast<const stage::UIRect*>(scenode()->transform()))
        rect = uiRect->rect();
}

void UIClickListener::OnPointerUp(stage::PointerEventData& data)
{
    // The event and the object are stored before the test, click or not.
    eventData = std::make_shared<stage::PointerEventData>(data);
    target = stage::Ref<stage::Scenode>(scenode());
    if (!PassesReleaseTest(*scenode(), data, rect))
        return;
    // The callback may destroy this object (a message box closing itself): keep what it needs.
    if (std::function<void()> call = onClick)
        call();
}

bool UIClickListener::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "init") {
        if (value != "true" && value != "false")
            return false;
        init = value == "true";
        return true;
    }
    if (field == "rect") {
        std::istringstream in(value);
        stage::Rect r;
        if (!(in >> r.x >> r.y >> r.width >> r.height))
            return false;
        // Four numbers and nothing more are accepted: "0 0 100 40" sets the rectangle, while "0 0
        // 100 40 5" fails and leaves it as it was.
        std::string rest;
        if (in >> rest)
            return false;
        rect = r;
        return true;
    }
    return GameBehaviour::SetTemplateField(field, value);
}

void UIClickListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    // The cast needs a source of this same class.
    const auto& other = static_cast<const UIClickListener&>(source);
    onClick = other.onClick;
    rect = other.rect;
    init = other.init;
}

} // namespace game
