// "Stage.UI.Dropdown": a caption and a list of options built from a template. An engine UI
// component, registered without a constructor.
#include "script_host/bind_types.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/ui_wraps.h"
#include "script_host/class_agent_factory.h"
#include "stage/ui/dropdown.h"

namespace game {

// Describes the dropdown control to scripts, built in steps around its change event in the same
// way as the other controls that raise one. The table is made once and then shared.
const ClassDef& DropdownWrap::Def()
{
    using D = stage::Dropdown;
    static const ClassDef def = [] {
        ClassBinding<D> b("Stage.UI", "Dropdown");
        // The C++ member itemTemplate appears to scripts as "template", a name C++ reserves as a
        // keyword and so cannot give to a member.
        b.Base("Selectable")
            .Field<&D::captionText>("captionText")
            .Field<&D::captionImage>("captionImage")
            .Field<&D::itemTemplate>("template")
            .Field<&D::item>("item")
            .Field<&D::itemText>("itemText");
        BindEvent<D, &D::onValueChanged>(b, "onValueChanged");
        // The second chain continues on the same builder after the event has been added.
        b.Property<&D::value, &D::SetValue>("value")
            .Method<&D::SetValueWithoutNotify>("SetValueWithoutNotify")
            .Method<&D::AddOptions>("AddOptions")
            .Method<&D::ClearOptions>("ClearOptions")
            .Method<&D::RefreshShownValue>("RefreshShownValue")
            .Method<&D::Show>("Show")
            .Method<&D::Hide>("Hide");
        return b.Build();
    }();
    return def;
}

} // namespace game
