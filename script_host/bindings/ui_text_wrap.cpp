// The binding table of "Stage.UI.UIText": the rich text's measures, its atlas and link lookup.
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/ui_text.h"

namespace game {

using ui::UIText;

const ClassDef& UITextWrap::Def()
{
    static const ClassDef def = ClassBinding<UIText>("Stage.UI", "UIText")
                                    .Base("Text")
                                    .Field<&UIText::renderWidth>("renderWidth")
                                    .Field<&UIText::altas>("altas")
                                    .Getter<&UIText::renderHeight>("renderHeight")
                                    .Getter<&UIText::preferredWidth>("preferredWidth")
                                    .Getter<&UIText::preferredHeight>("preferredHeight")
                                    .Method<&UIText::ProcessText>("ProcessText")
                                    .Method<&UIText::GetUrlAtPosition>("GetUrlAtPosition")
                                    .Build();
    return def;
}

} // namespace game
