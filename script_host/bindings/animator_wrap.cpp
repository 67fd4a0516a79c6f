// "Stage.Animator": which state each layer of a character's state machine plays.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/anim/animator.h"

namespace game {

using stage::Animator;

// Builds the Animator table on the first call: a speed field, a layer count that scripts can read
// but not set, and Play in three forms.
const ClassDef& AnimatorWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Animator>("Stage", "Animator")
            .Base("Behaviour")
            .Ctor<CtorArgs<>>()
            .Field<&Animator::speed>("speed")
            .Doc("Multiplies the time the states advance by.")
            .Getter<&Animator::layerCount>("layerCount")
            .Method<[](Animator& a, const std::string& state) { a.Play(state); },
                    [](Animator& a, const std::string& state, std::int32_t layer) { a.Play(state, layer); },
                    [](Animator& a, const std::string& state, std::int32_t layer, float normalizedTime) {
                        // Each form passes on just the arguments the script gave, so
                        // Animator::Play itself supplies the missing layer and time. The longest
                        // form takes state, layer, time in that order; a time cannot be given
                        // without a layer.
                        a.Play(state, layer, normalizedTime);
                    }>("Play")
            .Doc("Starts the state on the layer (0 unless given) at the normalized time (0 unless given).")
            .Build();
    return def;
}

} // namespace game
