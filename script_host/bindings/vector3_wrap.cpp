// "Stage.Vector3": the 3D vector, bound through its box; members work on the boxed value.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Vector2;
using stage::Vector3;

const ClassDef& Vector3Wrap::Def()
{
    static const ClassDef def =
        ClassBinding<Vector3>("Stage", "Vector3")
            .Ctor<CtorArgs<>, CtorArgs<float, float>, CtorArgs<float, float, float>>()
            .Field<&Vector3::x>("x")
            .Field<&Vector3::y>("y")
            .Field<&Vector3::z>("z")
            .Getter<&Vector3::magnitude>("magnitude")
            .Getter<&Vector3::sqrMagnitude>("sqrMagnitude")
            .Getter<&Vector3::normalized>("normalized")
            .Getter<&Vector3::zero>("zero")
            .Getter<&Vector3::one>("one")
            .Getter<&Vector3::up>("up")
            .Getter<&Vector3::down>("down")
            .Getter<&Vector3::left>("left")
            .Getter<&Vector3::right>("right")
            .Getter<&Vector3::forward>("forward")
            .Getter<&Vector3::back>("back")
            .Method<&Vector3::Normalize>("Normalize")
            .Method<[](Vector3& v, float x, float y, float z) { v = {x, y, z}; }>("Set")
            .Method<[](const Vector3& v) { return "(" + NumText(v.x) + ", " + NumText(v.y) + ", " + NumText(v.z) + ")"; }>(
                "ToString")
            .Static<&Vector3::Dot>("Dot")
            .Static<&Vector3::Cross>("Cross")
            .Static<&Vector3::Scale>("Scale")
            .Static<&Vector3::Distance>("Distance")
            .Static<&Vector3::Lerp>("Lerp")
            .Static<&Vector3::LerpUnclamped>("LerpUnclamped")
            .Static<&Vector3::Min>("Min")
            .Static<&Vector3::Max>("Max")
            .Static<&Vector3::MoveTowards>("MoveTowards")
            .Static<&Vector3::ClampMagnitude>("ClampMagnitude")
            .Static<&Vector3::Project>("Project")
            .Static<&Vector3::ProjectOnPlane>("ProjectOnPlane")
            .Static<&Vector3::Reflect>("Reflect")
            .Static<&Vector3::Angle>("Angle")
            .Static<&Vector3::SignedAngle>("SignedAngle")
            .Static<[](Vector3 a, Vector3 b) { return a + b; }>("op_Addition")
            .Static<[](Vector3 a, Vector3 b) { return a - b; }>("op_Subtraction")
            .Static<[](Vector3 a) { return -a; }>("op_UnaryNegation")
            .Static<[](Vector3 a, float s) { return a * s; }, [](float s, Vector3 a) { return s * a; }>("op_Multiply")
            .Static<[](Vector3 a, float s) { return a / s; }>("op_Division")
            .Static<[](Vector3 a, Vector3 b) { return a == b; }>("op_Equality")
            .Static<[](Vector3 a, Vector3 b) { return !(a == b); }>("op_Inequality")
            .Static<[](Vector2 v) { return Vector3::FromVector2(v); }, [](Vector3 v) { return v.xy(); }>("op_Implicit")
            .Build();
    return def;
}

} // namespace game
