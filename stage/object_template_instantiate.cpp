// Building live scene objects from an object template.
#include <sstream>

#include "stage/behaviour.h"
#include "stage/object_template.h"
#include "stage/record_text.h"
#include "stage/scenode.h"
#include "stage/transform.h"
#include "stage/ui_rect.h"

namespace stage {

namespace {

// Reads exactly `count` whitespace-separated numbers. With count 2, "100 40" passes, while "100"
// and "100 40 5" fail. `out` may be partly written on failure.
bool ReadFloats(const std::string& value, float* out, int count)
{
    std::istringstream in(value);
    std::string word;
    for (int i = 0; i < count; ++i) {
        if (!(in >> word) || !ParseRecordFloat(word, out[i]))
            return false;
    }
    // One more successful read means there are words left over, which makes the value invalid.
    return !(in >> word);
}

// Applies one template field to an existing transform and returns false for an unknown field or a
// value of the wrong shape. A known name with a bad value falls through to the later tests:
// localPosition "1 2" on a UIRect even passes the two-number read, but matches no rectangle field
// and is refused at the end.
bool SetTransformField(Transform& t, const std::string& field, const std::string& value)
{
    float v[4] = {};
    if (field == "localPosition" && ReadFloats(value, v, 3)) {
        t.SetLocalPosition({v[0], v[1], v[2]});
        return true;
    }
    if (field == "localEulerAngles" && ReadFloats(value, v, 3)) {
        t.SetLocalEulerAngles({v[0], v[1], v[2]});
        return true;
    }
    if (field == "localRotation" && ReadFloats(value, v, 4)) {
        t.SetLocalRotation({v[0], v[1], v[2], v[3]});
        return true;
    }
    if (field == "localScale" && ReadFloats(value, v, 3)) {
        t.SetLocalScale({v[0], v[1], v[2]});
        return true;
    }
    // The cast gives null for a plain transform, so rectangle fields are refused there.
    auto* rect = Cast<UIRect>(&t);
    if (!rect || !ReadFloats(value, v, 2))
        return false;
    const Vector2 p{v[0], v[1]};
    if (field == "anchorMin") rect->SetAnchorMin(p);
    else if (field == "anchorMax") rect->SetAnchorMax(p);
    else if (field == "pivot") rect->SetPivot(p);
    else if (field == "sizeDelta") rect->SetSizeDelta(p);
    else if (field == "anchoredPosition") rect->SetAnchoredPosition(p);
    else if (field == "offsetMin") rect->SetOffsetMin(p);
    else if (field == "offsetMax") rect->SetOffsetMax(p);
    else return false;
    return true;
}

// The kind of transform is chosen when an object is created, so the component list has to be
// searched beforehand. Unknown type names are passed over here and reported later by
// AddComponents.
bool WantsUI(const TemplateNode& node)
{
    for (const TemplateComponent& c : node.components) {
        const TypeInfo* type = TypeInfo::Find(c.type);
        if (type && type->IsA(UIRect::StaticType()))
            return true;
    }
    return false;
}

// Makes the objects below `object` for the children of `node`, all the way down.
void MakeChildren(const TemplateNode& node, Scenode& object)
{
    // Children are created in template order, because AddComponents later pairs nodes and objects
    // by index.
    for (const TemplateNode& childNode : node.children) {
        Ref<Scenode> child = WantsUI(childNode) ? Scenode::CreateUI(childNode.name, object.transform())
                                                : Scenode::Create(childNode.name, object.transform());
        // Children take their own active flag at once; the inactive root above them holds back the
        // whole tree during the build.
        child->SetActive(childNode.active);
        child->SetLayer(childNode.layer);
        child->SetTag(childNode.tag);
        MakeChildren(childNode, *child);
    }
}

// Adds the components of `node` to `object` and sets their fields, then does the same below.
// Runs once the whole tree exists, so a field may name another object of the tree by a path
// relative to its own object.
bool AddComponents(const TemplateNode& node, Scenode& object, const std::string& path, std::string& error)
{
    for (const TemplateComponent& c : node.components) {
        const TypeInfo* type = TypeInfo::Find(c.type);
        if (!type || !type->IsA(Component::StaticType())) {
            error = "object \"" + path + "\": unknown component type \"" + c.type + "\"";
            return false;
        }
        // The object already has its transform, so the component only supplies fields for it. For
        // a UIRect type, WantsUI has already made the object a UI object.
        if (type->IsA(Transform::StaticType())) {
            Transform* t = object.transform();
            for (const auto& [field, value] : c.fields)
                if (!SetTransformField(*t, field, value)) {
                    error = "object \"" + path + "\": " + c.type + " field \"" + field +
                            "\" cannot take \"" + value + "\"";
                    return false;
                }
            continue;
        }
        Ref<Component> component = object.AddComponent(*type);
        if (!component) {
            error = "object \"" + path + "\": component type \"" + c.type + "\" cannot be created";
            return false;
        }
        for (const auto& [field, value] : c.fields) {
            bool ok = false;
            // For behaviours, `enabled` is handled here and does not reach SetTemplateField. Only
            // the exact words true and false are accepted; "1" or "True" fails the instantiation.
            // On a component that is not a behaviour the field is passed on like others.
            if (auto* behaviour = Cast<Behaviour>(component.Get()); behaviour && field == "enabled") {
                ok = value == "true" || value == "false";
                if (ok)
                    behaviour->SetEnabled(value == "true");
            } else {
                ok = component->SetTemplateField(field, value);
            }
            if (!ok) {
                error = "object \"" + path + "\": " + c.type + " field \"" + field + "\" cannot take \"" +
                        value + "\"";
                return false;
            }
        }
    }
    Transform* t = object.transform();
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        // Relies on child i of the transform being the object made for node i, so nothing may
        // insert, remove or reorder children between MakeChildren and this loop.
        Scenode* child = t->GetChild(i)->scenode();
        // The path only serves error messages: a child `text` of the root `LoadingView` is
        // reported as "LoadingView/text".
        if (!AddComponents(node.children[i], *child, path + "/" + node.children[i].name, error))
            return false;
    }
    return true;
}

} // namespace

// Builds in passes: create the root, create all descendants, add components and fields from the
// top down, then attach to the parent and activate.
Ref<Scenode> ObjectTemplate::Instantiate(Transform* parent, bool worldPositionStays, std::string* error) const
{
    // The root stays inactive while it is built, so no behaviour wakes before every field is
    // set; it is placed as a scene root first so that its local placement is the template's.
    Ref<Scenode> object = WantsUI(root) ? Scenode::CreateUI(root.name) : Scenode::Create(root.name);
    object->SetActive(false);
    object->SetLayer(root.layer);
    object->SetTag(root.tag);
    MakeChildren(root, *object);
    std::string why;
    if (!AddComponents(root, *object, root.name, why)) {
        // Earlier steps have already put objects in the scene, so the partly built tree is removed
        // before returning. Dropping the handle alone would only give up this reference.
        DestroyImmediate(object.Get());
        if (error)
            *error = "cannot instantiate template \"" + root.name + "\": " + why;
        return {};
    }
    // Attached only once the build has succeeded, so a failed template does not touch the parent.
    if (parent)
        object->transform()->SetParent(parent, worldPositionStays);
    // Comes last so that activation happens with the fields set and the final parent in place. A
    // template whose root is marked inactive stays inactive.
    object->SetActive(root.active);
    return object;
}

} // namespace stage
