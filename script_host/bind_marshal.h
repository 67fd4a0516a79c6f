#pragma once
// How each host type crosses to scripts: `Marshal<T>` gives its reader, its pusher, its conversion
// from and to a generic value, and its parameter description. The wrapper templates
// (bind_class.h) read every argument and push every result through it, so a member's C++
// signature alone decides how it is marshalled.
//
//   bool                      boolean
//   integers, float, double   number (readers truncate and saturate, narrow ones keep low bits)
//   char16_t                  number: the character's code
//   enumerations              number (32-bit)
//   std::string / optional    string (none reads as "" / as no value)
//   value types with a box    Agent<T> (see agent.h; declared with BIND_STRUCT_NAME)
//   stage::Ref<T>, T*         bound engine object (none reads as null)
//   std::shared_ptr<T>        bound host object of a class outside the engine
//   std::vector<T>            script array (or a bound host array of T)
//   std::function<R(A...)>    script function (a new callback each read, see delegate_binder.h)
//   VarValue                  any value, read generically
//   HostObject                any bound object
#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "script_host/agent.h"
#include "script_host/array_helper.h"
#include "script_host/rix_script_manager.h"

namespace game {

// Gives a value type its box name (the script class is registered for Agent<T>).
#define BIND_STRUCT_NAME(Type, Name)                                                             \
    template <>                                                                                  \
    struct game::AgentName<Type> {                                                               \
        static constexpr const char* VALUE = Name;                                               \
    };

template <typename T>
concept BoxedStruct = requires { AgentName<T>::VALUE; } && !std::is_arithmetic_v<T>;

template <typename T>
concept EngineClass = IS_ENGINE_OBJECT<T>;

template <typename T>
concept HostClass = !IS_ENGINE_OBJECT<T> && requires { HostType<T>::Get(); } && !std::is_enum_v<T>;

template <typename T, typename = void>
struct Marshal;

namespace marshal_detail {

using K = ParamType::Kind;

[[noreturn]] void ThrowConvert(const VarValue& v, const char* to);
double ParseNumber(const std::string& s);
std::string NumberText(double d);

template <typename T>
constexpr const char* NumberName()
{
    if constexpr (std::is_same_v<T, char16_t>)
        return "char";
    else if constexpr (std::is_floating_point_v<T>)
        return sizeof(T) == 4 ? "float" : "double";
    else if constexpr (std::is_signed_v<T>)
        return sizeof(T) == 1 ? "sbyte" : sizeof(T) == 2 ? "short" : sizeof(T) == 4 ? "int" : "long";
    else
        return sizeof(T) == 1 ? "byte" : sizeof(T) == 2 ? "ushort" : sizeof(T) == 4 ? "uint" : "ulong";
}

// The standard value conversion of a generic value to a number type.
template <typename T>
T NumberFromVar(const VarValue& v)
{
    double d;
    if (v.IsNumber())
        d = v.Number();
    else if (v.IsBool())
        d = v.Bool() ? 1 : 0;
    else if (v.IsString())
        d = ParseNumber(v.String());
    else if (v.IsObject() && v.Object().As<Agent<T>>() != nullptr)
        return v.Object().As<Agent<T>>()->target;
    else
        ThrowConvert(v, NumberName<T>());
    // As the stack readers: narrow integers keep the low bits of the saturated 32-bit value, so
    // an argument and an array element convert a value alike (300 -> 44, -1 -> 255 for a byte).
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(d);
    else if constexpr (std::is_same_v<T, char16_t>)
        return static_cast<char16_t>(convert::Saturate<std::int32_t>(d) & 0xFFFF);
    else if constexpr (sizeof(T) < 4)
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(convert::Saturate<std::int32_t>(d)));
    else
        return convert::Saturate<T>(d);
}

} // namespace marshal_detail

// ---- Scalars ---------------------------------------------------------------------------------------

template <>
struct Marshal<void> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Void};
};

