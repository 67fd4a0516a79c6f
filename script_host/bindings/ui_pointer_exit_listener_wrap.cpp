// "Game.UIPointerExitListener": calls onClick when the pointer leaves the object.
// Created attached to a scene object.
#include "ui/pointer_listeners.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

const ClassDef& UIPointerExitListenerWrap::Def()
{
    using L = UIPointerExitListener;
    static const ClassDef def = ClassBinding<L>("Game", "UIPointerExitListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::eventData>("eventData")
                                    .Field<&L::target>("target")
                                    .Static<&L::Get>("Get")
                                    .Field<&L::onClick>("onClick")
                                    .Build();
    return def;
}

} // namespace game
