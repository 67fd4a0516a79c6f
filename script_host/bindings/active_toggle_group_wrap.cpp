// "Stage.UI.ActiveToggleGroup": keeps at most one member toggle on and reports the index of the
// one switched on. Created attached to a scene object.
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"
#include "ui/active_toggle.h"

namespace game {

// Describes ActiveToggleGroup to the script host as one class table, built on the first call and
// shared by later ones. Script reads and writes go to the C++ members named in the template
// arguments, and the quoted text is the name scripts use.
const ClassDef& ActiveToggleGroupWrap::Def()
{
    using G = ActiveToggleGroup;
    // Assigning allowSwitchOff or Selected from a script goes through the setter, so
    // SetAllowSwitchOff and SetSelected run; onValueChanged is a plain field and is replaced
    // directly.
    static const ClassDef def = ClassBinding<G>("Stage.UI", "ActiveToggleGroup")
                                    .Base("Stage.UIBehaviour")
                                    .Field<&G::onValueChanged>("onValueChanged")
                                    .Property<&G::allowSwitchOff, &G::SetAllowSwitchOff>("allowSwitchOff")
                                    .Property<&G::Selected, &G::SetSelected>("Selected")
                                    .Method<&G::RegisterToggle>("RegisterToggle")
                                    .Method<&G::UnregisterToggle>("UnregisterToggle")
                                    .Method<&G::NotifyToggleOn>("NotifyToggleOn")
                                    .Method<&G::AnyTogglesOn>("AnyTogglesOn")
                                    .Method<&G::ActiveToggles>("ActiveToggles")
                                    .Method<&G::SetAllTogglesOff>("SetAllTogglesOff")
                                    .Method<&G::GetToggle>("GetToggle")
                                    .Method<&G::isValidIndex>("isValidIndex")
                                    .Method<&G::ValidateToggleIsInGroup>("ValidateToggleIsInGroup")
                                    .Build();
    // The static outlives the call, so callers may keep this reference.
    return def;
}

} // namespace game
