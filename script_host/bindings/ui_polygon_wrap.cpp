// "Game.UIPolygon": the radar polygon's corner values.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/widgets.h"

namespace game {

using ui::UIPolygon;

const ClassDef& UIPolygonWrap::Def()
{
    static const ClassDef def = ClassBinding<UIPolygon>("Game", "UIPolygon")
                                    .Base("Stage.UI.Graphic")
                                    .Method<&UIPolygon::GetPercent>("GetPercent")
                                    .Method<&UIPolygon::SetPercent>("SetPercent")
                                    .Build();
    return def;
}

} // namespace game
