// The binding table of "Stage.Type".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {

using stage::Object;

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
                .Args("other")
            .Method<[](const stage::TypeInfo& t, TypeArg other) { return other && t.IsA(*other) && other.get() != &t; }>(
                "IsSubclassOf")
                        .Args("other")
            .Method<[](const stage::TypeInfo& t) { return std::string(t.Name()); }>("ToString")
            .Static<[](const std::string& name) {
                if (const stage::TypeInfo* t = RixScriptManager::GetCsType(name))
                    return TypeArgOf(t);
                return TypeArgOf(stage::TypeInfo::Find(name));
            }>("GetType")
                    .Args("name")
            .Build();
    return def;
}

} // namespace game
