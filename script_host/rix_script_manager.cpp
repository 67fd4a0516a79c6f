/*
 * Carries values from host to script by their run-time kind, judges whether a value fits a host
 * parameter type, and registers classes and enumerations with the script library. Registering a
 * class fills two process-wide maps, host type to full script name and back. Pushing an object
 * later reads the first map to choose its script class, so registration has to come before such
 * pushes. The maps belong to no single context and keep their entries until Destroy.
 */
#include "script_host/rix_script_manager.h"

#include "script_host/bind_stack_guard.h"

namespace game {

std::unordered_map<const stage::TypeInfo*, std::string>& RixScriptManager::CsToTsList()
{
    // Built on first use, so no static initialisation order matters. The 512 is a starting bucket
    // count, not a limit on entries.
    static std::unordered_map<const stage::TypeInfo*, std::string> map(512);
    return map;
}

std::unordered_map<std::string, const stage::TypeInfo*>&
RixScriptManager::TsToCsList()
{
    static std::unordered_map<std::string, const stage::TypeInfo*> map(
        512);
    return map;
}

void RixScriptManager::PushVarObject(rix_state* ctx, const VarValue& value)
{
    // The cases are positions of the alternatives in VarValue's variant, so a change to their
    // order has to be mirrored here.
    switch (value.v.index()) {
    case 0:
        pushnull(ctx);
        break;
    case 1:
        Push(ctx, value.Bool());
        break;
    case 2:
        pushnum(ctx, value.Number());
        break;
    case 3:
        Push(ctx, value.String());
        break;
    case 4:
        PushArray(ctx, value.Array());
        break;
    default:
        PushObject(ctx, value.Object());
        break;
    }
}

void RixScriptManager::PushArray(rix_state* ctx, const VarArray& values)
{
    BindStackGuard guard(ctx, 1);
    pusharr(ctx);
    for (std::size_t i = 0; i < values.size(); ++i) {
        PushVarObject(ctx, values[i]);
        // With the element on top the array sits at -2. Storing takes the element off again, so
        // the same index holds on each pass and only the array remains at the end.
        putfieldidx(ctx, -2, static_cast<std::int32_t>(i));
    }
}

bool RixScriptManager::Compare(const VarValue& value, const ParamType& paramType)
{
    using K = ParamType::Kind;
    if (value.IsNone())
        return paramType.IsClass();
    if (value.IsArray()) {
        const VarArray& items = value.Array();
        // An empty array has no element to judge by, so it fits an array parameter of whatever
        // element type.
        if (items.empty())
            return paramType.kind == K::Array;
        if (paramType.kind != K::Array)
            return false;
        if (items.front().IsNone())
            throw HostError("the first element of an array argument is none");
        // The first element stands for the whole array, and nested arrays recurse: [[1]] against
        // an array of number arrays ends by comparing 1 with Number.
        return Compare(items.front(), *paramType.element);
    }
    // The fit is one-way: a number is accepted for a boolean parameter, but a boolean is refused
    // for a number parameter below.
    if (value.IsNumber())
        return paramType.kind == K::Number || paramType.kind == K::Enum || paramType.kind == K::Bool;
    // The value's own type must equal the parameter's or derive from it; every value derives from
    // the generic object type.
    if (paramType.kind == K::Any)
        return true;
    if (value.IsBool())
        return paramType.kind == K::Bool;
    if (value.IsString())
        return paramType.kind == K::String;
    const HostObject& obj = value.Object();
    if (paramType.kind == K::Class || paramType.kind == K::Struct)
        return paramType.type != nullptr && obj.IsA(paramType.type());
    return false;
}

const stage::TypeInfo* RixScriptManager::GetCsType(std::string_view name)
{
    auto& map = TsToCsList();
    auto it = map.find(std::string(name));
    return it == map.end() ? nullptr : it->second;
}

void RixScriptManager::RegisteClass(rix_state* ctx, const std::string& moduleName, const std::string& className,
                                    const stage::TypeInfo& type, const std::string& baseClassName, rix_cfunction ctor,
                                    const std::vector<RixField>& fields, const std::vector<RixMethod>& methods,
                                    const std::vector<RixMethod>& staticMethods)
{
    BindStackGuard guard(ctx);
    std::string full = moduleName + "." + className;
    // The key is the address of the type description, so it must outlive the maps. Registering the
    // same type again replaces its entry. Module "Game" and class "Timer" give "Game.Timer".
    CsToTsList()[&type] = full;
    TsToCsList()[full] = &type;

    // A base class has to be registered before the classes derived from it. An empty base name is
    // passed as null, meaning no base.
    int r = reg_class_start(ctx, className.c_str(), baseClassName.empty() ? nullptr : baseClassName.c_str(), ctor,
                            &BindObjectsMgr::dtor, RIX_VARARGS);
    if (r < 0)
        throw HostError("Error: regist class " + className + " failed! Not find base class " + baseClassName +
                        ". err:" + std::to_string(r));
    for (const RixField& f : fields)
        reg_getter_setter(ctx, f.name.c_str(), f.getter, f.setter);
    for (const RixMethod& m : methods)
        reg_function(ctx, m.name.c_str(), m.method, RIX_VARARGS);
    for (const RixMethod& m : staticMethods)
        reg_static_function(ctx, m.name.c_str(), m.method, RIX_VARARGS);
    reg_class_end(ctx);
}

void RixScriptManager::RegisteEnum(rix_state* ctx, const RixEnum& type)
{
    BindStackGuard guard(ctx);
    // Unlike a class, an enumeration adds nothing to the type maps here.
    reg_enum_start(ctx, type.name.c_str());
    for (const auto& [name, value] : type.fields)
        reg_enum_field(ctx, name.c_str(), value);
    reg_enum_end(ctx);
}

void RixScriptManager::Destroy()
{
    // GetRixTypeName returns pointers into these strings, so none obtained earlier may be used
    // after this.
    CsToTsList().clear();
    TsToCsList().clear();
}

std::string RixScriptManager::KindError(const char* wanted, rix_state* ctx, int i)
{
    // Indexed by the library's type number, so the order must match it. A string at index 2 where
    // a number is wanted reads "number required, found string (stack index 2)".
    static const char* const names[] = {"none", "undefined", "null", "boolean", "number",
                                        "string", "object", "buffer", "pointer", "function"};
    int t = gettype(ctx, i);
    const char* found = t >= 0 && t < 10 ? names[t] : "unknown";
    return std::string(wanted) + " required, found " + found + " (stack index " + std::to_string(i) +
           ")";
}

std::string RixScriptManager::CastError(const HostObject* obj, const stage::TypeInfo& wanted)
{
    if (obj == nullptr || obj->Empty())
        return std::string("InvalidCastException: none is not a ") + wanted.Name();
    return std::string("InvalidCastException: ") + obj->Type()->Name() + " is not a " + wanted.Name();
}

} // namespace game
