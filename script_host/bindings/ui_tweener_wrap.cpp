// "Tween.UITweener": the base of the tweens (clock, factor, style, easing, finish notification).
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::UITweener;

const ClassDef& UITweenerWrap::Def()
{
    static const ClassDef def =
        ClassBinding<UITweener>("Tween", "UITweener")
            .Base("Stage.GameBehaviour")
            .Getter<[]() -> UITweener* { return UITweener::current; }>("current")
            .Field<&UITweener::method>("method")
            .Field<&UITweener::style>("style")
            .Field<&UITweener::delay>("delay")
            .Field<&UITweener::duration>("duration")
            .Field<&UITweener::onFinished>("onFinished")
            .Field<&UITweener::eventReceiver>("eventReceiver")
            .Field<&UITweener::callWhenFinished>("callWhenFinished")
            .Field<&UITweener::timeScaled>("timeScaled")
            .Getter<[](UITweener& t) { return t.amountPerDelta(); }>("amountPerDelta")
            .Property<&UITweener::tweenFactor, &UITweener::SetTweenFactor>("tweenFactor")
            .Getter<[](UITweener& t) { return t.direction(); }>("direction")
            .Method<&UITweener::Sample>("Sample")
            .Method<&UITweener::PlayForward>("PlayForward")
            .Method<&UITweener::PlayReverse>("PlayReverse")
            .Method<[](UITweener& t) { t.Play(); }, [](UITweener& t, bool forward) { t.Play(forward); }>("Play")
            .Method<&UITweener::ResetToBeginning>("ResetToBeginning")
            .Method<&UITweener::Toggle>("Toggle")
            .Method<&UITweener::SetStartToCurrentValue>("SetStartToCurrentValue")
            .Method<&UITweener::SetEndToCurrentValue>("SetEndToCurrentValue")
            .Build();
    return def;
}

} // namespace game
