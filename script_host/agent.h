#pragma once
// A reference box around one value of a value type (vectors, colours, numbers...). Scripts hold
// value types only through boxes: the box is a bound host object, and the members of a wrapped
// value type read and write `target` in place. Each instantiation has its own type record, named
// after the boxed type ("Agent<Vector2>").
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "script_host/bind_value.h"

namespace game {

// The script-facing short name of a boxed value type; specialised next to each struct's wrapper
// traits (see bind_types.h).
template <typename T>
struct AgentName;

// Boxes of numbers and booleans (host arrays of them, values read generically).
template <typename T>
    requires std::is_arithmetic_v<T>
struct AgentName<T> {
    static constexpr const char* VALUE = std::is_same_v<T, bool>       ? "Boolean"
                                         : std::is_same_v<T, char16_t> ? "Char"
                                         : std::is_floating_point_v<T> ? (sizeof(T) == 4 ? "Single" : "Double")
                                         : std::is_signed_v<T>
                                             ? (sizeof(T) == 1 ? "SByte" : sizeof(T) == 2 ? "Int16" : sizeof(T) == 4 ? "Int32" : "Int64")
                                             : (sizeof(T) == 1 ? "Byte" : sizeof(T) == 2 ? "UInt16" : sizeof(T) == 4 ? "UInt32" : "UInt64");
};

template <typename T>
class Agent {
public:
    Agent() = default;
    explicit Agent(T value) : target(std::move(value)) {}

    T target{};

    static const stage::TypeInfo& StaticType()
    {
        static const std::string name = std::string("Agent<") + AgentName<T>::VALUE + ">";
        static const stage::TypeInfo info{name.c_str(), nullptr};
        return info;
    }

    // The text form is that of the boxed value.
    std::string ToString() const
    {
        if constexpr (requires(std::ostream& os, const T& t) { os << t; }) {
            std::ostringstream os;
            os << target;
            return os.str();
        } else {
            return AgentName<T>::VALUE;
        }
    }
};

template <typename T>
struct HostType<Agent<T>> {
    static const stage::TypeInfo& Get() { return Agent<T>::StaticType(); }
};

} // namespace game
