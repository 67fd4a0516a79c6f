// The binding table of "Stage.Rect".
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
                .Args()
                .Args("x", "y", "width", "height")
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
                .Args("point")
                .Doc("Minimum edges inclusive, maximum edges exclusive.")
            .Method<&Rect::Overlaps>("Overlaps")
                .Args("other")
            .Static<&Rect::MinMaxRect>("MinMaxRect")
                .Args("xmin", "ymin", "xmax", "ymax")
            .Static<[](const Rect& a, const Rect& b) { return a == b; }>("op_Equality")
                .Args("a", "b")
            .Static<[](const Rect& a, const Rect& b) { return !(a == b); }>("op_Inequality")
                .Args("a", "b")
            .Build();
    return def;
}

} // namespace game
