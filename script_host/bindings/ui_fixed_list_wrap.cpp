// "Game.UIFixedList": a list role scripts tell apart by class; no members of its own.
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

const ClassDef& UIFixedListWrap::Def()
{
    static const ClassDef def = ClassBinding<UIFixedList>("Game", "UIFixedList").Base("CustomBehaviour").Ctor<CtorArgs<>>().Build();
    return def;
}

} // namespace game
