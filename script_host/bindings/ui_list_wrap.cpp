// "Game.UIList": a list role scripts tell apart by class; no members of its own.
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

const ClassDef& UIListWrap::Def()
{
    static const ClassDef def = ClassBinding<UIList>("Game", "UIList").Base("CustomBehaviour").Ctor<CtorArgs<>>().Build();
    return def;
}

} // namespace game
