// The binding table of "Stage.Behaviour".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/behaviour.h"

namespace game {

using stage::Behaviour;
using stage::GameBehaviour;

// Builds the table for components that can be switched on and off, once on first use. Writing
// enabled runs SetEnabled, whereas isActiveAndEnabled can only be read, as it also depends on the
// scene object.
const ClassDef& BehaviourWrap::Def()
{
    static const ClassDef def = ClassBinding<Behaviour>("Stage", "Behaviour")
                                    .Base("Component")
                                    .Property<&Behaviour::enabled, &Behaviour::SetEnabled>("enabled")
                                    .Getter<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled")
                                        .Doc("Enabled and on an object active in the hierarchy.")
                                    .Build();
    return def;
}

} // namespace game
