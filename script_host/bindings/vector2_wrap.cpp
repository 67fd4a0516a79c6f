// "Stage.Vector2": the 2D vector, bound through its box; members work on the boxed value.
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Vector2;

// Where an entry has several overloads, the Args calls after it label them in the same order: the
// first, empty one belongs to `CtorArgs<>`, the second to the pair of floats. Adding or reordering
// an overload means doing the same with its Args call, or the declared parameter names end up on
// the wrong overload.
const ClassDef& Vector2Wrap::Def()
{
    // The operators are lambdas over the C++ ones, because an operator has no plain name to bind.
    // op_Multiply is bound in both orders, vector first or number first. Both op_Implicit
    // overloads take one argument, so its type alone decides the direction: a Vector3 gives its xy
    // part and loses z, a Vector2 becomes a Vector3. op_Inequality negates the same == that
    // op_Equality uses, so the two can't both be true for one pair.
    static const ClassDef def =
        ClassBinding<Vector2>("Stage", "Vector2")
            .Ctor<CtorArgs<>, CtorArgs<float, float>>()
                .Args()
                .Args("x", "y")
            .Field<&Vector2::x>("x")
            .Field<&Vector2::y>("y")
            .Getter<&Vector2::magnitude>("magnitude")
            .Getter<&Vector2::sqrMagnitude>("sqrMagnitude")
            .Getter<&Vector2::normalized>("normalized")
                .Doc("This vector with length 1, or zero when it is too short to normalise.")
            .Getter<&Vector2::zero>("zero")
            .Getter<&Vector2::one>("one")
            .Getter<&Vector2::up>("up")
            .Getter<&Vector2::down>("down")
            .Getter<&Vector2::left>("left")
            .Getter<&Vector2::right>("right")
            .Method<&Vector2::Normalize>("Normalize")
            .Method<[](Vector2& v, float x, float y) { v.x = x, v.y = y; }>("Set")
                .Args("x", "y")
            .Method<([](const Vector2& v, std::int32_t i) {
                // Checked before the subscript is used, so -1 or 2 ends in a HostError that names
                // the index and never reaches the vector.
                if (i < 0 || i > 1)
                    throw HostError("IndexOutOfRangeException: Invalid Vector2 index " + std::to_string(i));
                return v[i];
            })>("get_Item")
                    .Args("i")
            .Method<([](Vector2& v, std::int32_t i, float value) {
                // The same range as in get_Item, tested before the write, so a failed call leaves
                // the vector unchanged.
                if (i < 0 || i > 1)
                    throw HostError("IndexOutOfRangeException: Invalid Vector2 index " + std::to_string(i));
                // `v` is a reference to the boxed value, so the script's own vector changes in
                // place.
                v[i] = value;
            })>("set_Item")
                    .Args("i", "value")
            .Method<[](const Vector2& v) {
                return "(" + marshal_detail::NumberText(v.x) + ", " + marshal_detail::NumberText(v.y) + ")";
            }>("ToString")
            .Method<[](const Vector2& v, const VarValue& other) {
                // `other` may be any script value. A number, string or none has no host object and
                // yields null here, not an error.
                const HostObject* o = other.IsObject() ? &other.Object() : nullptr;
                // A host object of another class, such as a boxed Vector3, is not an
                // Agent<Vector2> and leaves `a` null.
                const Agent<Vector2>* a = o ? o->As<Agent<Vector2>>() : nullptr;
                // The null test has to come first, since `target` is read through `a`; Equals(5)
                // therefore gives false. The comparison is the same == as in op_Equality.
                return a != nullptr && a->target == v;
            }>("Equals")
                    .Args("other")
            .Static<&Vector2::Dot>("Dot")
                .Args("a", "b")
            .Static<&Vector2::Scale>("Scale")
                .Args("a", "b")
            .Static<&Vector2::Distance>("Distance")
                .Args("a", "b")
            .Static<&Vector2::Lerp>("Lerp")
                .Args("a", "b", "t")
            .Static<&Vector2::LerpUnclamped>("LerpUnclamped")
                .Args("a", "b", "t")
            .Static<&Vector2::Min>("Min")
                .Args("a", "b")
            .Static<&Vector2::Max>("Max")
                .Args("a", "b")
            .Static<&Vector2::MoveTowards>("MoveTowards")
                .Args("current", "target", "maxDistance")
            .Static<&Vector2::ClampMagnitude>("ClampMagnitude")
                .Args("v", "maxLength")
            .Static<&Vector2::Angle>("Angle")
                .Args("from", "to")
                .Doc("Unsigned angle in degrees between two directions.")
            .Static<&Vector2::SignedAngle>("SignedAngle")
                .Args("from", "to")
                .Doc("Signed angle in degrees, positive counter-clockwise.")
            .Static<[](Vector2 a, Vector2 b) { return a + b; }>("op_Addition")
                .Args("a", "b")
            .Static<[](Vector2 a, Vector2 b) { return a - b; }>("op_Subtraction")
                .Args("a", "b")
            .Static<[](Vector2 a) { return -a; }>("op_UnaryNegation")
                .Args("a")
            .Static<[](Vector2 a, float s) { return a * s; }, [](float s, Vector2 a) { return s * a; }>(
                "op_Multiply")
                        .Args("a", "s")
                        .Args("s", "a")
            .Static<[](Vector2 a, float s) { return a / s; }>("op_Division")
                .Args("a", "s")
            .Static<[](Vector2 a, Vector2 b) { return a == b; }>("op_Equality")
                .Args("a", "b")
            .Static<[](Vector2 a, Vector2 b) { return !(a == b); }>("op_Inequality")
                .Args("a", "b")
            .Static<[](stage::Vector3 v) { return v.xy(); }, [](Vector2 v) { return stage::Vector3::FromVector2(v); }>(
                "op_Implicit")
                        .Args("v")
                        .Args("v")
            .Build();
    return def;
}

} // namespace game
