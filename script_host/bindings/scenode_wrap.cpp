// "Stage.Scenode": a scene object.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {

using stage::Component;
using stage::Scenode;

namespace {

stage::Ref<Scenode> MakeScenode(const std::string& name) { return Scenode::Create(name); }
stage::Ref<Scenode> MakeUnnamed() { return Scenode::Create(); }

} // namespace

const ClassDef& ScenodeWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Scenode>("Stage", "Scenode")
            .Base("BaseObject")
            .Ctor<CtorFn<&MakeUnnamed>, CtorFn<&MakeScenode>>()
            .Property<&Scenode::name, [](Scenode& n, std::string v) { n.SetName(std::move(v)); }>("name")
            .Getter<&Scenode::activeSelf>("activeSelf")
            .Getter<&Scenode::activeInHierarchy>("activeInHierarchy")
            .Property<&Scenode::layer, &Scenode::SetLayer>("layer")
            .Property<&Scenode::tag, [](Scenode& n, std::string v) { n.SetTag(std::move(v)); }>("tag")
            .Getter<&Scenode::transform>("transform")
            .Getter<&Scenode::parent>("parent")
            .Getter<[](const Scenode& n) { return static_cast<std::int32_t>(n.componentCount()); }>("componentCount")
            .Method<&Scenode::SetActive>("SetActive")
            .Method<[](const Scenode& n, std::string_view tag) { return n.CompareTag(tag); }>("CompareTag")
            .Method<[](const Scenode& n, std::string_view path) { return n.Find(path); }>("FindChild")
            .Method<[](Scenode& n, TypeArg type) { return n.AddComponent(RequireType(type)); }>("AddComponent")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponent(RequireType(type)); },
                    [](const Scenode& n, std::string_view typeName) { return n.GetComponent(typeName); }>("GetComponent")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponents(RequireType(type)); }>("GetComponents")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponentInChildren(RequireType(type)); },
                    [](const Scenode& n, TypeArg type, bool includeInactive) {
                        return n.GetComponentInChildren(RequireType(type), includeInactive);
                    }>("GetComponentInChildren")
            .Method<[](const Scenode& n, TypeArg type) { return n.GetComponentsInChildren(RequireType(type)); },
                    [](const Scenode& n, TypeArg type, bool includeInactive) {
                        return n.GetComponentsInChildren(RequireType(type), includeInactive);
                    }>("GetComponentsInChildren")
            .Method<[](const Scenode& n, std::string_view name) { return n.SendMessage(name); },
                    [](const Scenode& n, std::string_view name, const std::string& argument) {
                        return n.SendMessage(name, argument);
                    }>("SendMessage")
            .Static<[](std::string_view nameOrPath) { return Scenode::FindInScene(nameOrPath); }>("Find")
            .Static<[](std::string_view tag) { return Scenode::FindWithTag(tag); }>("FindWithTag")
            .Static<&Scenode::RootObjects>("RootObjects")
            .Build();
    return def;
}

} // namespace game
