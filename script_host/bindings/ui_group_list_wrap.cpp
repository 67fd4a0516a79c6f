// "Game.UIGroupList": a list role scripts tell apart by class; no members of its own.
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

const ClassDef& UIGroupListWrap::Def()
{
    static const ClassDef def = ClassBinding<UIGroupList>("Game", "UIGroupList").Base("CustomBehaviour").Ctor<CtorArgs<>>().Build();
    return def;
}

} // namespace game
