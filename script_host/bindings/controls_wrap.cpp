// The binding tables of the engine's controls: "Stage.UI.Selectable", "Stage.UI.Slider",
// "Stage.UI.ScrollRect", "Stage.UI.Scrollbar" and "Stage.UI.LayoutElement". Engine UI components,
// registered without constructors; events are set as single-listener event objects.
#include "script_host/bind_types.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/ui_wraps.h"
#include "script_host/class_agent_factory.h"

namespace game {

using stage::LayoutElement;
using stage::Scrollbar;
using stage::ScrollRect;
using stage::Selectable;
using stage::Slider;

// Describes five engine controls to scripts, each with its own table built on first use. Slider
// and Scrollbar name Selectable as their base and so add just what is specific to them, while
// ScrollRect and LayoutElement sit directly on UIBehaviour. Controls that raise an event are built
// in steps inside a lambda, because BindEvent is a free function and cannot be part of the member
// chain.
const ClassDef& SelectableWrap::Def()
{
    // The base carries its module, "Stage.UIBehaviour", because it belongs to "Stage" and this
    // class to "Stage.UI". Slider and Scrollbar can write plain "Selectable", which shares their
    // module.
    static const ClassDef def =
        ClassBinding<Selectable>("Stage.UI", "Selectable")
            .Base("Stage.UIBehaviour")
            .Property<&Selectable::interactable, &Selectable::SetInteractable>("interactable")
            .Property<&Selectable::transition, &Selectable::SetTransition>("transition")
            .Property<&Selectable::targetGraphic, [](Selectable& s, stage::Graphic* g) {
                // The binding delivers a raw pointer while the setter takes a Ref, so the lambda
                // wraps the pointer for the call.
                s.SetTargetGraphic(stage::Ref<stage::Graphic>(g));
            }>("targetGraphic")
            .Method<&Selectable::IsInteractable>("IsInteractable")
            .Method<&Selectable::Select>("Select")
            .Build();
    return def;
}

const ClassDef& SliderWrap::Def()
{
    // The lambda is called on the spot, so several statements can still initialise one const
    // static, and they run just once.
    static const ClassDef def = [] {
        ClassBinding<Slider> b("Stage.UI", "Slider");
        b.Base("Selectable")
            .Field<&Slider::fillRect>("fillRect")
            .Field<&Slider::handleRect>("handleRect");
        // Takes the builder by reference, which is why b is a named local. The chain has to stop
        // here and start again on the next statement, adding to the same table.
        BindEvent<Slider, &Slider::onValueChanged>(b, "onValueChanged");
        // These properties write through setters, unlike the two rects above.
        // SetValueWithoutNotify is a separate method beside the value property, so a script picks
        // which of the two write paths it wants.
        b.Property<&Slider::direction, &Slider::SetDirection>("direction")
            .Property<&Slider::minValue, &Slider::SetMinValue>("minValue")
            .Property<&Slider::maxValue, &Slider::SetMaxValue>("maxValue")
            .Property<&Slider::wholeNumbers, &Slider::SetWholeNumbers>("wholeNumbers")
            .Property<&Slider::value, &Slider::SetValue>("value")
            .Property<&Slider::normalizedValue, &Slider::SetNormalizedValue>("normalizedValue")
            .Method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify");
        // Build() has to follow the last entry, since its result is what the static keeps.
        return b.Build();
    }();
    return def;
}

const ClassDef& ScrollRectWrap::Def()
{
    // Same stepwise form as the slider's table; the alias S keeps the many member pointers short.
    static const ClassDef def = [] {
        using S = ScrollRect;
        ClassBinding<S> b("Stage.UI", "ScrollRect");
        b.Base("Stage.UIBehaviour")
            .Field<&S::content>("content")
            .Field<&S::viewport>("viewport")
            .Field<&S::horizontal>("horizontal")
            .Field<&S::vertical>("vertical")
            .Field<&S::movementType>("movementType")
            .Field<&S::elasticity>("elasticity")
            .Field<&S::inertia>("inertia")
            .Field<&S::decelerationRate>("decelerationRate")
            .Field<&S::scrollSensitivity>("scrollSensitivity")
            .Field<&S::horizontalScrollbar>("horizontalScrollbar")
            .Field<&S::verticalScrollbar>("verticalScrollbar")
            .Field<&S::horizontalScrollbarVisibility>("horizontalScrollbarVisibility")
            .Field<&S::verticalScrollbarVisibility>("verticalScrollbarVisibility");
        BindEvent<S, &S::onValueChanged>(b, "onValueChanged");
        // velocity is bound as a member directly, whereas the three normalized positions go
        // through setters. The combined position and its two single axes are separate properties
        // with separate setters.
        b.Field<&S::velocity>("velocity")
            .Property<&S::normalizedPosition, &S::SetNormalizedPosition>("normalizedPosition")
            .Property<&S::horizontalNormalizedPosition, &S::SetHorizontalNormalizedPosition>("horizontalNormalizedPosition")
            .Property<&S::verticalNormalizedPosition, &S::SetVerticalNormalizedPosition>("verticalNormalizedPosition")
            .Method<&S::StopMovement>("StopMovement");
        return b.Build();
    }();
    return def;
}

const ClassDef& ScrollbarWrap::Def()
{
    static const ClassDef def = [] {
        ClassBinding<Scrollbar> b("Stage.UI", "Scrollbar");
        b.Base("Selectable").Field<&Scrollbar::handleRect>("handleRect");
        // Sits between the two chains, so the handle is registered before the event and the value
        // properties after it.
        BindEvent<Scrollbar, &Scrollbar::onValueChanged>(b, "onValueChanged");
        b.Property<&Scrollbar::direction, &Scrollbar::SetDirection>("direction")
            .Property<&Scrollbar::value, &Scrollbar::SetValue>("value")
            .Property<&Scrollbar::size, &Scrollbar::SetSize>("size")
            .Property<&Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps>("numberOfSteps")
            .Method<&Scrollbar::SetValueWithoutNotify>("SetValueWithoutNotify");
        return b.Build();
    }();
    return def;
}

const ClassDef& LayoutElementWrap::Def()
{
    using L = LayoutElement;
    // There is no event to bind, so a single chain is enough and no lambda is needed. The entries
    // are all direct fields, with no setter called on a write.
    static const ClassDef def = ClassBinding<L>("Stage.UI", "LayoutElement")
                                    .Base("Stage.UIBehaviour")
                                    .Field<&L::ignoreLayout>("ignoreLayout")
                                    .Field<&L::minWidth>("minWidth")
                                    .Field<&L::minHeight>("minHeight")
                                    .Field<&L::preferredWidth>("preferredWidth")
                                    .Field<&L::preferredHeight>("preferredHeight")
                                    .Field<&L::flexibleWidth>("flexibleWidth")
                                    .Field<&L::flexibleHeight>("flexibleHeight")
                                    .Field<&L::layoutPriority>("layoutPriority")
                                    .Build();
    return def;
}

} // namespace game
