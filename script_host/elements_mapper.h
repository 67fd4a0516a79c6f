#pragma once
// Named access to the panels and elements of a UI object tree, authored in object templates:
//   Panels "path/below/own/object"       appends a panel
//   Elements.<Name> "path/below/own/object"   appends an element pair
// The first element lookup indexes the pairs by name (a later pair with the same name wins)
// and empties the list.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/behaviour.h"
#include "stage/scenode.h"

namespace game {

struct ObjectPair {
    std::string Name;
    stage::Ref<stage::Scenode> Scenode;
};

class ElementsMapper : public stage::GameBehaviour {
    STAGE_COMPONENT(ElementsMapper, stage::GameBehaviour)
public:
    std::vector<stage::Ref<stage::Scenode>> Panels;
    std::vector<ObjectPair> Elements;

    std::int32_t panelCount() const { return static_cast<std::int32_t>(Panels.size()); }
    // Past the end gives none; a negative index is a host failure.
    stage::Ref<stage::Scenode> GetPanel(std::int32_t index) const;
    stage::Ref<stage::Scenode> GetElement(const std::string& name);
    // The element's first component of `type`, or none.
    stage::Ref<stage::Component> GetElement(const stage::TypeInfo& type, const std::string& name);
    template <typename T>
    stage::Ref<T> GetElement(const std::string& name)
    {
        return stage::Cast<T>(GetElement(T::StaticType(), name));
    }

    bool SetTemplateField(const std::string& field, const std::string& value) override;
    void CopyFrom(const stage::Component& source) override;

private:
    bool inited = false;
    std::unordered_map<std::string, stage::Ref<stage::Scenode>> _elements;
};

} // namespace game
