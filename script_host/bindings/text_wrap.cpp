// The binding table of "Stage.UI.Text".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Text;

// Describes the drawn text component to scripts in one table, built on the first call and shared
// by later ones. A script's assignment goes through the matching setter of Text instead of writing
// the value behind the component's back, while the two preferred sizes can only be read. What
// MaskableGraphic binds is named as the base, not repeated here.
const ClassDef& TextWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Text>("Stage.UI", "Text")
            .Base("MaskableGraphic")
            .Property<&Text::text, &Text::SetText>("text")
            .Property<&Text::fontSize, &Text::SetFontSize>("fontSize")
            .Property<&Text::fontStyle, &Text::SetFontStyle>("fontStyle")
            .Property<&Text::lineSpacing, &Text::SetLineSpacing>("lineSpacing")
            .Property<&Text::alignment, &Text::SetAlignment>("alignment")
            .Property<&Text::horizontalOverflow, &Text::SetHorizontalOverflow>("horizontalOverflow")
            .Property<&Text::verticalOverflow, &Text::SetVerticalOverflow>("verticalOverflow")
            .Property<&Text::supportRichText, &Text::SetSupportRichText>("supportRichText")
            .Getter<&Text::preferredWidth>("preferredWidth")
            .Getter<&Text::preferredHeight>("preferredHeight")
            .Build();
    return def;
}

} // namespace game