template <>
struct Marshal<bool> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Bool, .hostName = "bool"};
    static bool Read(rix_state* ctx, int i) { return RixScriptManager::GetBoolean(ctx, i); }
    static void Push(rix_state* ctx, bool v) { RixScriptManager::Push(ctx, v); }
    static bool FromVar(const VarValue& v)
    {
        if (v.IsBool())
            return v.Bool();
        if (v.IsNumber())
            return v.Number() != 0;
        if (v.IsString() && (v.String() == "true" || v.String() == "True"))
            return true;
        if (v.IsString() && (v.String() == "false" || v.String() == "False"))
            return false;
        if (v.IsObject() && v.Object().As<Agent<bool>>() != nullptr)
            return v.Object().As<Agent<bool>>()->target;
        marshal_detail::ThrowConvert(v, "bool");
    }
    static VarValue ToVar(bool v) { return VarValue(v); }
};

template <typename T>
struct Marshal<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Number, .hostName = marshal_detail::NumberName<T>()};
    static T Read(rix_state* ctx, int i)
    {
        using M = RixScriptManager;
        if constexpr (std::is_same_v<T, char16_t>)
            return M::GetChar(ctx, i);
        else if constexpr (std::is_same_v<T, float>)
            return M::GetSingle(ctx, i);
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(M::GetDouble(ctx, i));
        else if constexpr (sizeof(T) == 1)
            return static_cast<T>(std::is_signed_v<T> ? M::GetSByte(ctx, i) : M::GetByte(ctx, i));
        else if constexpr (sizeof(T) == 2)
            return static_cast<T>(std::is_signed_v<T> ? M::GetShort(ctx, i) : M::GetUShort(ctx, i));
        else if constexpr (sizeof(T) == 4 && std::is_signed_v<T>)
            return static_cast<T>(M::GetInt(ctx, i));
        else if constexpr (sizeof(T) == 4)
            return static_cast<T>(M::GetUInt(ctx, i));
        else if constexpr (std::is_signed_v<T>)
            return static_cast<T>(M::GetLong(ctx, i));
        else
            return static_cast<T>(M::GetULong(ctx, i));
    }
    static void Push(rix_state* ctx, T v)
    {
        if constexpr (std::is_integral_v<T> && (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)))
            pushint(ctx, static_cast<std::int32_t>(v));
        else
            pushnum(ctx, static_cast<double>(v));
    }
    static T FromVar(const VarValue& v) { return marshal_detail::NumberFromVar<T>(v); }
    static VarValue ToVar(T v) { return VarValue(static_cast<double>(v)); }
};

template <typename E>
struct Marshal<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Enum, .type = &HostType<E>::Get};
    static E Read(rix_state* ctx, int i) { return static_cast<E>(RixScriptManager::GetInt(ctx, i)); }
    static void Push(rix_state* ctx, E v) { pushint(ctx, static_cast<std::int32_t>(v)); }
    static E FromVar(const VarValue& v) { return static_cast<E>(marshal_detail::NumberFromVar<std::int32_t>(v)); }
    static VarValue ToVar(E v) { return VarValue(static_cast<double>(static_cast<std::int32_t>(v))); }
};

template <>
struct Marshal<std::string> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::String};
    static std::string Read(rix_state* ctx, int i) { return RixScriptManager::GetString(ctx, i).value_or(std::string()); }
    static void Push(rix_state* ctx, const std::string& v) { RixScriptManager::Push(ctx, v); }
    static std::string FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return std::string();
        if (v.IsString())
            return v.String();
        if (v.IsNumber())
            return marshal_detail::NumberText(v.Number());
        if (v.IsBool())
            return v.Bool() ? "True" : "False";
        marshal_detail::ThrowConvert(v, "string");
    }
    static VarValue ToVar(const std::string& v) { return VarValue(v); }
};

