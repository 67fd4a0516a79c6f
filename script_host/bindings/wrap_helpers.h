#pragma once
// Small adapters the wrapper tables share.
#include <memory>
#include <string>
#include <string_view>

#include "script_host/bind_class.h"
#include "script_host/bind_types.h"

namespace game {

// Type objects as parameters: none is a host failure.
using TypeArg = std::shared_ptr<stage::TypeInfo>;

inline const stage::TypeInfo& RequireType(const TypeArg& type)
{
    if (!type)
        throw HostError("ArgumentNullException: type is none");
    return *type;
}

// A type record as a parameter or result value.
inline TypeArg TypeArgOf(const stage::TypeInfo* type)
{
    return type ? TypeArg(const_cast<stage::TypeInfo*>(type), [](stage::TypeInfo*) {}) : TypeArg();
}

// Text of a number the way scripts print it.
inline std::string NumText(double v) { return marshal_detail::NumberText(v); }

} // namespace game
