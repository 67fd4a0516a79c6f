// The binding table of "Game.UIClickListener". The pointer handlers are the engine's and stay
// unbound; the statics `eventData` (the last pointer event a click listener handled, a
// "Stage.PointerEventData") and `target` are readable and writable.
#include "script_host/bind_types.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/ui_click_listener.h"

namespace game {

const ClassDef& UIClickListenerWrap::Def()
{
    static const ClassDef def = ClassBinding<UIClickListener>("Game", "UIClickListener")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&UIClickListener::eventData>("eventData")
                                    .Field<&UIClickListener::target>("target")
                                    .Field<&UIClickListener::onClick>("onClick")
                                    .Field<&UIClickListener::rect>("rect")
                                    .Field<&UIClickListener::init>("init")
                                    .Static<&UIClickListener::Get>("Get")
                                    .Build();
    return def;
}

} // namespace game
