// "Stage.Quaternion": rotations, bound through its box.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Quaternion;
using stage::Vector3;

const ClassDef& QuaternionWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Quaternion>("Stage", "Quaternion")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float, float>>()
            .Field<&Quaternion::x>("x")
            .Field<&Quaternion::y>("y")
            .Field<&Quaternion::z>("z")
            .Field<&Quaternion::w>("w")
            .Getter<&Quaternion::identity>("identity")
            .Getter<&Quaternion::normalized>("normalized")
            .Getter<&Quaternion::eulerAngles>("eulerAngles")
            .Method<&Quaternion::Normalize>("Normalize")
            .Method<[](Quaternion& q, float x, float y, float z, float w) { q = {x, y, z, w}; }>("Set")
            .Static<&Quaternion::Dot>("Dot")
            .Static<&Quaternion::Inverse>("Inverse")
            .Static<&Quaternion::AngleAxis>("AngleAxis")
            .Static<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler),
                    static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>("Euler")
            .Static<[](Vector3 forward) { return Quaternion::LookRotation(forward); }, &Quaternion::LookRotation>(
                "LookRotation")
            .Static<&Quaternion::FromToRotation>("FromToRotation")
            .Static<&Quaternion::Angle>("Angle")
            .Static<&Quaternion::Slerp>("Slerp")
            .Static<&Quaternion::SlerpUnclamped>("SlerpUnclamped")
            .Static<&Quaternion::Lerp>("Lerp")
            .Static<&Quaternion::RotateTowards>("RotateTowards")
            .Static<[](Quaternion a, Quaternion b) { return a * b; }, [](Quaternion q, Vector3 v) { return q * v; }>(
                "op_Multiply")
            .Static<[](Quaternion a, Quaternion b) { return a == b; }>("op_Equality")
            .Static<[](Quaternion a, Quaternion b) { return !(a == b); }>("op_Inequality")
            .Build();
    return def;
}

} // namespace game
