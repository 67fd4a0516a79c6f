// "Tween.TweenImageFillAmount": the fill amount of a UI image.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::TweenImageFillAmount;

const ClassDef& TweenImageFillAmountWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenImageFillAmount>("Tween", "TweenImageFillAmount")
            .Base("UITweener")
            .Field<&TweenImageFillAmount::from>("from")
            .Field<&TweenImageFillAmount::to>("to")
            .Field<&TweenImageFillAmount::image>("image")
            .Property<[](TweenImageFillAmount& t) { return t.value(); }, &TweenImageFillAmount::SetValue>("value")
            .Method<&TweenImageFillAmount::SetCurrentValueToStart>("SetCurrentValueToStart")
            .Method<&TweenImageFillAmount::SetCurrentValueToEnd>("SetCurrentValueToEnd")
            .Static<[](stage::Scenode* go, float time, float v) { return TweenImageFillAmount::Begin(go, time, v); }>("Begin")
            .Build();
    return def;
}

} // namespace game
