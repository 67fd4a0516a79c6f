/*
 * Runs a dropdown's selection and its pop-up list. Changes to the selection go through Set, which
 * clamps the index, refreshes the caption and then raises the event. Show clones the template
 * under the dropdown and fills it with one row per option, and a left click on a row comes back
 * through Choose, which stores the index and closes the list. `list` doubles as the open/closed
 * state: Show does nothing while it is set, and Hide clears it.
 */
#include "stage/ui/dropdown.h"

#include <algorithm>

#include "stage/scenode.h"

namespace stage {

namespace {
// The path of `node` below `root` ("a/b"), or empty when it is not below it.
bool PathBelow(Transform* root, Transform* node, std::string& path)
{
    // Names are gathered from the node upwards and joined in reverse: Item, then Viewport, gives
    // "Viewport/Item". When node is root itself the result is true with an empty path, which
    // callers must tell apart; on false, path is left untouched.
    std::vector<std::string> parts;
    for (Transform* t = node; t != nullptr; t = t->parent()) {
        if (t == root) {
            path.clear();
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                path += (path.empty() ? "" : "/") + *it;
            return true;
        }
        parts.push_back(t->scenode()->name());
    }
    return false;
}
} // namespace

Dropdown::Dropdown() : onValueChanged(MakeRef<IntEvent>()) {}

void Dropdown::Set(int v, bool sendCallback)
{
    const int count = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound to be no less than its lower.
    const int next = count == 0 ? 0 : std::clamp(v, 0, count - 1);
    const bool changed = next != chosen;
    // Stored before the event, so a listener that reads value() gets the new index.
    chosen = next;
    RefreshShownValue();
    if (changed && sendCallback && onValueChanged)
        onValueChanged->Invoke(chosen);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    chosen = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // `options` is public and can shrink without Set running, so the index is checked again; out
    // of range blanks the caption.
    const OptionData* o = chosen >= 0 && chosen < static_cast<int>(options.size()) ? &options[static_cast<std::size_t>(chosen)] : nullptr;
    if (captionText && !captionText->IsDestroyed())
        captionText->SetText(o != nullptr ? o->text : "");
    if (captionImage && !captionImage->IsDestroyed()) {
        captionImage->SetSprite(o != nullptr ? o->image : nullptr);
        captionImage->SetEnabled(o != nullptr && o->image);
    }
}

void Dropdown::Show()
{
    if (list || !IsInteractable() || !isActiveAndEnabled() || !itemTemplate || itemTemplate->IsDestroyed() || !item ||
        item->IsDestroyed())
        return;
    std::string itemPath, textPath;
    // An empty path means the item is the template itself, which cannot be repeated inside its own
    // list.
    if (!PathBelow(itemTemplate.Get(), item.Get(), itemPath) || itemPath.empty()) {
        EngineLog::LogError("Dropdown: the item is not inside the template");
        return;
    }
    // Taken relative to the item, so the same path finds the label in every row.
    const bool haveText = itemText && !itemText->IsDestroyed() && PathBelow(item.Get(), itemText->transform(), textPath);
    list = Instantiate(*itemTemplate->scenode(), transform(), false);
    list->SetName("Dropdown List");
    Ref<Scenode> first = list->Find(itemPath);
    if (!first) {
        Hide();
        return;
    }
    Transform* parent = first->transform()->parent();
    const float height = first->transform()->Is<UIRect>() ? static_cast<UIRect*>(first->transform())->rect().height : 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        Ref<Scenode> copy = i == 0 ? first : Instantiate(*first, parent, false);
        copy->SetName("Item " + std::to_string(i) + ": " + options[i].text);
        if (copy->transform()->Is<UIRect>()) {
            auto* r = static_cast<UIRect*>(copy->transform());
            Vector2 p = static_cast<UIRect*>(first->transform())->anchoredPosition();
            // Rows step downwards from the first: with height 20 and the first at y = -10, row 2
            // lands at -50.
            r->SetAnchoredPosition({p.x, p.y - height * static_cast<float>(i)});
        }
        if (haveText) {
            // An empty path means the label sits on the item object itself.
            Ref<Scenode> label = textPath.empty() ? copy : copy->Find(textPath);
            if (label)
                if (Ref<Text> t = label->GetComponent<Text>())
                    t->SetText(options[i].text);
        }
        Ref<DropdownItem> it = copy->AddComponent<DropdownItem>();
        it->owner = this;
        it->index = static_cast<int>(i);
    }
    // The first row always exists as part of the clone, so with no options it is switched off.
    if (options.empty())
        first->SetActive(false);
    list->SetActive(true);
}

void Dropdown::Hide()
{
    if (!list)
        return;
    // `list` is emptied before Destroy, so the dropdown already counts as closed while the objects
    // go.
    Ref<Scenode> gone = std::move(list);
    list = nullptr;
    Destroy(gone.Get());
}

void Dropdown::Choose(int index)
{
    // Listeners of onValueChanged run while the list is still open; if one closes it, the Hide
    // below does nothing.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data)
{
    if (data.button != InputButton::Left)
        return;
    // A click that reached the dropdown from one of its items is the item's.
    if (list)
        Hide();
    else
        Show();
}

void Dropdown::OnSubmit(PointerEventData&)
{
    if (list)
        Hide();
    else
        Show();
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy()
{
    Selectable::OnDestroy();
    list = nullptr;
    captionText = nullptr;
    captionImage = nullptr;
    itemTemplate = nullptr;
    item = nullptr;
    itemText = nullptr;
}

void Dropdown::CopyFrom(const Component& source)
{
    Selectable::CopyFrom(source);
    const auto& s = static_cast<const Dropdown&>(source);
    captionText = s.captionText;
    captionImage = s.captionImage;
    itemTemplate = s.itemTemplate;
    item = s.item;
    itemText = s.itemText;
    options = s.options;
    // Copied directly, with no event raised. `list` is left out, so an open list stays with the
    // source.
    chosen = s.chosen;
}

void DropdownItem::OnPointerClick(PointerEventData& data)
{
    if (data.button != InputButton::Left || owner == nullptr || owner->IsDestroyed())
        return;
    // Marked used before Choose, which destroys the list holding this item.
    data.Use();
    owner->Choose(index);
}

} // namespace stage
