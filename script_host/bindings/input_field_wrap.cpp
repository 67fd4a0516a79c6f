// "Stage.UI.InputField": a text entry with content types, validation and a script validator.
// An engine UI component, registered without a constructor.
#include "script_host/bind_types.h"
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/ui_wraps.h"
#include "script_host/class_agent_factory.h"

namespace game {

// Assembles the table in steps inside a lambda that runs once. The chain of members is broken off
// for the two events and taken up again after them, with all steps adding to the same binding
// object. Build comes last and gives the finished table to the static.
const ClassDef& InputFieldWrap::Def()
{
    using F = stage::InputField;
    static const ClassDef def = [] {
        // The binding needs a name because BindEvent takes it as an argument and cannot be written
        // as a link of the chain.
        ClassBinding<F> b("Stage.UI", "InputField");
        b.Base("Selectable")
            .Field<&F::textComponent>("textComponent")
            .Field<&F::placeholder>("placeholder");
        BindEvent<F, &F::onValueChanged>(b, "onValueChanged");
        BindEvent<F, &F::onEndEdit>(b, "onEndEdit");
        // Bound as a plain field, unlike the two events above, so a script sets the validator by
        // assignment.
        b.Field<&F::onValidateInput>("onValidateInput")
            .Property<&F::text, &F::SetText>("text")
            .Property<&F::characterLimit, &F::SetCharacterLimit>("characterLimit")
            .Property<&F::contentType, &F::SetContentType>("contentType")
            .Property<&F::lineType, &F::SetLineType>("lineType")
            .Property<&F::inputType, &F::SetInputType>("inputType")
            .Property<&F::keyboardType, &F::SetKeyboardType>("keyboardType")
            .Property<&F::characterValidation, &F::SetCharacterValidation>("characterValidation")
            .Field<&F::readOnly>("readOnly")
            .Getter<&F::isFocused>("isFocused")
            .Getter<&F::multiLine>("multiLine")
            .Method<&F::ActivateInputField>("ActivateInputField")
            .Method<&F::DeactivateInputField>("DeactivateInputField");
        return b.Build();
    }();
    return def;
}

} // namespace game
