// The binding table of "Stage.Bounds".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Bounds;
using stage::Rect;
using stage::RectOffset;
using stage::Vector2;
using stage::Vector3;

const ClassDef& BoundsWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Bounds>("Stage", "Bounds")
            .Ctor<CtorArgs<>, CtorFn<&Bounds::FromCenterSize>>()
            .Field<&Bounds::center>("center")
            .Field<&Bounds::extents>("extents")
            .Getter<&Bounds::size>("size")
            .Getter<&Bounds::min>("min")
            .Getter<&Bounds::max>("max")
            .Method<&Bounds::SetMinMax>("SetMinMax")
            .Method<static_cast<void (Bounds::*)(Vector3)>(&Bounds::Encapsulate),
                    static_cast<void (Bounds::*)(const Bounds&)>(&Bounds::Encapsulate)>("Encapsulate")
            .Method<&Bounds::Expand>("Expand")
            .Method<&Bounds::Contains>("Contains")
            .Method<&Bounds::Intersects>("Intersects")
            .Method<&Bounds::ClosestPoint>("ClosestPoint")
            .Method<&Bounds::SqrDistance>("SqrDistance")
            .Static<[](const Bounds& a, const Bounds& b) { return a == b; }>("op_Equality")
            .Static<[](const Bounds& a, const Bounds& b) { return !(a == b); }>("op_Inequality")
            .Build();
    return def;
}

} // namespace game
