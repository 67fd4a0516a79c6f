// "Game.DynCaller": calls of bound host methods by name.
#include "script_host/bindings/wraps.h"
#include "script_host/dyn_caller.h"

namespace game {

// Answers calls by name through two forwarded functions and one test made on the spot. The
// InvokeFn cast names the exact parameter list of the Invoke to bind, so no other overload can be
// taken for it. IsGeneric looks at the array alone: no elements gives false, one or more gives
// true.
const ClassDef& DynCallerWrap::Def()
{
    using InvokeFn = VarValue (*)(const HostObject&, const VarValue&, const std::string&, const HostObject&,
                                  const VarArray&);
    static const ClassDef def =
        ClassBinding<DynCaller>("Game", "DynCaller")
            .Ctor<CtorArgs<>>()
            .Static<static_cast<InvokeFn>(&DynCaller::Invoke)>("Invoke")
                .Args("objType", "obj", "methodName", "genericTypes", "args")
                .Doc("Host form: `objType` none means the run-time type of `obj`.")
            .Static<&DynCaller::JavaInvoke>("JavaInvoke")
                .Args("objType", "obj", "methodName", "retGenericType", "javaMethod", "args")
                .Doc("A proxy object's generic method `methodName` called for the platform method `javaMethod` with the arguments as one array.")
            .Static<[](const VarArray& genericTypes) { return !genericTypes.empty(); }>("IsGeneric")
                .Args("genericTypes")
            .Build();
    // The reference is to a function-local static, so callers may keep it.
    return def;
}

} // namespace game
