// "Tween.TweenScale": local scale.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenScale;
using stage::Vector3;

const ClassDef& TweenScaleWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenScale>("Tween", "TweenScale")
            .Base("UITweener")
            .Field<&TweenScale::from>("from")
            .Field<&TweenScale::to>("to")
            .Property<&TweenScale::value, &TweenScale::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, Vector3 scale) { return TweenScale::Begin(go, duration, scale); }>("Begin")
            .Build();
    return def;
}

} // namespace game
