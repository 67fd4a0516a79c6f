#pragma once
// Value marshalling between host code and scripts, the host-type <-> script-class maps, and class
// and enumeration registration.
//
// Readers take the value at a stack index. Numeric readers need a number (else a script error);
// the integer conversions truncate toward zero and saturate (NaN gives 0), and the narrow ones
// keep the low bits of the 32-bit result. `GetString` and `GetObject` never fail.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rix/rix.h"
#include "script_host/agent.h"
#include "script_host/bind.h"
#include "script_host/bind_script_error.h"
#include "script_host/bind_value.h"

namespace game {

struct RixField {
    std::string name;
    rix_cfunction getter = nullptr;
    rix_cfunction setter = nullptr;
};

struct RixMethod {
    std::string name;
    rix_cfunction method = nullptr;
};

// An enumeration as registered: its short name and its fields in declaration order.
struct RixEnum {
    std::string name;
    const stage::TypeInfo* type = nullptr;
    std::vector<std::pair<std::string, std::int32_t>> fields;
};

namespace convert {

// Truncation toward zero with saturation; NaN gives 0.
template <typename I>
I Saturate(double v) noexcept
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (v <= lo)
        return std::numeric_limits<I>::min();
    if (v >= hi)
        return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

} // namespace convert

class RixScriptManager {
public:
    // ---- Pushing: each leaves exactly one value on top. -----------------------------------------
    static void Push(rix_state* ctx, const std::string& v) { pushlstr(ctx, v.data(), v.size()); }
    static void Push(rix_state* ctx, const char* v) { pushstr(ctx, v); }
    static void Push(rix_state* ctx, const std::optional<std::string>& v)
    {
        if (v)
            Push(ctx, *v);
        else
            pushnull(ctx);
    }
    static void Push(rix_state* ctx, bool v) { pushbool(ctx, v ? 1 : 0); }
    static void Push(rix_state* ctx, std::int32_t v) { pushint(ctx, v); }
    static void Push(rix_state* ctx, char16_t v) { pushint(ctx, static_cast<std::int32_t>(v)); }
    static void Push(rix_state* ctx, double v) { pushnum(ctx, v); }

    // The bound object, typed by the script class of its run-time type, or of its nearest
    // registered base when that type has no script class (an engine-internal subclass such as a
    // scene load operation comes out as the bound operation class, not as a class-less object).
    static void PushObject(rix_state* ctx, const HostObject& obj)
    {
        const char* name = nullptr;
        if (!obj.Empty())
            for (const stage::TypeInfo* t = obj.Type(); t != nullptr && name == nullptr; t = t->Base())
                name = GetRixTypeName(t);
        Bind::PushCsObject(ctx, obj, name);
    }
    // By run-time kind: none, boolean, number, string, array, bound object.
    static void PushVarObject(rix_state* ctx, const VarValue& value);
    static void PushArray(rix_state* ctx, const VarArray& values);

    template <typename T>
    static void PushAgent(rix_state* ctx, T value)
    {
        PushObject(ctx, HostObject::From(std::make_shared<Agent<T>>(std::move(value))));
    }

