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
                .Args()
                .Args("x", "y", "z", "w")
            .Field<&Quaternion::x>("x")
            .Field<&Quaternion::y>("y")
            .Field<&Quaternion::z>("z")
            .Field<&Quaternion::w>("w")
            .Getter<&Quaternion::identity>("identity")
            .Getter<&Quaternion::normalized>("normalized")
            .Getter<&Quaternion::eulerAngles>("eulerAngles")
                .Doc("Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.")
            .Method<&Quaternion::Normalize>("Normalize")
            .Method<[](Quaternion& q, float x, float y, float z, float w) { q = {x, y, z, w}; }>("Set")
                .Args("x", "y", "z", "w")
            .Static<&Quaternion::Dot>("Dot")
                .Args("a", "b")
            .Static<&Quaternion::Inverse>("Inverse")
                .Args("q")
                .Doc("The inverse rotation (the conjugate, for unit quaternions).")
            .Static<&Quaternion::AngleAxis>("AngleAxis")
                .Args("degrees", "axis")
                .Doc("Rotation of `degrees` about `axis`.")
            .Static<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler),
                    static_cast<Quaternion (*)(Vector3)>(&Quaternion::Euler)>("Euler")
                            .Args("xDeg", "yDeg", "zDeg")
                            .Args("degrees")
                            .Doc("Rotation by Euler angles in degrees.")
            .Static<[](Vector3 forward) { return Quaternion::LookRotation(forward); }, &Quaternion::LookRotation>(
                "LookRotation")
                        .Args("forward")
                        .Args("forward", "up")
                        .Doc("Rotation that turns +Z to `forward` with +Y as close to `up` as possible.")
            .Static<&Quaternion::FromToRotation>("FromToRotation")
                .Args("from", "to")
                .Doc("Rotation from one direction to another along the shortest arc.")
            .Static<&Quaternion::Angle>("Angle")
                .Args("a", "b")
                .Doc("Unsigned angle in degrees between two rotations.")
            .Static<&Quaternion::Slerp>("Slerp")
                .Args("a", "b", "t")
            .Static<&Quaternion::SlerpUnclamped>("SlerpUnclamped")
                .Args("a", "b", "t")
            .Static<&Quaternion::Lerp>("Lerp")
                .Args("a", "b", "t")
            .Static<&Quaternion::RotateTowards>("RotateTowards")
                .Args("from", "to", "maxDegrees")
            .Static<[](Quaternion a, Quaternion b) { return a * b; }, [](Quaternion q, Vector3 v) { return q * v; }>(
                "op_Multiply")
                        .Args("a", "b")
                        .Args("q", "v")
            .Static<[](Quaternion a, Quaternion b) { return a == b; }>("op_Equality")
                .Args("a", "b")
            .Static<[](Quaternion a, Quaternion b) { return !(a == b); }>("op_Inequality")
                .Args("a", "b")
            .Build();
    return def;
}

} // namespace game
