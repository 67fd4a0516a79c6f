// "Tween.TweenPosition": world or local position.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenPosition;
using stage::Vector3;

const ClassDef& TweenPositionWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenPosition>("Tween", "TweenPosition")
            .Base("UITweener")
            .Field<&TweenPosition::from>("from")
            .Field<&TweenPosition::to>("to")
            .Field<&TweenPosition::worldSpace>("worldSpace")
            .Property<&TweenPosition::value, &TweenPosition::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, Vector3 pos) { return TweenPosition::Begin(go, duration, pos); },
                    [](stage::Scenode* go, float duration, Vector3 pos, bool worldSpace) {
                        return TweenPosition::Begin(go, duration, pos, worldSpace);
                    }>("Begin")
            .Build();
    return def;
}

} // namespace game