template <>
struct Marshal<std::optional<std::string>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::String, .nullable = true};
    static std::optional<std::string> Read(rix_state* ctx, int i) { return RixScriptManager::GetString(ctx, i); }
    static void Push(rix_state* ctx, const std::optional<std::string>& v) { RixScriptManager::Push(ctx, v); }
    static std::optional<std::string> FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return std::nullopt;
        return Marshal<std::string>::FromVar(v);
    }
    static VarValue ToVar(const std::optional<std::string>& v) { return v ? VarValue(*v) : VarValue(); }
};

// ---- Generic values ---------------------------------------------------------------------------------

template <>
struct Marshal<VarValue> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Any};
    static VarValue Read(rix_state* ctx, int i) { return Bind::GetVarObject(ctx, i); }
    static void Push(rix_state* ctx, const VarValue& v) { RixScriptManager::PushVarObject(ctx, v); }
    static VarValue FromVar(const VarValue& v) { return v; }
    static VarValue ToVar(const VarValue& v) { return v; }
};

template <>
struct Marshal<HostObject> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Any};
    static HostObject Read(rix_state* ctx, int i)
    {
        const HostObject* obj = RixScriptManager::GetObject(ctx, i);
        return obj ? *obj : HostObject();
    }
    static void Push(rix_state* ctx, const HostObject& v) { RixScriptManager::PushObject(ctx, v); }
    static HostObject FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return HostObject();
        if (v.IsObject())
            return v.Object();
        marshal_detail::ThrowConvert(v, "object");
    }
    static VarValue ToVar(const HostObject& v) { return VarValue(v); }
};

// ---- Boxed value types ------------------------------------------------------------------------------

template <BoxedStruct T>
struct Marshal<T> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Struct, .type = &HostType<Agent<T>>::Get};
    static T Read(rix_state* ctx, int i) { return RixScriptManager::GetAgent<T>(ctx, i).target; }
    static void Push(rix_state* ctx, const T& v) { RixScriptManager::PushAgent<T>(ctx, v); }
    static T FromVar(const VarValue& v)
    {
        if (v.IsObject())
            if (Agent<T>* a = v.Object().As<Agent<T>>())
                return a->target;
        marshal_detail::ThrowConvert(v, AgentName<T>::VALUE);
    }
    static VarValue ToVar(const T& v) { return VarValue(HostObject::From(std::make_shared<Agent<T>>(v))); }
};

// ---- Bound classes ----------------------------------------------------------------------------------

namespace marshal_detail {

template <typename T>
T* ReadClass(const HostObject* obj)
{
    if (obj == nullptr || obj->Empty())
        return nullptr;
    T* p = obj->As<T>();
    if (p == nullptr)
        throw HostError(RixScriptManager::CastError(obj, HostType<T>::Get()));
    return p;
}

} // namespace marshal_detail

template <EngineClass T>
struct Marshal<stage::Ref<T>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Class, .type = &HostType<T>::Get};
    static stage::Ref<T> Read(rix_state* ctx, int i)
    {
        return stage::Ref<T>(marshal_detail::ReadClass<T>(RixScriptManager::GetObject(ctx, i)));
    }
    static void Push(rix_state* ctx, const stage::Ref<T>& v) { RixScriptManager::PushObject(ctx, HostObject::From(v)); }
    static stage::Ref<T> FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return nullptr;
        if (!v.IsObject())
            marshal_detail::ThrowConvert(v, HostType<T>::Get().Name());
        return stage::Ref<T>(marshal_detail::ReadClass<T>(&v.Object()));
    }
    static VarValue ToVar(const stage::Ref<T>& v) { return VarValue(HostObject::From(v)); }
};

