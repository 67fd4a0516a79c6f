// The binding table of "Stage.Bounds".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Bounds;
using stage::Rect;
using stage::RectOffset;
using stage::Vector2;
using stage::Vector3;

// Builds the script table of an axis-aligned box on first use. The writable state is center and
// extents; size, min and max are getters, so scripts change the corners through SetMinMax,
// Encapsulate or Expand.
const ClassDef& BoundsWrap::Def()
{
    // The two-argument constructor goes through FromCenterSize, because scripts give a full size
    // while the field holds extents. The casts on Encapsulate pick the point and the box overload,
    // as the bare name would be ambiguous. Inequality is written as the negation of ==, so the two
    // cannot disagree.
    static const ClassDef def =
        ClassBinding<Bounds>("Stage", "Bounds")
            .Ctor<CtorArgs<>, CtorFn<&Bounds::FromCenterSize>>()
                .Args()
                .Args("center", "size")
            .Field<&Bounds::center>("center")
            .Field<&Bounds::extents>("extents")
            .Getter<&Bounds::size>("size")
            .Getter<&Bounds::min>("min")
            .Getter<&Bounds::max>("max")
            .Method<&Bounds::SetMinMax>("SetMinMax")
                .Args("mn", "mx")
            .Method<static_cast<void (Bounds::*)(Vector3)>(&Bounds::Encapsulate),
                    static_cast<void (Bounds::*)(const Bounds&)>(&Bounds::Encapsulate)>("Encapsulate")
                            .Args("p")
                            .Args("p")
            .Method<&Bounds::Expand>("Expand")
                .Args("amount")
            .Method<&Bounds::Contains>("Contains")
                .Args("p")
                .Doc("Faces inclusive.")
            .Method<&Bounds::Intersects>("Intersects")
                .Args("b")
            .Method<&Bounds::ClosestPoint>("ClosestPoint")
                .Args("p")
            .Method<&Bounds::SqrDistance>("SqrDistance")
                .Args("p")
            .Static<[](const Bounds& a, const Bounds& b) { return a == b; }>("op_Equality")
                .Args("a", "b")
            .Static<[](const Bounds& a, const Bounds& b) { return !(a == b); }>("op_Inequality")
                .Args("a", "b")
            .Build();
    return def;
}

} // namespace game
