// The binding table of "Stage.GameBehaviour".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/behaviour.h"

namespace game {

using stage::Behaviour;
using stage::GameBehaviour;

// Binds the delayed and repeated calls of named functions, with lambdas adapting the arguments.
// CancelInvoke and IsInvoking have two forms under one script name, told apart by whether a name
// is given.
const ClassDef& GameBehaviourWrap::Def()
{
    static const ClassDef def =
        ClassBinding<GameBehaviour>("Stage", "GameBehaviour")
            .Base("Behaviour")
            .Method<[](GameBehaviour& b, std::string_view name, float delay) { return b.Invoke(name, delay); }>("Invoke")
                .Args("name", "delay")
            .Method<[](GameBehaviour& b, std::string_view name, float delay, float rate) {
                // The name is a view that does not own its characters, so code that keeps it
                // beyond this call needs its own copy.
                return b.InvokeRepeating(name, delay, rate);
            }>("InvokeRepeating")
                    .Args("name", "delay", "rate")
            .Method<[](GameBehaviour& b) { b.CancelInvoke(); }, [](GameBehaviour& b, std::string_view name) {
                // Neither CancelInvoke form returns a value, whereas both IsInvoking forms hand
                // their answer back to the script.
                b.CancelInvoke(name);
            }>("CancelInvoke")
                    .Args()
                    .Args("name")
            .Method<[](const GameBehaviour& b) { return b.IsInvoking(); },
                    [](const GameBehaviour& b, std::string_view name) { return b.IsInvoking(name); }>("IsInvoking")
                            .Args()
                            .Args("name")
            .Method<&GameBehaviour::StopAllRoutines>("StopAllCoroutines")
            .Build();
    return def;
}

} // namespace game
