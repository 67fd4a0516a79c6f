// "Game.InputListener": taps on world objects, taps on the UI and four-way swipes.
// Created attached to a scene object.
#include "input/input_listener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"

namespace game {

// Opens the listener's callbacks, settings and running finger state to scripts as plain fields, so
// a write changes the member at once and no setter checks the value. The three FINGER_STATE values
// are getters without setters: a script can compare fingerTouchState with them but cannot change
// them. ProcessClick is the one method offered.
const ClassDef& InputListenerWrap::Def()
{
    using L = InputListener;
    // Changing a field's type or renaming it in the class needs a look here too: the quoted names
    // are what scripts use, and they stay the same when the C++ member is renamed.
    static const ClassDef def = ClassBinding<L>("Game", "InputListener")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&L::onClick>("onClick")
                                    .Field<&L::mainCamera>("mainCamera")
                                    .Field<&L::onUIClick>("onUIClick")
                                    .Field<&L::onGuesture>("onGuesture")
                                    .Field<&L::fingerActionSensitivity>("fingerActionSensitivity")
                                    .Field<&L::fingerBeginX>("fingerBeginX")
                                    .Field<&L::fingerBeginY>("fingerBeginY")
                                    .Field<&L::fingerTouchState>("fingerTouchState")
                                    .Getter<&L::FINGER_STATE_NULL>("FINGER_STATE_NULL")
                                    .Getter<&L::FINGER_STATE_TOUCH>("FINGER_STATE_TOUCH")
                                    .Getter<&L::FINGER_STATE_ADD>("FINGER_STATE_ADD")
                                    .Field<&L::maxCount>("maxCount")
                                    .Field<&L::fingerID>("fingerID")
                                    .Field<&L::lastClickTime>("lastClickTime")
                                    .Field<&L::clickDelta>("clickDelta")
                                    .Method<&L::ProcessClick>("ProcessClick")
                                    .Build();
    return def;
}

} // namespace game
