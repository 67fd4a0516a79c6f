// "Stage.Vector4": the 4D vector, bound through its box.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Vector3;
using stage::Vector4;

// Construction offers no partial form: a script gives no components or all four, and Set likewise
// takes four and replaces the whole boxed value. The table is smaller than those of Vector2 and
// Vector3; Min, Max, MoveTowards, the angle functions and ToString have no entry here, so calling
// them on this class needs a new entry first.
const ClassDef& Vector4Wrap::Def()
{
    // op_Implicit links this class with Vector3 only: FromVector3 goes up and xyz() comes back
    // without w. A Vector2 therefore has no direct conversion in this table. op_Division is bound
    // only as vector by number, whereas op_Multiply accepts the number on either side.
    static const ClassDef def =
        ClassBinding<Vector4>("Stage", "Vector4")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float, float>>()
                .Args()
                .Args("x", "y", "z", "w")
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
                .Args("x", "y", "z", "w")
            .Static<&Vector4::Dot>("Dot")
                .Args("a", "b")
            .Static<&Vector4::Distance>("Distance")
                .Args("a", "b")
            .Static<&Vector4::Lerp>("Lerp")
                .Args("a", "b", "t")
            .Static<&Vector4::Scale>("Scale")
                .Args("a", "b")
            .Static<[](Vector4 a, Vector4 b) { return a + b; }>("op_Addition")
                .Args("a", "b")
            .Static<[](Vector4 a, Vector4 b) { return a - b; }>("op_Subtraction")
                .Args("a", "b")
            .Static<[](Vector4 a) { return -a; }>("op_UnaryNegation")
                .Args("a")
            .Static<[](Vector4 a, float s) { return a * s; }, [](float s, Vector4 a) { return s * a; }>("op_Multiply")
                .Args("a", "s")
                .Args("s", "a")
            .Static<[](Vector4 a, float s) { return a / s; }>("op_Division")
                .Args("a", "s")
            .Static<[](Vector4 a, Vector4 b) { return a == b; }>("op_Equality")
                .Args("a", "b")
            .Static<[](Vector4 a, Vector4 b) { return !(a == b); }>("op_Inequality")
                .Args("a", "b")
            .Static<[](Vector3 v) { return Vector4::FromVector3(v); }, [](Vector4 v) { return v.xyz(); }>("op_Implicit")
                .Args("v")
                .Args("v")
            .Build();
    return def;
}

} // namespace game
