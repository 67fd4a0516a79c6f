// "Stage.UI.ActiveToggle": a tab or radio button that shows its state by activating one of two
// objects. Created attached to a scene object.
#include "script_host/bind_types.h"
#include "script_host/bindings/ui_wraps.h"
#include "script_host/class_agent_factory.h"
#include "ui/active_toggle.h"

namespace game {

// Builds the script class table of ActiveToggle once and returns it to later callers. Most entries
// point straight at a member, while group and SetToggleGroup pass through lambdas that turn the
// raw group pointer into a Ref first.
const ClassDef& ActiveToggleWrap::Def()
{
    // The lambda runs once, at initialisation, so the builder can have a name: BindEvent below
    // takes it as an argument, which one unbroken chain would not allow.
    static const ClassDef def = [] {
        ClassBinding<ActiveToggle> b("Stage.UI", "ActiveToggle");
        b.Base("Stage.UIBehaviour")
            .Field<&ActiveToggle::interactable>("interactable")
            .Field<&ActiveToggle::normalState>("normalState")
            .Field<&ActiveToggle::selectedState>("selectedState");
        BindEvent<ActiveToggle, &ActiveToggle::onValueChanged>(b, "onValueChanged");
        // Writing group calls SetGroup rather than storing the pointer.
        b.Property<&ActiveToggle::group, [](ActiveToggle& t, ActiveToggleGroup* g) {
             t.SetGroup(stage::Ref<ActiveToggleGroup>(g));
         }>("group")
            .Property<&ActiveToggle::isOn, &ActiveToggle::SetIsOn>("isOn")
            .Method<static_cast<void (ActiveToggle::*)(bool)>(&ActiveToggle::Set),
                    static_cast<void (ActiveToggle::*)(bool, bool)>(&ActiveToggle::Set)>("Set")
            .Method<&ActiveToggle::SetOn>("SetOn")
            .Method<[](ActiveToggle& t, ActiveToggleGroup* g, bool setMemberValue) {
                t.SetToggleGroup(stage::Ref<ActiveToggleGroup>(g), setMemberValue);
            }>("SetToggleGroup")
            .Method<&ActiveToggle::PlayEffect>("PlayEffect")
            .Method<&ActiveToggle::InternalToggle>("InternalToggle");
        // Entries must be added before this point, since the table is made here.
        return b.Build();
    }();
    return def;
}

} // namespace game
