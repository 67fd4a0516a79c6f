// "Tween.TweenAlpha": fades a canvas group, a UI graphic, a sprite or a skinned mesh's material.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::TweenAlpha;

const ClassDef& TweenAlphaWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenAlpha>("Tween", "TweenAlpha")
            .Base("UITweener")
            .Field<&TweenAlpha::from>("from")
            .Field<&TweenAlpha::to>("to")
            .Property<[](TweenAlpha& t) { return t.value(); }, &TweenAlpha::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, float alpha) { return TweenAlpha::Begin(go, duration, alpha); }>("Begin")
            .Build();
    return def;
}

} // namespace game
