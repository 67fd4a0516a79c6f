// "Tween.TweenColor": the colour of a UI graphic, a sprite or the renderer's material.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenColor;
using stage::Color;

const ClassDef& TweenColorWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenColor>("Tween", "TweenColor")
            .Base("UITweener")
            .Field<&TweenColor::from>("from")
            .Field<&TweenColor::to>("to")
            .Property<[](TweenColor& t) { return t.value(); }, &TweenColor::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, Color c) { return TweenColor::Begin(go, duration, c); }>("Begin")
            .Build();
    return def;
}

} // namespace game
