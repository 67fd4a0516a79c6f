// "Game.UIPointerUpListener": calls onClick on a release inside the rectangle taken at the press.
// Created attached to a scene object.
#include "ui/pointer_listeners.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

const ClassDef& UIPointerUpListenerWrap::Def()
{
    using L = UIPointerUpListener;
    static const ClassDef def = ClassBinding<L>("Game", "UIPointerUpListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::eventData>("eventData")
                                    .Field<&L::target>("target")
                                    .Static<&L::Get>("Get")
                                    .Field<&L::onClick>("onClick")
                                    .Field<&L::rect>("rect")
                                    .Field<&L::init>("init")
                                    .Build();
    return def;
}

} // namespace game
