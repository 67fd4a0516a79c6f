// "Stage.Vector4": the 4D vector, bound through its box.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Vector3;
using stage::Vector4;

const ClassDef& Vector4Wrap::Def()
{
    static const ClassDef def =
        ClassBinding<Vector4>("Stage", "Vector4")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float, float>>()
            .Field<&Vector4::x>("x")
            .Field<&Vector4::y>("y")
            .Field<&Vector4::z>("z")
            .Field<&Vector4::w>("w")
            .Getter<&Vector4::magnitude>("magnitude")
            .Getter<&Vector4::sqrMagnitude>("sqrMagnitude")
            .Getter<&Vector4::normalized>("normalized")
            .Getter<&Vector4::zero>("zero")
            .Getter<&Vector4::one>("one")
            .Method<&Vector4::Normalize>("Normalize")
            .Method<[](Vector4& v, float x, float y, float z, float w) { v = {x, y, z, w}; }>("Set")
            .Static<&Vector4::Dot>("Dot")
            .Static<&Vector4::Distance>("Distance")
            .Static<&Vector4::Lerp>("Lerp")
            .Static<&Vector4::Scale>("Scale")
            .Static<[](Vector4 a, Vector4 b) { return a + b; }>("op_Addition")
            .Static<[](Vector4 a, Vector4 b) { return a - b; }>("op_Subtraction")
            .Static<[](Vector4 a) { return -a; }>("op_UnaryNegation")
            .Static<[](Vector4 a, float s) { return a * s; }, [](float s, Vector4 a) { return s * a; }>("op_Multiply")
            .Static<[](Vector4 a, float s) { return a / s; }>("op_Division")
            .Static<[](Vector4 a, Vector4 b) { return a == b; }>("op_Equality")
            .Static<[](Vector4 a, Vector4 b) { return !(a == b); }>("op_Inequality")
            .Static<[](Vector3 v) { return Vector4::FromVector3(v); }, [](Vector4 v) { return v.xyz(); }>("op_Implicit")
            .Build();
    return def;
}

} // namespace game
