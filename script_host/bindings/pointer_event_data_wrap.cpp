// "Stage.PointerEventData": the pointer event a listener handled (its class's static
// `eventData`). Scripts read it; the joystick's entry points take one.
#include "script_host/bind_types.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::PointerEventData;

namespace {
std::shared_ptr<PointerEventData> MakePointerEventData() { return std::make_shared<PointerEventData>(); }
} // namespace

const ClassDef& PointerEventDataWrap::Def()
{
    static const ClassDef def = ClassBinding<PointerEventData>("Stage", "PointerEventData")
                                    .Ctor<CtorFn<&MakePointerEventData>>()
                                    .Field<&PointerEventData::pointerId>("pointerId")
                                    .Field<&PointerEventData::position>("position")
                                    .Field<&PointerEventData::delta>("delta")
                                    .Field<&PointerEventData::pressPosition>("pressPosition")
                                    .Field<&PointerEventData::scrollDelta>("scrollDelta")
                                    .Field<&PointerEventData::button>("button")
                                    .Field<&PointerEventData::pressEventCamera>("pressEventCamera")
                                    .Field<&PointerEventData::enterEventCamera>("enterEventCamera")
                                    .Field<&PointerEventData::eligibleForClick>("eligibleForClick")
                                    .Field<&PointerEventData::dragging>("dragging")
                                    .Field<&PointerEventData::clickCount>("clickCount")
                                    .Field<&PointerEventData::clickTime>("clickTime")
                                    .Field<&PointerEventData::used>("used")
                                    .Field<&PointerEventData::pointerEnter>("pointerEnter")
                                    .Field<&PointerEventData::pointerPress>("pointerPress")
                                    .Field<&PointerEventData::pointerDrag>("pointerDrag")
                                    .Method<&PointerEventData::IsPointerMoving>("IsPointerMoving")
                                    .Method<&PointerEventData::Use>("Use")
                                    .Build();
    return def;
}

} // namespace game
