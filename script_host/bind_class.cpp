#include "script_host/bind_class.h"

namespace game {

const BindMember* ClassDef::FindMethod(const std::string& methodName) const
{
    for (const BindMember& m : members)
        if (m.kind == BindMember::Kind::Method && m.name == methodName)
            return &m;
    return nullptr;
}

void RegisterClassDef(rix_state* ctx, const ClassDef& def)
{
    RixScriptManager::RegisteClass(ctx, def.module, def.name, *def.type, def.base, def.ctor, def.fields, def.methods,
                                   def.staticMethods);
}

HostObject TypeObject(const stage::TypeInfo* type)
{
    if (type == nullptr)
        return HostObject();
    // Type records live for the whole run; the handle owns nothing.
    return HostObject::From(std::shared_ptr<stage::TypeInfo>(const_cast<stage::TypeInfo*>(type), [](stage::TypeInfo*) {}));
}

} // namespace game
