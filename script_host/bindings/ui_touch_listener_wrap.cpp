// "Game.UITouchListener": press, long press (repeating while held) and release callbacks.
// Created attached to a scene object.
#include "ui/pointer_listeners.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

const ClassDef& UITouchListenerWrap::Def()
{
    using L = UITouchListener;
    static const ClassDef def = ClassBinding<L>("Game", "UITouchListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::eventData>("eventData")
                                    .Field<&L::target>("target")
                                    .Static<&L::Get>("Get")
                                    .Field<&L::touchingDelta>("touchingDelta")
                                    .Field<&L::touchingBeginDelta>("touchingBeginDelta")
                                    .Field<&L::pressed>("pressed")
                                    .Field<&L::onTouchBegin>("onTouchBegin")
                                    .Field<&L::onTouchEnd>("onTouchEnd")
                                    .Field<&L::onTouching>("onTouching")
                                    .Method<&L::SendTouchingMessage>("SendTouchingMessage")
                                    .Build();
    return def;
}

} // namespace game
