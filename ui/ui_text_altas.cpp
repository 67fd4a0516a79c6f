/*
 * Keeps the names of the listed pictures for the text layout and finds the object behind a matched
 * one. `GenerateDic` fills the name lists and the map on first demand; `UIText` compares
 * characters against `GetMatchNames32` and passes the name at the same index to `onMatch`.
 */
#include "ui/ui_text_altas.h"

#include "ui/ui_text.h"

namespace ui {

void UITextAltas::GenerateDic()
{
    altasDic.clear();
    // Slot i of both lists belongs to `_altas[i]`; leaving out dead entries would break the index
    // the lists share.
    names.assign(_altas.size(), std::string());
    names32.assign(_altas.size(), std::u32string());
    for (std::size_t i = 0; i < _altas.size(); ++i) {
        const stage::Ref<stage::UIRect>& entry = _altas[i];
        if (!entry || entry->IsDestroyed() || entry->scenode() == nullptr)
            continue;  // a destroyed entry keeps its slot with an empty name (never matched)
        names[i] = entry->scenode()->name();
        names32[i] = UIText::ToCodePoints(names[i]);
        altasDic[names[i]] = entry;
    }
}

const std::vector<std::string>& UITextAltas::GetMatchNames()
{
    if (names.empty())
        GenerateDic();
    return names;
}

const std::vector<std::u32string>& UITextAltas::GetMatchNames32()
{
    if (names.empty() || names32.size() != names.size())
        GenerateDic();
    return names32;
}

stage::Ref<stage::Scenode> UITextAltas::onMatch(const std::string& name) const
{
    auto it = altasDic.find(name);
    // The entry may have been destroyed since the map was built.
    if (it == altasDic.end() || !it->second || it->second->IsDestroyed())
        return {};
    stage::Scenode* node = it->second->scenode();
    if (stage::IsNone(node))
        return {};
    return stage::Ref<stage::Scenode>(node);
}

void UITextAltas::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const UITextAltas&>(source);
    _altas = s._altas;
}

} // namespace ui
