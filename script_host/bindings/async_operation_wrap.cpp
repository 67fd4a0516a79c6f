// The binding table of "Stage.AsyncOperation": the engine's polled background operations.
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scene_manager.h"

namespace game {

using stage::AsyncOp;
using stage::LoadOperation;
using stage::LoadPriority;

// Offers one script type for the engine's background operations. Members that only some operations
// have are found by a dynamic_cast at each access, with a default for the rest, so scripts need
// not know which kind they hold.
const ClassDef& AsyncOperationWrap::Def()
{
    static const ClassDef def =
        ClassBinding<AsyncOp>("Stage", "AsyncOperation")
            .Base("BaseObject")
            .Getter<&AsyncOp::isDone>("isDone")
            .Getter<&AsyncOp::progress>("progress")
                .Doc("0 ... 1; 1 once done.")
            .Getter<[](const AsyncOp& op) {
                // The cast gives null for an operation that is not a LoadOperation, hence the
                // fallback.
                const auto* load = dynamic_cast<const LoadOperation*>(&op);
                return load ? load->priority() : LoadPriority::Normal;
            }>("priority")
                .Doc("The background-load priority (Normal for operations that do not queue).")
            .Property<[](const AsyncOp& op) {
                          // Operations other than scene loads report true, meaning nothing is held
                          // back.
                          const auto* scene = dynamic_cast<const stage::SceneLoadOperation*>(&op);
                          return scene ? scene->allowSceneActivation : true;
                      },
                      [](AsyncOp& op, bool allow) {
                          // On other operations the write is dropped without an error: after
                          // setting false, reading still gives true.
                          if (auto* scene = dynamic_cast<stage::SceneLoadOperation*>(&op))
                              scene->allowSceneActivation = allow;
                      }>("allowSceneActivation")
                .Doc("Scene loads only: false holds the load (progress 0.9) until set again.")
            .Build();
    return def;
}

} // namespace game
