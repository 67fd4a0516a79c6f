// "Game.UIListItem": a list role scripts tell apart by class; no members of its own.
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

const ClassDef& UIListItemWrap::Def()
{
    static const ClassDef def = ClassBinding<UIListItem>("Game", "UIListItem").Base("CustomBehaviour").Ctor<CtorArgs<>>().Build();
    return def;
}

} // namespace game
