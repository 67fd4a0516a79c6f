// "Stage.Rect", "Stage.Bounds", "Stage.RectOffset": rectangles, boxes and edge offsets, bound
// through their boxes (members change the boxed value in place).
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Bounds;
using stage::Rect;
using stage::RectOffset;
using stage::Vector2;
using stage::Vector3;

const ClassDef& RectWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Rect>("Stage", "Rect")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float, float>>()
            .Field<&Rect::x>("x")
            .Field<&Rect::y>("y")
            .Field<&Rect::width>("width")
            .Field<&Rect::height>("height")
            .Getter<&Rect::xMin>("xMin")
            .Getter<&Rect::yMin>("yMin")
            .Getter<&Rect::xMax>("xMax")
            .Getter<&Rect::yMax>("yMax")
            .Getter<&Rect::position>("position")
            .Getter<&Rect::size>("size")
            .Getter<&Rect::min>("min")
            .Getter<&Rect::max>("max")
            .Getter<&Rect::center>("center")
            .Method<&Rect::Contains>("Contains")
            .Method<&Rect::Overlaps>("Overlaps")
            .Static<&Rect::MinMaxRect>("MinMaxRect")
            .Static<[](const Rect& a, const Rect& b) { return a == b; }>("op_Equality")
            .Static<[](const Rect& a, const Rect& b) { return !(a == b); }>("op_Inequality")
            .Build();
    return def;
}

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

const ClassDef& RectOffsetWrap::Def()
{
    static const ClassDef def =
        ClassBinding<RectOffset>("Stage", "RectOffset")
            .Ctor<CtorArgs<>, CtorArgs<std::int32_t, std::int32_t, std::int32_t, std::int32_t>>()
            .Field<&RectOffset::left>("left")
            .Field<&RectOffset::right>("right")
            .Field<&RectOffset::top>("top")
            .Field<&RectOffset::bottom>("bottom")
            .Getter<&RectOffset::horizontal>("horizontal")
            .Getter<&RectOffset::vertical>("vertical")
            .Method<&RectOffset::Add>("Add")
            .Method<&RectOffset::Remove>("Remove")
            .Build();
    return def;
}

} // namespace game