    // ---- Reading ---------------------------------------------------------------------------------
    static std::optional<std::string> GetString(rix_state* ctx, int i)
    {
        if (!isstr(ctx, i))
            return std::nullopt;
        size_t len = 0;
        const char* text = reqlstr(ctx, i, &len);
        return std::string(text, len);
    }
    // A value of another kind is a script error (ScriptError), inside a script call or not. The kind is checked here, not left to the library, so that the wrapper stubs can name the
    // argument that failed.
    static bool GetBoolean(rix_state* ctx, int i)
    {
        if (gettype(ctx, i) != RIX_TYPE_BOOL)
            throw ScriptError(KindError("boolean", ctx, i));
        return reqbool(ctx, i) != 0;
    }
    static double GetDouble(rix_state* ctx, int i)
    {
        if (!isnum(ctx, i))
            throw ScriptError(KindError("number", ctx, i));
        return reqnum(ctx, i);
    }
    static std::int32_t GetInt(rix_state* ctx, int i) { return convert::Saturate<std::int32_t>(GetDouble(ctx, i)); }
    static char16_t GetChar(rix_state* ctx, int i) { return static_cast<char16_t>(GetInt(ctx, i) & 0xFFFF); }
    static std::int8_t GetSByte(rix_state* ctx, int i) { return static_cast<std::int8_t>(GetInt(ctx, i) & 0xFF); }
    static std::uint8_t GetByte(rix_state* ctx, int i) { return static_cast<std::uint8_t>(GetInt(ctx, i) & 0xFF); }
    static std::int16_t GetShort(rix_state* ctx, int i) { return static_cast<std::int16_t>(GetInt(ctx, i) & 0xFFFF); }
    static std::uint16_t GetUShort(rix_state* ctx, int i) { return static_cast<std::uint16_t>(GetInt(ctx, i) & 0xFFFF); }
    static std::uint32_t GetUInt(rix_state* ctx, int i) { return convert::Saturate<std::uint32_t>(GetDouble(ctx, i)); }
    static std::int64_t GetLong(rix_state* ctx, int i) { return convert::Saturate<std::int64_t>(GetDouble(ctx, i)); }
    static std::uint64_t GetULong(rix_state* ctx, int i) { return convert::Saturate<std::uint64_t>(GetDouble(ctx, i)); }
    static float GetSingle(rix_state* ctx, int i) { return static_cast<float>(GetDouble(ctx, i)); }

    // The bound host object, or nullptr.
    static const HostObject* GetObject(rix_state* ctx, int i) { return Bind::RequireCsObject(ctx, i); }

    // The bound object, which must be an Agent<T>.
    template <typename T>
    static Agent<T>& GetAgent(rix_state* ctx, int i)
    {
        const HostObject* obj = GetObject(ctx, i);
        Agent<T>* agent = obj ? obj->As<Agent<T>>() : nullptr;
        if (agent == nullptr)
            throw HostError(CastError(obj, HostType<Agent<T>>::Get()));
        return *agent;
    }
    template <typename T>
    static std::shared_ptr<Agent<T>> GetAgent(T value)
    {
        return std::make_shared<Agent<T>>(std::move(value));
    }

    // ---- Types -----------------------------------------------------------------------------------
    // Whether a generic reading fits a host parameter type.
    static bool Compare(const VarValue& value, const ParamType& paramType);

    // The script class's full name ("Game.Timer") of a host type, or nullptr.
    static const char* GetRixTypeName(const stage::TypeInfo* type)
    {
        auto& map = CsToTsList();
        auto it = map.find(type);
        return it == map.end() ? nullptr : it->second.c_str();
    }
    static std::optional<std::string> GetRixType(const stage::TypeInfo* type)
    {
        const char* name = GetRixTypeName(type);
        return name ? std::optional<std::string>(name) : std::nullopt;
    }
    // The host type of a script class's full name, or nullptr.
    static const stage::TypeInfo* GetCsType(std::string_view name);

    // ---- Registration ----------------------------------------------------------------------------
    // Registers one class in the open module. Raises HostError when the base class is unknown.
    static void RegisteClass(rix_state* ctx, const std::string& moduleName, const std::string& className,
                             const stage::TypeInfo& type, const std::string& baseClassName, rix_cfunction ctor,
                             const std::vector<RixField>& fields, const std::vector<RixMethod>& methods,
                             const std::vector<RixMethod>& staticMethods);
    static void RegisteEnum(rix_state* ctx, const RixEnum& type);
    // Registers every bound class and enumeration (the list lives with the wrappers).
    static void Register(rix_state* ctx);
    // Empties both type maps.
    static void Destroy();

    // Messages shared by the readers.
    static std::string KindError(const char* wanted, rix_state* ctx, int i);
    static std::string CastError(const HostObject* obj, const stage::TypeInfo& wanted);

private:
    static std::unordered_map<const stage::TypeInfo*, std::string>& CsToTsList();
    static std::unordered_map<std::string, const stage::TypeInfo*>&
    TsToCsList();
};

} // namespace game
