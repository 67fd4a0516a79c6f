// "Stage.Component": a piece of a scene object.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/component.h"
#include "stage/transform.h"

namespace game {

using stage::Component;

// Describes the base of scene object parts to scripts. Component lookups are not done here: each
// lambda finds the owner through scenode() and forwards the request to it, so a component answers
// for the whole object it sits on. A component without an owner gives an empty result.
const ClassDef& ComponentWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Component>("Stage", "Component")
            .Base("BaseObject")
            .Ctor<CtorArgs<>>()
            .Getter<&Component::scenode>("scenode")
                .Doc("The scene object this component is attached to.")
            .Getter<&Component::transform>("transform")
                .Doc("The owner's transform.")
            .Getter<[](const Component& c) { return c.name(); }>("name")
            .Method<[](const Component& c, TypeArg type) {
                // The owner is tested before it is used, so a detached component yields an empty
                // Ref. RequireType is evaluated just on the branch that has an owner.
                return c.scenode() ? c.scenode()->GetComponent(RequireType(type)) : stage::Ref<Component>();
            },
                    [](const Component& c, std::string_view typeName) {
                        // The lookup by name hands the text straight to the scene object, with no
                        // RequireType step.
                        return c.scenode() ? c.scenode()->GetComponent(typeName) : stage::Ref<Component>();
                    }>("GetComponent")
                            .Args("type")
                            .Args("typeName")
            .Method<[](const Component& c, TypeArg type) {
                // No owner gives an empty vector, so the result is still a list with nothing in
                // it.
                return c.scenode() ? c.scenode()->GetComponents(RequireType(type)) : std::vector<stage::Ref<Component>>();
            }>("GetComponents")
                    .Args("type")
            .Method<[](const Component& c, TypeArg type) {
                // This form passes no flag and leaves the treatment of inactive objects to the
                // scene object.
                return c.scenode() ? c.scenode()->GetComponentInChildren(RequireType(type)) : stage::Ref<Component>();
            },
                    [](const Component& c, TypeArg type, bool includeInactive) {
                        return c.scenode() ? c.scenode()->GetComponentInChildren(RequireType(type), includeInactive)
                                           : stage::Ref<Component>();
                    }>("GetComponentInChildren")
                            .Args("type")
                            .Args("type", "includeInactive")
            .Method<[](const Component& c, std::string_view tag) { return c.CompareTag(tag); }>("CompareTag")
                .Args("tag")
            .Build();
    return def;
}

} // namespace game
