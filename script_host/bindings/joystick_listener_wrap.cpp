// "Game.JoystickListener": an on-screen joystick reporting unit directions and the release.
// Created attached to a scene object.
#include "input/joystick_listener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

// Exposes the joystick's parts, reach and two callbacks as fields, and its three pointer handlers
// as methods. Scripts can thereby feed in a press, a drag and a release themselves. The handlers
// take their event by reference, so a lambda stands before each of them to test the shared pointer
// and unpack it.
const ClassDef& JoystickListenerWrap::Def()
{
    using L = JoystickListener;
    static const ClassDef def = ClassBinding<L>("Game", "JoystickListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::center>("center")
                                    .Field<&L::point>("point")
                                    .Field<&L::arrow>("arrow")
                                    .Field<&L::distance>("distance")
                                    .Field<&L::onJoystickUpdate>("onJoystickUpdate")
                                    .Field<&L::onJoystickEnd>("onJoystickEnd")
                                    .Method<[](L& j, std::shared_ptr<stage::PointerEventData> d) {
                                        // Without this test a call with no event would dereference
                                        // null; with it, the call does nothing. The by-value
                                        // pointer keeps the event alive while the handler runs.
                                        if (d)
                                            j.OnPointerDown(*d);
                                    }>("OnPointerDown")
                                    .Method<[](L& j, std::shared_ptr<stage::PointerEventData> d) {
                                        if (d)
                                            j.OnDrag(*d);
                                    }>("OnDrag")
                                    .Method<[](L& j, std::shared_ptr<stage::PointerEventData> d) {
                                        // A release without an event does not reach OnPointerUp,
                                        // so a script that wants to end a press has to pass one.
                                        if (d)
                                            j.OnPointerUp(*d);
                                    }>("OnPointerUp")
                                    .Build();
    return def;
}

} // namespace game
