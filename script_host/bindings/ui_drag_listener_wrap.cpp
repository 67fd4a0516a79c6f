// "Game.UIDragListener": calls onDrag on each drag event (the event in eventData).
// Created attached to a scene object.
#include "ui/pointer_listeners.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

const ClassDef& UIDragListenerWrap::Def()
{
    using L = UIDragListener;
    static const ClassDef def = ClassBinding<L>("Game", "UIDragListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::eventData>("eventData")
                                    .Field<&L::target>("target")
                                    .Static<&L::Get>("Get")
                                    .Field<&L::onDrag>("onDrag")
                                    .Build();
    return def;
}

} // namespace game
