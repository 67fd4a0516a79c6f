/*
 * Resolves template paths to nodes below the component's own node, then serves them by position or
 * by name. SetTemplateField fills the two lists; the first lookup by name turns the pairs into a
 * map, which alone answers from then on. CopyFrom carries over the list, the flag and the map
 * together, so a copy of an indexed mapper still finds its elements.
 */
#include "script_host/elements_mapper.h"

#include "util/host_error.h"

namespace game {

stage::Ref<stage::Scenode> ElementsMapper::GetPanel(std::int32_t index) const
{
    // Tested before the cast: -1 as an unsigned size would be huge and pass for an index past the
    // end.
    if (index < 0)
        throw HostError("ArgumentOutOfRangeException: panel index " + std::to_string(index));
    if (static_cast<std::size_t>(index) >= Panels.size())
        return nullptr;
    return Panels[static_cast<std::size_t>(index)];
}

stage::Ref<stage::Scenode> ElementsMapper::GetElement(const std::string& name)
{
    if (!inited) {
        for (ObjectPair& p : Elements)
            _elements[p.Name] = p.Scenode;
        Elements.clear();
        inited = true;
    }
    auto it = _elements.find(name);
    return it == _elements.end() ? nullptr : it->second;
}

stage::Ref<stage::Component> ElementsMapper::GetElement(const stage::TypeInfo& type, const std::string& name)
{
    stage::Ref<stage::Scenode> element = GetElement(name);
    if (!element)
        return nullptr;
    return element->GetComponent(type);
}

bool ElementsMapper::SetTemplateField(const std::string& field, const std::string& value)
{
    stage::Scenode* own = scenode();
    if (own == nullptr)
        return false;
    stage::Ref<stage::Scenode> target = own->Find(value);
    if (!target)
        return false;
    if (field == "Panels") {
        Panels.push_back(std::move(target));
        return true;
    }
    // "Elements." is 9 characters, so "Elements.Ok" stores the name "Ok", while a bare "Elements."
    // has no name and is refused.
    if (field.rfind("Elements.", 0) == 0 && field.size() > 9) {
        Elements.push_back({field.substr(9), std::move(target)});
        return true;
    }
    return false;
}

void ElementsMapper::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& other = static_cast<const ElementsMapper&>(source);
    Panels = other.Panels;
    Elements = other.Elements;
    inited = other.inited;
    _elements = other._elements;
}

} // namespace game
