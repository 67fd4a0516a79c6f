#include "script_host/dyn_caller.h"

namespace game {

const BindMember* DynCaller::GetMethod(const stage::TypeInfo* objType, const std::string& methodName,
                                       const std::vector<const stage::TypeInfo*>& genericTypes, const VarArray&)
{
    const bool generic = IsGeneric(genericTypes);
    for (const stage::TypeInfo* t = objType; t != nullptr; t = t->Base()) {
        const std::vector<BindMember>* members = FindBoundMembers(t);
        if (members == nullptr)
            continue;
        for (const BindMember& m : *members)
            if (m.name == methodName && (m.genericCount > 0) == generic && !m.invokers.empty() && m.invokers[0])
                return &m;
    }
    return nullptr;
}

VarValue DynCaller::Invoke(const stage::TypeInfo* objType, const HostObject& obj, const std::string& methodName,
                           const std::vector<const stage::TypeInfo*>& genericTypes, const VarArray& args)
{
    if (objType == nullptr)
        objType = obj.Type();
    const BindMember* m = GetMethod(objType, methodName, genericTypes, args);
    if (m == nullptr)
        throw HostError("MissingMethodException: " + std::string(objType ? objType->Name() : "none") + "." +
                        methodName + (IsGeneric(genericTypes) ? " (generic)" : ""));
    if (m->genericCount > 0 && static_cast<int>(genericTypes.size()) != m->genericCount)
        throw HostError("ArgumentException: " + methodName + " takes " + std::to_string(m->genericCount) +
                        " type arguments, " + std::to_string(genericTypes.size()) + " given");
    VarArray full;
    full.reserve(genericTypes.size() + args.size());
    for (const stage::TypeInfo* t : genericTypes)
        full.push_back(VarValue(TypeObject(t)));
    full.insert(full.end(), args.begin(), args.end());
    return m->invokers[0](m->isStatic ? nullptr : &obj, full);
}

namespace {

const stage::TypeInfo* TypeOf(const HostObject& typeObject)
{
    if (typeObject.Empty())
        return nullptr;
    const stage::TypeInfo* t = typeObject.As<stage::TypeInfo>();
    if (t == nullptr)
        throw HostError(std::string("InvalidCastException: ") + typeObject.Type()->Name() + " is not a Type");
    return t;
}

HostObject Target(const VarValue& obj)
{
    if (obj.IsNone())
        return HostObject();
    if (!obj.IsObject())
        throw HostError("ArgumentException: the target of a call by name must be a host object");
    return obj.Object();
}

} // namespace

VarValue DynCaller::Invoke(const HostObject& objType, const VarValue& obj, const std::string& methodName,
                           const HostObject& retGenericType, const VarArray& args)
{
    const stage::TypeInfo* declared = TypeOf(objType);
    HostObject target = Target(obj);
    std::vector<const stage::TypeInfo*> generic;
    if (const stage::TypeInfo* ret = TypeOf(retGenericType))
        generic.push_back(ret);
    // The method is looked up on the target's own type unless there is no target (statics).
    return Invoke(target.Empty() ? declared : nullptr, target, methodName, generic, args);
}

VarValue DynCaller::JavaInvoke(const HostObject& objType, const VarValue& obj, const std::string& methodName,
                               const HostObject& retGenericType, const std::string& javaMethod, const VarArray& args)
{
    return Invoke(objType, obj, methodName, retGenericType, VarArray{VarValue(javaMethod), VarValue(args)});
}

} // namespace game
