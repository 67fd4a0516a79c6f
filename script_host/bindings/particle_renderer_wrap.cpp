// "Stage.ParticleRenderer": the renderer that draws the particle system on its object.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/anim/particle_system.h"

namespace game {

const ClassDef& ParticleRendererWrap::Def()
{
    static const ClassDef def = ClassBinding<stage::ParticleRenderer>("Stage", "ParticleRenderer")
                                    .Base("Renderer")
                                    .Ctor<CtorArgs<>>()
                                    .Build();
    return def;
}

} // namespace game