// A raw engine object pointer: valid while the script object behind it is on the stack.
template <EngineClass T>
struct Marshal<T*> {
    static constexpr ParamType PARAM = Marshal<stage::Ref<std::remove_cv_t<T>>>::PARAM;
    static T* Read(rix_state* ctx, int i) { return marshal_detail::ReadClass<T>(RixScriptManager::GetObject(ctx, i)); }
    static void Push(rix_state* ctx, T* v)
    {
        RixScriptManager::PushObject(ctx, HostObject::From(stage::Ref<std::remove_cv_t<T>>(const_cast<std::remove_cv_t<T>*>(v))));
    }
    static VarValue ToVar(T* v) { return VarValue(HostObject::From(stage::Ref<std::remove_cv_t<T>>(const_cast<std::remove_cv_t<T>*>(v)))); }
    // Valid while `v` holds the object.
    static T* FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return nullptr;
        if (!v.IsObject())
            marshal_detail::ThrowConvert(v, HostType<std::remove_cv_t<T>>::Get().Name());
        return marshal_detail::ReadClass<std::remove_cv_t<T>>(&v.Object());
    }
};

template <HostClass T>
struct Marshal<std::shared_ptr<T>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Class, .type = &HostType<T>::Get};
    static std::shared_ptr<T> Read(rix_state* ctx, int i)
    {
        const HostObject* obj = RixScriptManager::GetObject(ctx, i);
        marshal_detail::ReadClass<T>(obj);
        return obj ? obj->AsShared<T>() : nullptr;
    }
    static void Push(rix_state* ctx, const std::shared_ptr<T>& v) { RixScriptManager::PushObject(ctx, HostObject::From(v)); }
    static std::shared_ptr<T> FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return nullptr;
        if (!v.IsObject())
            marshal_detail::ThrowConvert(v, HostType<T>::Get().Name());
        marshal_detail::ReadClass<T>(&v.Object());
        return v.Object().AsShared<T>();
    }
    static VarValue ToVar(const std::shared_ptr<T>& v) { return VarValue(HostObject::From(v)); }
};

// ---- Arrays -----------------------------------------------------------------------------------------

// A host array that scripts hold as an object.
template <typename T>
class HostArray : public HostArrayBase {
public:
    HostArray() = default;
    explicit HostArray(std::vector<T> values) : items(std::move(values)) {}
    std::vector<T> items;
    // Set by host code for bytes that passed the resource layer's content-digest check or came
    // from a file named on the command line; a write from a script clears it. Only such bytes
    // reach the bytecode loader (`__parse_bjson`).
    bool verified = false;

    std::int32_t Length() const override { return static_cast<std::int32_t>(items.size()); }
    VarValue Get(std::int32_t index) const override
    {
        CheckIndex(index);
        return Marshal<T>::ToVar(items[static_cast<std::size_t>(index)]);
    }
    void Set(std::int32_t index, const VarValue& value) override
    {
        CheckIndex(index);
        items[static_cast<std::size_t>(index)] = Marshal<T>::FromVar(value);
        verified = false;
    }
};

template <typename T>
struct HostType<HostArray<T>> {
    static const stage::TypeInfo& Get()
    {
        static const std::string name = std::string(Marshal<T>::PARAM.hostName[0] ? Marshal<T>::PARAM.hostName : "object") + "[]";
        static const stage::TypeInfo info{name.c_str(), &HostType<HostArrayBase>::Get()};
        return info;
    }
};

namespace marshal_detail {

template <typename T>
T ElementFromVar(const VarValue& v, std::size_t k)
{
    // Elements of value types must be present; class-typed elements (and generic ones) may be none.
    if (v.IsNone() && !Marshal<T>::PARAM.IsClass())
        throw HostError("array element " + std::to_string(k) + " is none");
    return Marshal<T>::FromVar(v);
}

} // namespace marshal_detail

