#pragma once
// The values that cross between host code and scripts, as the binding layer sees them.
//
// `HostObject` is the type-erased handle on a host object held by the binding tables: its address
// (the identity scripts see), its exact run-time type record and one owning reference. Engine and
// host classes derived from `stage::Object` keep their intrusive count; other host classes (the
// byte buffer, value boxes) are owned through a shared pointer.
//
// `VarValue` is what the generic reader produces from any script value: none, a boolean, a number
// (double), a string, an array of values, or a bound host object.
//
// `ParamType` describes a host parameter type for overload choice (`RixScriptManager::Compare`) and
// for the TypeScript declarations.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "stage/object.h"
#include "util/host_error.h"

namespace game {

// The type record of a bound host class. Classes derived from `stage::Object` use their own;
// others are given one with BIND_HOST_TYPE (in one header, next to the class's wrapper traits).
template <typename T, typename = void>
struct HostType; // no record: the type cannot be bound

template <typename T>
struct HostType<T, std::enable_if_t<std::is_base_of_v<stage::Object, T>>> {
    static const stage::TypeInfo& Get() { return T::StaticType(); }
};

#define BIND_HOST_TYPE(Class, Name, BaseRecord)                                                  \
    template <>                                                                                  \
    struct game::HostType<Class> {                                                               \
        static const ::stage::TypeInfo& Get()                                                    \
        {                                                                                        \
            static const ::stage::TypeInfo info{Name, BaseRecord};                               \
            return info;                                                                         \
        }                                                                                        \
    };

template <typename T>
inline constexpr bool IS_ENGINE_OBJECT = std::is_base_of_v<stage::Object, T>;

class HostObject {
public:
    HostObject() = default;

    // Engine object: holds one intrusive reference; the exact type is the object's own.
    template <typename T>
        requires IS_ENGINE_OBJECT<T>
    static HostObject From(const stage::Ref<T>& obj)
    {
        HostObject h;
        if (obj.Get() == nullptr)
            return h;
        stage::Object* base = obj.Get();
        h.address = base;
        h.type = &base->GetType();
        h.engine = true;
        base->AddRef();
        h.keep = std::shared_ptr<void>(base, [](void* p) { static_cast<stage::Object*>(p)->Release(); });
        return h;
    }

    // Other host class: shares ownership; the exact type is the static one.
    template <typename T>
        requires(!IS_ENGINE_OBJECT<T>)
    static HostObject From(std::shared_ptr<T> obj)
    {
        HostObject h;
        if (!obj)
            return h;
        h.address = const_cast<void*>(static_cast<const void*>(obj.get()));
        h.type = &HostType<std::remove_cv_t<T>>::Get();
        h.keep = std::move(obj);
        return h;
    }

    // The object's address: the identity the binding tables key on.
    const void* Address() const noexcept { return address; }
    const stage::TypeInfo* Type() const noexcept { return type; }
    bool IsEngineObject() const noexcept { return engine; }
    bool Empty() const noexcept { return address == nullptr; }

    // None: no object, or an engine object destroyed on the engine side.
    bool IsNone() const noexcept
    {
        return address == nullptr || (engine && static_cast<const stage::Object*>(address)->IsDestroyed());
    }

    bool IsA(const stage::TypeInfo& t) const noexcept { return type != nullptr && type->IsA(t); }

    // The object as a T, or nullptr when it is not one.
    template <typename T>
    T* As() const noexcept
    {
        if (type == nullptr || !type->IsA(HostType<std::remove_cv_t<T>>::Get()))
            return nullptr;
        if constexpr (IS_ENGINE_OBJECT<T>)
            return static_cast<T*>(static_cast<stage::Object*>(const_cast<void*>(address)));
        else
            return static_cast<T*>(const_cast<void*>(address));
    }

    // Ownership handles of the typed object (empty when it is not a T).
    template <typename T>
        requires IS_ENGINE_OBJECT<T>
    stage::Ref<T> AsRef() const
    {
        return stage::Ref<T>(As<T>());
    }
    template <typename T>
        requires(!IS_ENGINE_OBJECT<T>)
    std::shared_ptr<T> AsShared() const
    {
        T* p = As<T>();
        return p ? std::shared_ptr<T>(keep, p) : nullptr;
    }

    friend bool operator==(const HostObject& a, const HostObject& b) noexcept { return a.address == b.address; }

private:
    void* address = nullptr;
    const stage::TypeInfo* type = nullptr;
    bool engine = false;
    std::shared_ptr<void> keep;
};

struct VarValue;
using VarArray = std::vector<VarValue>;

struct VarValue {
    std::variant<std::monostate, bool, double, std::string, VarArray, HostObject> v;

    VarValue() = default;
    VarValue(bool b) : v(b) {}
    VarValue(double d) : v(d) {}
    VarValue(std::string s) : v(std::move(s)) {}
    VarValue(const char* s) : v(std::string(s)) {}
    VarValue(VarArray a) : v(std::move(a)) {}
    VarValue(HostObject h)
    {
        if (!h.Empty())
            v = std::move(h);
    }

    bool IsNone() const noexcept { return std::holds_alternative<std::monostate>(v); }
    bool IsBool() const noexcept { return std::holds_alternative<bool>(v); }
    bool IsNumber() const noexcept { return std::holds_alternative<double>(v); }
    bool IsString() const noexcept { return std::holds_alternative<std::string>(v); }
    bool IsArray() const noexcept { return std::holds_alternative<VarArray>(v); }
    bool IsObject() const noexcept { return std::holds_alternative<HostObject>(v); }

    bool Bool() const { return std::get<bool>(v); }
    double Number() const { return std::get<double>(v); }
    const std::string& String() const { return std::get<std::string>(v); }
    const VarArray& Array() const { return std::get<VarArray>(v); }
    const HostObject& Object() const { return std::get<HostObject>(v); }
};

// A host parameter type, as overload choice and the declarations see it.
struct ParamType {
    enum class Kind : std::uint8_t {
        Void,     // results only: no value
        Bool,     // boolean
        Number,   // every integer width, float, double, 16-bit character
        Enum,     // an enumeration (crosses as a 32-bit integer)
        String,   // text (a class type: none fits it)
        Struct,   // a value type boxed in Agent<T>; `type` is the box's record
        Class,    // a bound host class; `type` is its record
        Delegate, // a host callback; `signature` holds its parameter list
        Array,    // a host array; `element` is its element type
        Any,      // any value (the generic object parameter)
    };
    Kind kind = Kind::Void;
    const stage::TypeInfo& (*type)() = nullptr;
    const ParamType* element = nullptr;
    // Delegates: parameters and result, for the declarations.
    const ParamType* const* signature = nullptr;
    int signatureCount = 0;
    const ParamType* result = nullptr;
    // Numbers: the TypeScript-facing name of the host type ("number" for all of them).
    const char* hostName = "";
    // The value may be none (optional results): the declarations add "| null".
    bool nullable = false;

    // True for class types, which none (and a script function or unbound object) fits.
    bool IsClass() const noexcept
    {
        return kind == Kind::String || kind == Kind::Class || kind == Kind::Delegate ||
               kind == Kind::Array || kind == Kind::Any;
    }
};

} // namespace game
