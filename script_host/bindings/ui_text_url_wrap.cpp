// The binding table of "Stage.UI.UITextUrl": the callback a clicked link calls with its target.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "ui/ui_text_url.h"

namespace game {

using ui::UITextUrl;

const ClassDef& UITextUrlWrap::Def()
{
    static const ClassDef def = ClassBinding<UITextUrl>("Stage.UI", "UITextUrl")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&UITextUrl::onUrlClick>("onUrlClick")
                                    .Build();
    return def;
}

} // namespace game
