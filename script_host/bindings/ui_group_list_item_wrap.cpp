// "Game.UIGroupListItem": a list role scripts tell apart by class; no members of its own.
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

const ClassDef& UIGroupListItemWrap::Def()
{
    static const ClassDef def = ClassBinding<UIGroupListItem>("Game", "UIGroupListItem").Base("CustomBehaviour").Ctor<CtorArgs<>>().Build();
    return def;
}

} // namespace game
