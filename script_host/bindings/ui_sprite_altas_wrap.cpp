// "Game.UiSpriteAltas": sprites by name.
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/widgets.h"

namespace game {

using ui::UiSpriteAltas;

const ClassDef& UiSpriteAltasWrap::Def()
{
    static const ClassDef def = ClassBinding<UiSpriteAltas>("Game", "UiSpriteAltas")
                                    .Base("Stage.GameBehaviour")
                                    .Method<&UiSpriteAltas::Get>("Get")
                                    .Build();
    return def;
}

} // namespace game
