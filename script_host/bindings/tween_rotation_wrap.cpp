// "Tween.TweenRotation": local rotation, by Euler angles or spherical interpolation.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenRotation;
using stage::Quaternion;
using stage::Vector3;

const ClassDef& TweenRotationWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenRotation>("Tween", "TweenRotation")
            .Base("UITweener")
            .Field<&TweenRotation::from>("from")
            .Field<&TweenRotation::to>("to")
            .Field<&TweenRotation::quaternionLerp>("quaternionLerp")
            .Property<&TweenRotation::value, &TweenRotation::SetValue>("value")
            .Static<[](stage::Scenode* go, float duration, Quaternion rot) { return TweenRotation::Begin(go, duration, rot); },
                    [](stage::Scenode* go, float duration, Vector3 euler) { return TweenRotation::Begin(go, duration, euler); }>("Begin")
            .Build();
    return def;
}

} // namespace game
