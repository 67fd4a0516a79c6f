// "Game.FPS": the on-screen frame-rate counter; scripts read its figure and set its display.
#include "diagnostics/fps.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& FPSWrap::Def()
{
    static const ClassDef def = ClassBinding<FPS>("Game", "FPS")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&FPS::interval>("interval")
                                    .Field<&FPS::fontSize>("fontSize")
                                    .Field<&FPS::color>("color")
                                    .Field<&FPS::showGUI>("showGUI")
                                    .Field<&FPS::fps>("fps")
                                    .Build();
    return def;
}

} // namespace game
