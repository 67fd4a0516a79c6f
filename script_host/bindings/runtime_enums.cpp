// The registrations of the enumerations of runtime_enums.h, all in module "Stage", made from the
// same lists as the C++ enumerations.
#include "script_host/bindings/runtime_enums.h"

namespace game {

#define RUNTIME_ENUM_VALUE(member, value) .Value(#member, E::member)
#define RUNTIME_ENUM_DEFINE(Name)                                                               \
    const EnumDef* Name##Enum()                                                                 \
    {                                                                                           \
        using E = Name;                                                                         \
        static const EnumDef def{"Stage", EnumBinding<E>("Stage", #Name) RUNTIME_ENUM_##Name(   \
                                              RUNTIME_ENUM_VALUE).Build()};                     \
        return &def;                                                                            \
    }
RUNTIME_ENUMS(RUNTIME_ENUM_DEFINE)
#undef RUNTIME_ENUM_DEFINE
#undef RUNTIME_ENUM_VALUE

} // namespace game
