// The binding table of "Stage.RectOffset".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Bounds;
using stage::Rect;
using stage::RectOffset;
using stage::Vector2;
using stage::Vector3;

const ClassDef& RectOffsetWrap::Def()
{
    static const ClassDef def =
        ClassBinding<RectOffset>("Stage", "RectOffset")
            .Ctor<CtorArgs<>, CtorArgs<std::int32_t, std::int32_t, std::int32_t, std::int32_t>>()
                .Args()
                .Args("left", "right", "top", "bottom")
            .Field<&RectOffset::left>("left")
            .Field<&RectOffset::right>("right")
            .Field<&RectOffset::top>("top")
            .Field<&RectOffset::bottom>("bottom")
            .Getter<&RectOffset::horizontal>("horizontal")
            .Getter<&RectOffset::vertical>("vertical")
            .Method<&RectOffset::Add>("Add")
                .Args("r")
                .Doc("The rectangle grown by the offsets (y grows downwards: top is at yMin).")
            .Method<&RectOffset::Remove>("Remove")
                .Args("r")
            .Build();
    return def;
}

} // namespace game
