// "Stage.SkinnedMeshRenderer": a mesh following bones (scripts hand it to after-image effects).
#include "script_host/bindings/motion_wraps.h"

namespace game {

const ClassDef& SkinnedMeshRendererWrap::Def()
{
    static const ClassDef def =
        ClassBinding<stage::SkinnedMeshRenderer>("Stage", "SkinnedMeshRenderer").Base("Renderer").Build();
    return def;
}

} // namespace game
