// "Game.Invoker": delayed callbacks in real time per scene object.
#include "diagnostics/invoker.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& InvokerWrap::Def()
{
    static const ClassDef def = ClassBinding<Invoker>("Game", "Invoker")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Static<&Invoker::BeginInvoke>("BeginInvoke")
                                    .Static<&Invoker::EndInvoke>("EndInvoke")
                                    .Static<&Invoker::IsInvoking>("IsInvoking")
                                    .Static<&Invoker::AddDestroyInvoke>("AddDestroyInvoke")
                                    .Build();
    return def;
}

} // namespace game
