#pragma once
// A dropdown: a caption showing the chosen option and, on a click, a list of every option built
// from `itemTemplate` (an inactive object holding the look of the list; its child `item` is
// copied once per option, each copy's `itemText` — found by the same path — set to the option,
// placed one item height below the previous). A click on an item chooses it and closes the
// list (`onValueChanged` with the index when it changed). Main thread only.
#include <string>
#include <vector>

#include "stage/ui/image.h"
#include "stage/ui/selectable.h"
#include "stage/ui/text.h"
#include "stage/ui/ui_event.h"

namespace stage {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    STAGE_COMPONENT(Dropdown, Selectable)
public:
    struct OptionData {
        std::string text;
        Ref<Sprite> image;
    };

    Dropdown();

    Ref<Text> captionText;
    Ref<Image> captionImage;
    // The list's look (kept inactive), the item inside it that is copied, and its label.
    Ref<UIRect> itemTemplate;
    Ref<UIRect> item;
    Ref<Text> itemText;
    Ref<IntEvent> onValueChanged;
    std::vector<OptionData> options;

    int value() const { return chosen; }
    // Clamped to the options; raises onValueChanged on a change.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the chosen option in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isShown() const { return static_cast<bool>(list); }
    // The list's object while shown.
    Scenode* listObject() const { return list ? list.Get() : nullptr; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(PointerEventData& data) override;
    void OnDisable() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;

private:
    friend class DropdownItem;
    void Set(int v, bool sendCallback);
    void Choose(int index);

    int chosen = 0;
    Ref<Scenode> list;
};

// One shown option; a click chooses it. It takes the press itself (so that the press and the
// click land on the same object, not on the dropdown above it).
class DropdownItem : public UIBehaviour, public IPointerDownHandler, public IPointerClickHandler {
    STAGE_COMPONENT(DropdownItem, UIBehaviour)
public:
    DropdownItem() = default;
    Dropdown* owner = nullptr; // the dropdown whose list holds this item (the list goes first)
    int index = 0;
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData& data) override;
};

} // namespace stage