// Reads a script array (element by element) or a bound host array of T; none gives no array.
template <typename T>
std::optional<std::vector<T>> GetArray(rix_state* ctx, int i)
{
    if (!isarr(ctx, i)) {
        const HostObject* obj = RixScriptManager::GetObject(ctx, i);
        if (obj == nullptr || obj->Empty())
            return std::nullopt;
        if (auto* a = obj->As<HostArray<T>>())
            return a->items;
        throw HostError(RixScriptManager::CastError(obj, HostType<HostArray<T>>::Get()));
    }
    int abs = i < 0 ? gettop(ctx) + i : i;
    std::size_t len = getlen(ctx, abs);
    Bind::CheckArrayLength(len); // a sparse array's length is no promise of memory
    std::vector<T> out;
    out.reserve(len);
    for (std::size_t k = 0; k < len; ++k) {
        getfieldidx(ctx, abs, static_cast<std::int32_t>(k));
        VarValue v;
        try {
            v = Bind::GetVarObject(ctx, -1);
        } catch (...) {
            pop(ctx);
            throw;
        }
        pop(ctx);
        out.push_back(marshal_detail::ElementFromVar<T>(v, k));
    }
    return out;
}

// The same from a host value: a bound host array of T, or an array of generic values.
template <typename T>
std::optional<std::vector<T>> GetArray(const VarValue& value)
{
    if (value.IsNone())
        return std::nullopt;
    if (value.IsArray()) {
        const VarArray& items = value.Array();
        std::vector<T> out;
        out.reserve(items.size());
        for (std::size_t k = 0; k < items.size(); ++k)
            out.push_back(marshal_detail::ElementFromVar<T>(items[k], k));
        return out;
    }
    if (value.IsObject())
        if (auto* a = value.Object().As<HostArray<T>>())
            return a->items;
    marshal_detail::ThrowConvert(value, HostType<HostArray<T>>::Get().Name());
}

template <typename T>
struct Marshal<std::vector<T>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Array, .element = &Marshal<T>::PARAM};
    static std::vector<T> Read(rix_state* ctx, int i) { return GetArray<T>(ctx, i).value_or(std::vector<T>()); }
    static void Push(rix_state* ctx, const std::vector<T>& v)
    {
        pusharr(ctx);
        for (std::size_t k = 0; k < v.size(); ++k) {
            Marshal<T>::Push(ctx, v[k]);
            putfieldidx(ctx, -2, static_cast<std::int32_t>(k));
        }
    }
    static std::vector<T> FromVar(const VarValue& v) { return GetArray<T>(v).value_or(std::vector<T>()); }
    static VarValue ToVar(const std::vector<T>& v)
    {
        VarArray out;
        out.reserve(v.size());
        for (const T& x : v)
            out.push_back(Marshal<T>::ToVar(x));
        return VarValue(std::move(out));
    }
};

// An optional array: none stays none.
template <typename T>
struct Marshal<std::optional<std::vector<T>>> {
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Array, .element = &Marshal<T>::PARAM, .nullable = true};
    static std::optional<std::vector<T>> Read(rix_state* ctx, int i) { return GetArray<T>(ctx, i); }
    static void Push(rix_state* ctx, const std::optional<std::vector<T>>& v)
    {
        if (v)
            Marshal<std::vector<T>>::Push(ctx, *v);
        else
            pushnull(ctx);
    }
    static std::optional<std::vector<T>> FromVar(const VarValue& v) { return GetArray<T>(v); }
    static VarValue ToVar(const std::optional<std::vector<T>>& v)
    {
        return v ? Marshal<std::vector<T>>::ToVar(*v) : VarValue();
    }
};

} // namespace game

namespace game {

// A text parameter taken as a view: read as a string that lives for the call.
template <>
struct Marshal<std::string_view> {
    static constexpr ParamType PARAM = Marshal<std::string>::PARAM;
    static std::string Read(rix_state* ctx, int i) { return Marshal<std::string>::Read(ctx, i); }
    static std::string FromVar(const VarValue& v) { return Marshal<std::string>::FromVar(v); }
};

} // namespace game

namespace game {

// An engine object passed by reference (callback arguments): pushed as the bound object.
template <EngineClass T>
struct Marshal<T> {
    static constexpr ParamType PARAM = Marshal<stage::Ref<T>>::PARAM;
    static void Push(rix_state* ctx, const T& v)
    {
        RixScriptManager::PushObject(ctx, HostObject::From(stage::Ref<T>(const_cast<T*>(&v))));
    }
};

} // namespace game
