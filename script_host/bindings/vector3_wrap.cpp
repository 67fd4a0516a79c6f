// "Stage.Vector3": the 3D vector, bound through its box; members work on the boxed value.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Vector2;
using stage::Vector3;

// Scripts can build a vector from nothing, from x and y, or from all three components, while Set
// takes only the full triple and replaces the whole boxed value in one assignment, so no component
// keeps its old value. Normalize is bound as a method on the box and `normalized` as a getter.
// Unlike the Vector2 table, this one has no Equals and no get_Item or set_Item, so scripts compare
// through op_Equality and reach components by name.
const ClassDef& Vector3Wrap::Def()
{
    // Args calls again pair with overloads by position, which matters most where several share a
    // line: in op_Multiply the first labels vector times number, the second number times vector.
    // op_Implicit lists the conversion from Vector2 first and the one to Vector2 second, the
    // reverse of the Vector2 table; the argument's type picks the overload. Going to Vector2 and
    // back loses z, because xy() keeps two components. SignedAngle needs a third argument, `axis`,
    // since in space the two directions alone don't settle the sign.
    static const ClassDef def =
        ClassBinding<Vector3>("Stage", "Vector3")
            .Ctor<CtorArgs<>, CtorArgs<float, float>, CtorArgs<float, float, float>>()
            .Args()
            .Args("x", "y")
            .Args("x", "y", "z")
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
            .Method<[](Vector3& v, float x, float y, float z) { v = {x, y, z}; }>("Set").Args("x", "y", "z")
            .Method<[](const Vector3& v) { return "(" + NumText(v.x) + ", " + NumText(v.y) + ", " + NumText(v.z) + ")"; }>(
                "ToString")
            .Static<&Vector3::Dot>("Dot").Args("a", "b")
            .Static<&Vector3::Cross>("Cross").Args("a", "b")
            .Static<&Vector3::Scale>("Scale").Args("a", "b")
            .Static<&Vector3::Distance>("Distance").Args("a", "b")
            .Static<&Vector3::Lerp>("Lerp").Args("a", "b", "t")
            .Static<&Vector3::LerpUnclamped>("LerpUnclamped").Args("a", "b", "t")
            .Static<&Vector3::Min>("Min").Args("a", "b")
            .Static<&Vector3::Max>("Max").Args("a", "b")
            .Static<&Vector3::MoveTowards>("MoveTowards").Args("current", "target", "maxDistance")
            .Static<&Vector3::ClampMagnitude>("ClampMagnitude").Args("v", "maxLength")
            .Static<&Vector3::Project>("Project").Args("v", "onNormal")
            .Static<&Vector3::ProjectOnPlane>("ProjectOnPlane").Args("v", "planeNormal")
            .Static<&Vector3::Reflect>("Reflect").Args("direction", "normal")
            .Static<&Vector3::Angle>("Angle").Args("from", "to")
            .Static<&Vector3::SignedAngle>("SignedAngle").Args("from", "to", "axis").Doc("Angle in degrees from `from` to `to`, signed by the rotation's sense about `axis`.")
            .Static<[](Vector3 a, Vector3 b) { return a + b; }>("op_Addition").Args("a", "b")
            .Static<[](Vector3 a, Vector3 b) { return a - b; }>("op_Subtraction").Args("a", "b")
            .Static<[](Vector3 a) { return -a; }>("op_UnaryNegation").Args("a")
            .Static<[](Vector3 a, float s) { return a * s; }, [](float s, Vector3 a) { return s * a; }>("op_Multiply").Args("a", "s").Args("s", "a")
            .Static<[](Vector3 a, float s) { return a / s; }>("op_Division").Args("a", "s")
            .Static<[](Vector3 a, Vector3 b) { return a == b; }>("op_Equality").Args("a", "b")
            .Static<[](Vector3 a, Vector3 b) { return !(a == b); }>("op_Inequality").Args("a", "b")
            .Static<[](Vector2 v) { return Vector3::FromVector2(v); }, [](Vector3 v) { return v.xy(); }>("op_Implicit").Args("v").Args("v")
            .Build();
    return def;
}

} // namespace game
