// The binding table of "Stage.AsyncOperation": the engine's polled background operations.
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::AsyncOp;
using stage::LoadOperation;
using stage::LoadPriority;

const ClassDef& AsyncOperationWrap::Def()
{
    static const ClassDef def =
        ClassBinding<AsyncOp>("Stage", "AsyncOperation")
            .Base("BaseObject")
            .Getter<&AsyncOp::isDone>("isDone")
            .Getter<&AsyncOp::progress>("progress")
                .Doc("0 ... 1; 1 once done.")
            .Getter<[](const AsyncOp& op) {
                const auto* load = dynamic_cast<const LoadOperation*>(&op);
                return load ? load->priority() : LoadPriority::Normal;
            }>("priority")
                .Doc("The background-load priority (Normal for operations that do not queue).")
            .Build();
    return def;
}

} // namespace game
