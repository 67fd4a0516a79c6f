// The binding table of "Stage.PointerEventData": the record pointer handlers receive.
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::PointerEventData;
using stage::Scenode;

const ClassDef& PointerEventDataWrap::Def()
{
    static const ClassDef def =
        ClassBinding<PointerEventData>("Stage", "PointerEventData")
            .Ctor<CtorArgs<>>()
            .Field<&PointerEventData::pointerId>("pointerId")
                .Doc("Finger id for touches; -1 left, -2 right, -3 middle mouse button.")
            .Field<&PointerEventData::position>("position")
            .Field<&PointerEventData::delta>("delta")
            .Field<&PointerEventData::pressPosition>("pressPosition")
            .Field<&PointerEventData::scrollDelta>("scrollDelta")
            .Field<&PointerEventData::button>("button")
            .Field<&PointerEventData::eligibleForClick>("eligibleForClick")
            .Field<&PointerEventData::dragging>("dragging")
            .Field<&PointerEventData::useDragThreshold>("useDragThreshold")
            .Field<&PointerEventData::clickCount>("clickCount")
            .Field<&PointerEventData::clickTime>("clickTime")
            .Getter<[](const PointerEventData& d) { return d.used; }>("used")
            .Getter<[](const PointerEventData& d) { return d.pointerEnter.Get(); }>("pointerEnter")
                .Nullable()
            .Getter<[](const PointerEventData& d) { return d.pointerPress.Get(); }>("pointerPress")
                .Nullable()
            .Getter<[](const PointerEventData& d) { return d.rawPointerPress.Get(); }>("rawPointerPress")
                .Nullable()
            .Getter<[](const PointerEventData& d) { return d.pointerDrag.Get(); }>("pointerDrag")
                .Nullable()
            .Method<&PointerEventData::IsPointerMoving>("IsPointerMoving")
            .Method<&PointerEventData::Use>("Use")
            .Build();
    return def;
}

} // namespace game
