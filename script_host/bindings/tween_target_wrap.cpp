// "Tween.TweenTarget": moves toward another object that may itself move.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenTarget;

const ClassDef& TweenTargetWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenTarget>("Tween", "TweenTarget")
            .Base("UITweener")
            .Field<&TweenTarget::from>("from")
            .Field<&TweenTarget::targetTrans>("targetTrans")
            .Field<&TweenTarget::worldSpace>("worldSpace")
            .Property<&TweenTarget::value, &TweenTarget::SetValue>("value")
            .Method<&TweenTarget::SetCurrentValueToStart>("SetCurrentValueToStart")
            .Method<&TweenTarget::SetCurrentValueToEnd>("SetCurrentValueToEnd")
            .Static<[](stage::Scenode* go, float duration, stage::Scenode* target) { return TweenTarget::Begin(go, duration, target); },
                    [](stage::Scenode* go, float duration, stage::Scenode* target, bool worldSpace) {
                        return TweenTarget::Begin(go, duration, target, worldSpace);
                    }>("Begin")
            .Build();
    return def;
}

} // namespace game
