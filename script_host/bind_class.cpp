#include "script_host/bind_class.h"

#include <unordered_map>

namespace game {

const BindMember* ClassDef::FindMethod(const std::string& methodName) const
{
    for (const BindMember& m : members)
        if (m.kind == BindMember::Kind::Method && m.name == methodName)
            return &m;
    return nullptr;
}

namespace {

std::unordered_map<const stage::TypeInfo*, std::vector<BindMember>>& MemberRegistry()
{
    static std::unordered_map<const stage::TypeInfo*, std::vector<BindMember>> registry;
    return registry;
}

} // namespace

void RegisterClassDef(rix_state* ctx, const ClassDef& def)
{
    RixScriptManager::RegisteClass(ctx, def.module, def.name, *def.type, def.base, def.ctor, def.fields, def.methods,
                                   def.staticMethods);
    RecordBoundMembers(def);
}

void RecordBoundMembers(const ClassDef& def)
{
    // Host-only generic methods first: by-name lookup takes the first match in this order.
    std::vector<BindMember> members;
    for (const BindMember& m : def.members)
        if (m.kind == BindMember::Kind::Method)
            members.push_back(m);
    for (const BindMember& m : def.hostOnly)
        members.push_back(m);
    MemberRegistry()[def.type] = std::move(members);
}

const std::vector<BindMember>* FindBoundMembers(const stage::TypeInfo* type)
{
    auto it = MemberRegistry().find(type);
    return it == MemberRegistry().end() ? nullptr : &it->second;
}

HostObject TypeObject(const stage::TypeInfo* type)
{
    if (type == nullptr)
        return HostObject();
    // Type records live for the whole run; the handle owns nothing.
    return HostObject::From(std::shared_ptr<stage::TypeInfo>(const_cast<stage::TypeInfo*>(type), [](stage::TypeInfo*) {}));
}

} // namespace game
