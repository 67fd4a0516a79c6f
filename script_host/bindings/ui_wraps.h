#pragma once
// The wrapper classes of the engine's controls and the game's UI widgets and input components:
// the controls and toggles (module "Stage.UI") and the pointer listeners, input listener and joystick (module "Game"), each with
// its table in its own <class>_wrap.cpp.
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

BIND_DECLARE_WRAP(Selectable)
BIND_DECLARE_WRAP(Slider)
BIND_DECLARE_WRAP(ScrollRect)
BIND_DECLARE_WRAP(Scrollbar)
BIND_DECLARE_WRAP(Dropdown)
BIND_DECLARE_WRAP(InputField)
BIND_DECLARE_WRAP(LayoutElement)
BIND_DECLARE_WRAP(ActiveToggle)
BIND_DECLARE_WRAP(ActiveToggleGroup)
BIND_DECLARE_WRAP(UIDragListener)
BIND_DECLARE_WRAP(UITouchListener)
BIND_DECLARE_WRAP(InputListener)
BIND_DECLARE_WRAP(JoystickListener)
BIND_DECLARE_WRAP(UIPointerDownListener)
BIND_DECLARE_WRAP(UIPointerUpListener)
BIND_DECLARE_WRAP(UIPointerExitListener)

} // namespace game
