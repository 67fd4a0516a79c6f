// "Game.CameraEffect": a camera's image drawn through a full-screen material.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::CameraEffect;

const ClassDef& CameraEffectWrap::Def()
{
    static const ClassDef def = ClassBinding<CameraEffect>("Game", "CameraEffect")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&CameraEffect::onRenderer>("onRenderer")
                                    .Field<&CameraEffect::material>("material")
                                    .Build();
    return def;
}

} // namespace game
