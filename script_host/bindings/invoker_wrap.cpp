// "Game.Invoker": delayed callbacks in real time per scene object.
#include "diagnostics/invoker.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

// Offers four statics that take the scene object first, so a script need not hold an Invoker
// itself. BeginInvoke files a callback under a key, and EndInvoke and IsInvoking find it again by
// the same object and key. Destroy callbacks have no key, so nothing in this table removes a
// single one of them.
const ClassDef& InvokerWrap::Def()
{
    // The empty constructor is listed beside the statics, but using them does not depend on it,
    // since two of them add the Invoker where it is lacking.
    static const ClassDef def = ClassBinding<Invoker>("Game", "Invoker")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Static<&Invoker::BeginInvoke>("BeginInvoke")
                                        .Args("object", "key", "time", "callback")
                                        .Doc("Gets or adds the object's Invoker.")
                                    .Static<&Invoker::EndInvoke>("EndInvoke")
                                        .Args("object", "key")
                                        .Doc("With key none, cancels every pending call.")
                                    .Static<&Invoker::IsInvoking>("IsInvoking")
                                        .Args("object", "key")
                                        .Doc("With key none: whether any call is pending.")
                                    .Static<&Invoker::AddDestroyInvoke>("AddDestroyInvoke")
                                        .Args("object", "callback")
                                        .Doc("Gets or adds the object's Invoker and appends a callback run when the object is destroyed.")
                                    .Build();
    return def;
}

} // namespace game
