#pragma once
// The key code enumeration's table (key_code_enum.cpp).
#include "script_host/bindings/dts_emitter.h"
#include "stage/input.h"

BIND_HOST_TYPE(stage::KeyCode, "KeyCode", nullptr)

namespace game {

const EnumDef* KeyCodeEnum();

} // namespace game
