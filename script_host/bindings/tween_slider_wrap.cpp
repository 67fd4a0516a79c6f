// "Tween.TweenSlider": the value of a UI slider.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::TweenSlider;

const ClassDef& TweenSliderWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenSlider>("Tween", "TweenSlider")
            .Base("UITweener")
            .Field<&TweenSlider::from>("from")
            .Field<&TweenSlider::to>("to")
            .Property<[](TweenSlider& t) { return t.value(); }, &TweenSlider::SetValue>("value")
            .Static<[](stage::Scenode* go, float time, float fromValue, float endValue) {
                return TweenSlider::Begin(go, time, fromValue, endValue);
            }>("Begin")
            .Build();
    return def;
}

} // namespace game
