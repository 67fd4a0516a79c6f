// "Stage.Scenode": a scene object.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {

using stage::Component;
using stage::Scenode;

namespace {

// Construction goes through the Create factory and not a plain constructor, so the binding needs a
// function that it can list as a constructor form. The new object is handed over in a Ref.
stage::Ref<Scenode> MakeScenode(const std::string& name) { return Scenode::Create(name); }
// Passes no name at all, so what an unnamed object is called is decided by Create and not here.
stage::Ref<Scenode> MakeUnnamed() { return Scenode::Create(); }

} // namespace

// Script names do not all match the C++ ones: the script's FindChild calls the member Find on one
// object, while the script's static Find calls FindInScene and needs no object. Entries that take
// a TypeArg pass it through RequireType first, so the engine's component calls receive that
// function's result and not the raw script argument.
const ClassDef& ScenodeWrap::Def()
{
    // An entry with several overloads has one Args group for each, in the same order. For the
    // constructor, the empty Args belongs to MakeUnnamed and Args("name") to MakeScenode; a new
    // overload needs its Args at the matching position. The name and tag setters take their string
    // by value and move it on, which spares a second copy.
    static const ClassDef def =
        ClassBinding<Scenode>("Stage", "Scenode")
            .Base("BaseObject")
            .Ctor<CtorFn<&MakeUnnamed>, CtorFn<&MakeScenode>>()
                .Args()
                .Args("name")
            .Property<&Scenode::name, [](Scenode& n, std::string v) { n.SetName(std::move(v)); }>("name")
                .Doc("The object's name.")
            .Getter<&Scenode::activeSelf>("activeSelf")
                .Doc("The object's own flag.")
            .Getter<&Scenode::activeInHierarchy>("activeInHierarchy")
            .Property<&Scenode::layer, &Scenode::SetLayer>("layer")
            .Property<&Scenode::tag, [](Scenode& n, std::string v) { n.SetTag(std::move(v)); }>("tag")
                .Doc("The tag, \"Untagged\" unless set.")
            .Getter<&Scenode::transform>("transform")
                .Doc("Always set (a `UIRect` for UI objects).")
            .Getter<&Scenode::parent>("parent")
                .Doc("The parent object, or none for a root.")
                .Nullable()
            .Getter<[](const Scenode& n) { return static_cast<std::int32_t>(n.componentCount()); }>("componentCount")
            .Method<&Scenode::SetActive>("SetActive")
                .Args("active")
            .Method<[](const Scenode& n, std::string_view tag) { return n.CompareTag(tag); }>("CompareTag")
                .Args("tag")
            .Method<[](const Scenode& n, std::string_view path) { return n.Find(path); }>("FindChild")
                .Args("path")
            .Method<[](Scenode& n, TypeArg type) { return n.AddComponent(RequireType(type)); }>("AddComponent")
                .Args("type")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponent(RequireType(type)); },
                    [](const Scenode& n, std::string_view typeName) { return n.GetComponent(typeName); }>("GetComponent")
                            .Args("type")
                            .Args("typeName")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponents(RequireType(type)); }>("GetComponents")
                .Args("type")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponentInChildren(RequireType(type)); },
                    [](const Scenode& n, TypeArg type, bool includeInactive) {
                        // Only this form passes includeInactive; the form with the type alone
                        // leaves the argument out, so the engine's own default decides whether
                        // inactive objects count.
                        return n.GetComponentInChildren(RequireType(type), includeInactive);
                    }>("GetComponentInChildren")
                            .Args("type")
                            .Args("type", "includeInactive")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponentsInChildren(RequireType(type)); },
                    [](const Scenode& n, TypeArg type, bool includeInactive) {
                        // The same pair of forms as GetComponentInChildren, but calling the plural
                        // engine method; keep the two entries' overloads and argument names in
                        // step.
                        return n.GetComponentsInChildren(RequireType(type), includeInactive);
                    }>("GetComponentsInChildren")
                            .Args("type")
                            .Args("type", "includeInactive")
            .Method<[](const Scenode& n, std::string_view name) { return n.SendMessage(name); },
                    [](const Scenode& n, std::string_view name, const std::string& argument) {
                        // The argument reaches the receiver as a string, the one payload type this
                        // entry offers; the shorter form sends the name alone.
                        return n.SendMessage(name, argument);
                    }>("SendMessage")
                            .Args("name")
                            .Args("name", "argument")
            .Static<[](std::string_view nameOrPath) { return Scenode::FindInScene(nameOrPath); }>("Find")
                .Args("nameOrPath")
            .Static<[](std::string_view tag) { return Scenode::FindWithTag(tag); }>("FindWithTag")
                .Args("tag")
            .Static<&Scenode::RootObjects>("RootObjects")
                .Doc("The current roots, in scene order (surviving objects included).")
            .Build();
    // The table is a function-local static, so the reference stays valid after the return and
    // later calls skip the building.
    return def;
}

} // namespace game
