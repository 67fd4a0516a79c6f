// "Game.DynCaller": calls of bound host methods by name.
#include "script_host/bindings/wraps.h"
#include "script_host/dyn_caller.h"

namespace game {

const ClassDef& DynCallerWrap::Def()
{
    using InvokeFn = VarValue (*)(const HostObject&, const VarValue&, const std::string&, const HostObject&,
                                  const VarArray&);
    static const ClassDef def =
        ClassBinding<DynCaller>("Game", "DynCaller")
            .Ctor<CtorArgs<>>()
            .Static<static_cast<InvokeFn>(&DynCaller::Invoke)>("Invoke")
            .Static<&DynCaller::JavaInvoke>("JavaInvoke")
            .Static<[](const VarArray& genericTypes) { return !genericTypes.empty(); }>("IsGeneric")
            .Build();
    return def;
}

} // namespace game
