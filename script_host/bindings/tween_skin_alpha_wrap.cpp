// "Tween.TweenSkinAlpha": fades "_Alpha" of every skinned mesh under the object.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::TweenSkinAlpha;

const ClassDef& TweenSkinAlphaWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenSkinAlpha>("Tween", "TweenSkinAlpha")
            .Base("UITweener")
            .Field<&TweenSkinAlpha::from>("from")
            .Field<&TweenSkinAlpha::to>("to")
            .Property<[](TweenSkinAlpha& t) { return t.value(); }, &TweenSkinAlpha::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, float alpha) { return TweenSkinAlpha::Begin(go, duration, alpha); }>("Begin")
            .Build();
    return def;
}

} // namespace game
