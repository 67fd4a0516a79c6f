// "Game.AfterImageEffects": fading copies of a skinned character left behind it.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::AfterImageEffects;

// Builds, on the first call, the table through which scripts tune and start the after-image
// effect. The settings are plain fields, so a script write stores the value without running a
// setter; SetRenderer is the one method offered.
const ClassDef& AfterImageEffectsWrap::Def()
{
    static const ClassDef def =
        ClassBinding<AfterImageEffects>("Game", "AfterImageEffects")
            .Base("Stage.GameBehaviour")
            .Field<&AfterImageEffects::life>("life")
            .Field<&AfterImageEffects::interval>("interval")
            .Field<&AfterImageEffects::material>("material")
            .Field<&AfterImageEffects::autoDisable>("autoDisable")
            .Field<&AfterImageEffects::useOriginalTexture>("useOriginalTexture")
            .Method<&AfterImageEffects::SetRenderer>("SetRenderer")
            .Build();
    return def;
}

} // namespace game
