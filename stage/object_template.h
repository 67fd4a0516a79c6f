#pragma once
// Object templates: a tree of scene objects with their components and field values, kept as
// data and turned into live scene objects by `Instantiate`.
//
// Text form (record_text.h line syntax), written by the content packer:
//   template 1
//   object LoadingView            # opens a scene object (the first one is the root)
//     active false                # optional, default true
//     layer 5                     # optional, default 0
//     tag Player                  # optional, default "Untagged"
//     component UIRect            # opens a component, by registered type name
//       field sizeDelta "100 40"  # a field value, handed to the component as text
//     end                         # closes the component
//     object text                 # a child object
//       component Text
//         field text "加载中"
//       end
//     end
//   end
// Indentation is free. Exactly one root object. A component whose type is a transform sets the
// fields of the transform the object has instead of adding a second one (a `UIRect` makes the
// object a UI object): localPosition, localEulerAngles, localScale ("x y z"), localRotation
// ("x y z w"), and for a UIRect also anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition,
// offsetMin, offsetMax ("x y"). Every behaviour takes "enabled" ("true" / "false"); other fields
// go to `Component::SetTemplateField`. The whole object tree exists before the first component
// is added, so a field may name another object of the tree by a path relative to its own object
// (`Scenode::Find`).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/asset_object.h"

namespace stage {

class Scenode;
class Transform;

inline constexpr int TEMPLATE_FORMAT_VERSION = 1;

struct TemplateComponent {
    std::string type;
    std::vector<std::pair<std::string, std::string>> fields;
};

struct TemplateNode {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class ObjectTemplate : public AssetObject {
    STAGE_OBJECT(ObjectTemplate, AssetObject)
public:
    ObjectTemplate() = default;
    explicit ObjectTemplate(TemplateNode rootNode) : AssetObject(rootNode.name), root(std::move(rootNode)) {}

    TemplateNode root;

    // Parses the text form; on failure none with "line N: ..." in `error`. Nesting deeper than
    // 256 levels is refused.
    static Ref<ObjectTemplate> Parse(std::string_view text, std::string& error);
    std::string ToText() const;

    // Builds the tree under `parent` (none: a scene root). Components are made through the
    // component factory registry by type name and get their fields through
    // `Component::SetTemplateField`. An unknown component type or a field a component refuses
    // fails the whole instantiation: nothing is left in the scene, none is returned and
    // `error` (when given) says which object, component and field.
    Ref<Scenode> Instantiate(Transform* parent = nullptr, bool worldPositionStays = false,
                             std::string* error = nullptr) const;
};

} // namespace stage
