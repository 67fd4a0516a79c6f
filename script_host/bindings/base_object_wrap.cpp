// "Stage.BaseObject": the base of every engine object.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {

using stage::Object;

const ClassDef& BaseObjectWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Object>("Stage", "BaseObject")
            .Ctor<CtorArgs<>>()
            .Method<[](const Object& o) { return static_cast<double>(o.InstanceId()); }>("GetInstanceID")
            .Method<[](const Object& o) { return std::string(o.GetType().Name()); }>("ToString")
            .Getter<[](const Object& o) { return o.IsDestroyed(); }>("isDestroyed")
            .Static<[](stage::Object* o) { stage::Destroy(o); }, [](stage::Object* o, float delay) { stage::Destroy(o, delay); }>(
                "Destroy")
            .Static<[](stage::Object* o) { stage::DestroyImmediate(o); }>("DestroyImmediate")
            .Static<[](stage::Scenode* o) { stage::DontDestroyOnLoad(o); }>("DontDestroyOnLoad")
            .Static<[](stage::Scenode* original) {
                if (original == nullptr)
                    throw HostError("ArgumentException: the object to instantiate is none");
                return stage::Instantiate(*original);
            },
                    [](stage::Scenode* original, stage::Transform* parent) {
                        if (original == nullptr)
                            throw HostError("ArgumentException: the object to instantiate is none");
                        return stage::Instantiate(*original, parent);
                    }>("Instantiate")
            .Static<[](stage::Object* a, stage::Object* b) { return stage::IsNone(a) ? stage::IsNone(b) : a == b; }>(
                "op_Equality")
            .Static<[](stage::Object* a, stage::Object* b) { return !(stage::IsNone(a) ? stage::IsNone(b) : a == b); }>(
                "op_Inequality")
            .Static<[](stage::Object* a) { return !stage::IsNone(a); }>("op_Implicit")
            .Build();
    return def;
}

const ClassDef& TypeWrap::Def()
{
    static const ClassDef def =
        ClassBinding<stage::TypeInfo>("Stage", "Type")
            .Getter<[](const stage::TypeInfo& t) { return std::string(t.Name()); }>("Name")
            .Getter<[](const stage::TypeInfo& t) {
                const char* full = RixScriptManager::GetRixTypeName(&t);
                return std::string(full ? full : t.Name());
            }>("FullName")
            .Getter<[](const stage::TypeInfo& t) { return TypeArgOf(t.Base()); }>("BaseType")
            .Method<[](const stage::TypeInfo& t, TypeArg other) { return other && other->IsA(t); }>("IsAssignableFrom")
            .Method<[](const stage::TypeInfo& t, TypeArg other) { return other && t.IsA(*other) && other.get() != &t; }>(
                "IsSubclassOf")
            .Method<[](const stage::TypeInfo& t) { return std::string(t.Name()); }>("ToString")
            .Static<[](const std::string& name) {
                if (const stage::TypeInfo* t = RixScriptManager::GetCsType(name))
                    return TypeArgOf(t);
                return TypeArgOf(stage::TypeInfo::Find(name));
            }>("GetType")
            .Build();
    return def;
}

} // namespace game
