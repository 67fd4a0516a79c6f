#pragma once
// A one- or multi-line text entry. A press on it focuses it (and selects it); while focused it
// takes the text typed each frame (`Input::inputString`: characters, "\b" removing the last one,
// "\n" a return), filters every character through `onValidateInput` when set, else through
// `characterValidation`, keeps at most `characterLimit` characters (0: no limit) and shows the
// text (masked with '*' for passwords) in `textComponent`, the placeholder while empty. A return
// ends editing on single-line fields and on multi-line ones that submit (`onEndEdit`); a press
// elsewhere ends it too. `contentType` presets line, input and keyboard type and validation.
// Main thread only.
#include <functional>
#include <string>

#include "stage/ui/selectable.h"
#include "stage/ui/text.h"
#include "stage/ui/ui_event.h"

namespace stage {

enum class TouchScreenKeyboardType {
    Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5,
    NamePhonePad = 6, EmailAddress = 7, Social = 8, Search = 9,
};

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    STAGE_COMPONENT(InputField, Selectable)
public:
    enum class ContentType {
        Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
        EmailAddress = 6, Password = 7, Pin = 8, Custom = 9,
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    // (text so far, where the character goes, the character) -> the character to insert, or 0
    // to refuse it.
    using OnValidateInput = std::function<char16_t(std::string text, int charIndex, char16_t addedChar)>;

    InputField();

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Ref<StringEvent> onValueChanged;
    Ref<StringEvent> onEndEdit;
    OnValidateInput onValidateInput;

    const std::string& text() const { return value; }
    // Sets the text through the validation and the limit; raises onValueChanged on a change.
    void SetText(std::string text);
    int characterLimit() const { return limit; }
    void SetCharacterLimit(int n);
    ContentType contentType() const { return content; }
    void SetContentType(ContentType type);
    LineType lineType() const { return line; }
    void SetLineType(LineType type);
    InputType inputType() const { return inputKind; }
    void SetInputType(InputType type);
    TouchScreenKeyboardType keyboardType() const { return keyboard; }
    void SetKeyboardType(TouchScreenKeyboardType type);
    CharacterValidation characterValidation() const { return validation; }
    void SetCharacterValidation(CharacterValidation v);
    bool readOnly = false;
    bool isFocused() const { return focused; }
    bool multiLine() const { return line != LineType::SingleLine; }

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;
    // Template fields: "textComponent" and "placeholder" (paths below this object),
    // "contentType" (a ContentType name), "characterLimit", and the selectable's.
    bool SetTemplateField(const std::string& field, const std::string& value) override;
    // Resolves template paths whose text / graphic was not made yet when the field was set
    // (children get their components after their parent).
    void Awake() override;

private:
    std::string textPath, placeholderPath;  // template paths still to resolve
    // The character to insert at `index` of `text` (UTF-16 units), or 0; typed characters go
    // through `onValidateInput` when it is set (`typed`), text set from code never does.
    char16_t Validate(const std::u16string& text, int index, char16_t c, bool typed) const;
    // Appends typed text (with "\b" and "\n"); returns false when a return ended editing.
    bool Append(const std::string& typed);
    void Changed(std::u16string next);
    void UpdateLabel();
    // Characters that switch the content type to Custom when set by hand.
    void CustomUnlessPreset();

    std::u16string units;   // the text, in UTF-16 units as the validation sees it
    std::string value;      // the same, UTF-8
    int limit = 0;
    ContentType content = ContentType::Standard;
    LineType line = LineType::SingleLine;
    InputType inputKind = InputType::Standard;
    TouchScreenKeyboardType keyboard = TouchScreenKeyboardType::Default;
    CharacterValidation validation = CharacterValidation::None;
    bool focused = false;
    bool focusedThisFrame = false;
    bool applyingPreset = false;
};

} // namespace stage
