#pragma once
// The registration list: every bound class and enumeration, in registration order, grouped by
// module. The script runner and the launcher call `RixRegister::Register` right after the engine
// instance is created; the declaration emitter walks the same list.
#include <vector>

#include "rix/rix.h"
#include "script_host/bind_class.h"
#include "script_host/bindings/dts_emitter.h"

namespace game {

class RixRegister {
public:
    // Registers everything between reg_start and reg_end. A class whose base cannot be found
    // raises HostError and nothing after it is registered.
    static void Register(rix_state* ctx);

    static const std::vector<const ClassDef*>& Classes();
    static const std::vector<const EnumDef*>& Enums();
};

} // namespace game
