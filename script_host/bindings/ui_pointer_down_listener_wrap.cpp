// "Game.UIPointerDownListener": calls onClick on a press inside its rectangle.
// Created attached to a scene object.
#include "ui/pointer_listeners.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

const ClassDef& UIPointerDownListenerWrap::Def()
{
    using L = UIPointerDownListener;
    static const ClassDef def = ClassBinding<L>("Game", "UIPointerDownListener")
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
