// The binding table of "Game.UIClickListener". The pointer handlers are the engine's and stay
// unbound; the static `eventData` waits for the pointer event data's own wrapper, `target` is
// readable and writable.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/ui_click_listener.h"

namespace game {

const ClassDef& UIClickListenerWrap::Def()
{
    static const ClassDef def = ClassBinding<UIClickListener>("Game", "UIClickListener")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&UIClickListener::target>("target")
                                    .Field<&UIClickListener::onClick>("onClick")
                                    .Field<&UIClickListener::rect>("rect")
                                    .Field<&UIClickListener::init>("init")
                                    .Static<&UIClickListener::Get>("Get")
                                    .Build();
    return def;
}

} // namespace game
