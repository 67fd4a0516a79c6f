#pragma once
// Calls of bound host methods by name, bound as "Game.DynCaller".
//
// The method is looked up among the methods registered for the type (then its bases), in table
// order: the first whose name matches and whose being generic matches whether type arguments are
// given. Overloads are not told apart by the arguments. A generic method receives its type
// arguments first, as type objects.
#include <string>
#include <vector>

#include "script_host/bind_class.h"

namespace game {

class DynCaller {
public:
    // Host form: `objType` none means the run-time type of `obj`.
    static VarValue Invoke(const stage::TypeInfo* objType, const HostObject& obj, const std::string& methodName,
                           const std::vector<const stage::TypeInfo*>& genericTypes, const VarArray& args);
    // Script form: the method is looked up on `obj`'s run-time type; `retGenericType` (none for a
    // plain method) is the single type argument.
    static VarValue Invoke(const HostObject& objType, const VarValue& obj, const std::string& methodName,
                           const HostObject& retGenericType, const VarArray& args);
    // A proxy object's generic method `methodName` called for the platform method `javaMethod`
    // with the arguments as one array.
    static VarValue JavaInvoke(const HostObject& objType, const VarValue& obj, const std::string& methodName,
                               const HostObject& retGenericType, const std::string& javaMethod, const VarArray& args);

    static const BindMember* GetMethod(const stage::TypeInfo* objType, const std::string& methodName,
                                       const std::vector<const stage::TypeInfo*>& genericTypes, const VarArray& args);
    static bool IsGeneric(const std::vector<const stage::TypeInfo*>& genericTypes) { return !genericTypes.empty(); }
};

} // namespace game

BIND_HOST_TYPE(game::DynCaller, "DynCaller", nullptr)
