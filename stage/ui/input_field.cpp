#include "stage/ui/input_field.h"

#include <cctype>

#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/record_text.h"
#include "stage/scenode.h"
#include "stage/ui/utf8.h"

namespace stage {

namespace {

std::u16string ToUtf16(std::string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = NextCodePoint(s, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

} // namespace

InputField::InputField() : onValueChanged(MakeRef<StringEvent>()), onEndEdit(MakeRef<StringEvent>()) {}

char16_t InputField::Validate(const std::u16string& text, int index, char16_t c, bool typed) const
{
    if (typed && onValidateInput) {
        try {
            return onValidateInput(ToUtf8(text), index, c);
        } catch (const std::exception& e) {
            EngineLog::LogError(std::string("InputField.onValidateInput failed: ") + e.what());
            return 0;
        }
    }
    const bool atStart = index == 0;
    switch (validation) {
    case CharacterValidation::None: return c;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
        if (IsDigit(c))
            return (!text.empty() && index == 0 && text[0] == u'-') ? 0 : c; // nothing before a sign
        if (c == u'-' && atStart && text.find(u'-') == std::u16string::npos)
            return c;
        if (c == u'.' && validation == CharacterValidation::Decimal && text.find(u'.') == std::u16string::npos &&
            !(index == 0 && !text.empty() && text[0] == u'-'))
            return c;
        return 0;
    }
    case CharacterValidation::Alphanumeric: return IsLetter(c) || IsDigit(c) ? c : 0;
    case CharacterValidation::Name: {
        const char16_t before = index > 0 ? text[static_cast<std::size_t>(index - 1)] : u' ';
        if (IsLetter(c))
            return before == u' ' ? Upper(c) : Lower(c);
        if (c == u'\'' && before != u' ' && before != u'\'' && text.find(u'\'') == std::u16string::npos)
            return c;
        if (c == u' ' && index > 0 && before != u' ' && before != u'\'')
            return c;
        return 0;
    }
    case CharacterValidation::EmailAddress: {
        if (IsLetter(c) || IsDigit(c))
            return c;
        if (c == u'@')
            return text.find(u'@') == std::u16string::npos && !atStart ? c : 0;
        static const std::u16string ALLOWED = u"!#$%&'*+-/=?^_`{|}~";
        if (ALLOWED.find(c) != std::u16string::npos)
            return c;
        if (c == u'.') {
            const char16_t before = index > 0 ? text[static_cast<std::size_t>(index - 1)] : u'.';
            return before != u'.' ? c : 0;
        }
        return 0;
    }
    }
    return 0;
}

void InputField::Changed(std::u16string next)
{
    if (next == units)
        return;
    units = std::move(next);
    value = ToUtf8(units);
    UpdateLabel();
    if (onValueChanged)
        onValueChanged->Invoke(value);
}

void InputField::SetText(std::string text)
{
    // Set from code: every character passes the built-in validation (a new line only where the
    // field is multi-line), then the limit.
    std::u16string in = ToUtf16(text), out;
    for (char16_t c : in) {
        if (c == u'\n' && !multiLine())
            continue;
        if (c == u'\n' || c == u'\t') {
            out += c;
            continue;
        }
        const char16_t k = Validate(out, static_cast<int>(out.size()), c, false);
        if (k != 0)
            out += k;
        if (limit > 0 && static_cast<int>(out.size()) >= limit)
            break;
    }
    Changed(std::move(out));
}

bool InputField::Append(const std::string& typed)
{
    std::u16string next = units;
    bool ended = false;
    for (char16_t c : ToUtf16(typed)) {
        if (c == u'\b') {
            if (!next.empty()) {
                // A surrogate pair goes as one character.
                const bool pair = next.size() >= 2 && next.back() >= 0xDC00 && next.back() < 0xE000;
                next.erase(next.size() - (pair ? 2 : 1));
            }
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            if (line != LineType::MultiLineNewline) {
                ended = true;
                break;
            }
            c = u'\n';
        } else if (c < 0x20 && c != u'\t') {
            continue;
        }
        if (limit > 0 && static_cast<int>(next.size()) >= limit)
            continue;
        const char16_t k = Validate(next, static_cast<int>(next.size()), c, true);
        if (k != 0)
            next += k;
    }
    Changed(std::move(next));
    return !ended;
}

void InputField::UpdateLabel()
{
    if (textComponent && !textComponent->IsDestroyed()) {
        if (inputKind == InputType::Password) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < value.size();)
                NextCodePoint(value, i), ++n;
            textComponent->SetText(std::string(n, '*'));
        } else {
            textComponent->SetText(value);
        }
    }
    if (placeholder && !placeholder->IsDestroyed())
        placeholder->SetEnabled(value.empty());
}

void InputField::CustomUnlessPreset()
{
    if (!applyingPreset)
        content = ContentType::Custom;
}

void InputField::SetCharacterLimit(int n)
{
    limit = std::max(0, n);
    if (limit > 0 && static_cast<int>(units.size()) > limit)
        Changed(units.substr(0, static_cast<std::size_t>(limit)));
}

void InputField::SetContentType(ContentType type)
{
    content = type;
    applyingPreset = true;
    switch (type) {
    case ContentType::Standard:
        SetInputType(InputType::Standard), SetKeyboardType(TouchScreenKeyboardType::Default);
        SetCharacterValidation(CharacterValidation::None);
        break;
    case ContentType::Autocorrected:
        SetInputType(InputType::AutoCorrect), SetKeyboardType(TouchScreenKeyboardType::Default);
        SetCharacterValidation(CharacterValidation::None);
        break;
    case ContentType::IntegerNumber:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Standard);
        SetKeyboardType(TouchScreenKeyboardType::NumberPad), SetCharacterValidation(CharacterValidation::Integer);
        break;
    case ContentType::DecimalNumber:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Standard);
        SetKeyboardType(TouchScreenKeyboardType::NumbersAndPunctuation);
        SetCharacterValidation(CharacterValidation::Decimal);
        break;
    case ContentType::Alphanumeric:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Standard);
        SetKeyboardType(TouchScreenKeyboardType::ASCIICapable), SetCharacterValidation(CharacterValidation::Alphanumeric);
        break;
    case ContentType::Name:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Standard);
        SetKeyboardType(TouchScreenKeyboardType::Default), SetCharacterValidation(CharacterValidation::Name);
        break;
    case ContentType::EmailAddress:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Standard);
        SetKeyboardType(TouchScreenKeyboardType::EmailAddress), SetCharacterValidation(CharacterValidation::EmailAddress);
        break;
    case ContentType::Password:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Password);
        SetKeyboardType(TouchScreenKeyboardType::Default), SetCharacterValidation(CharacterValidation::None);
        break;
    case ContentType::Pin:
        SetLineType(LineType::SingleLine), SetInputType(InputType::Password);
        SetKeyboardType(TouchScreenKeyboardType::NumberPad), SetCharacterValidation(CharacterValidation::Integer);
        break;
    case ContentType::Custom: break;
    }
    applyingPreset = false;
}

void InputField::SetLineType(LineType type)
{
    line = type;
    CustomUnlessPreset();
    if (!multiLine()) {
        std::u16string one = units;
        std::erase(one, u'\n');
        Changed(std::move(one));
    }
}
void InputField::SetInputType(InputType type)
{
    inputKind = type;
    CustomUnlessPreset();
    UpdateLabel();
}
void InputField::SetKeyboardType(TouchScreenKeyboardType type)
{
    keyboard = type;
    CustomUnlessPreset();
}
void InputField::SetCharacterValidation(CharacterValidation v)
{
    validation = v;
    CustomUnlessPreset();
}

void InputField::ActivateInputField()
{
    if (!IsInteractable() || !isActiveAndEnabled() || readOnly)
        return;
    if (!focused) {
        focused = true;
        focusedThisFrame = true;
    }
}

void InputField::DeactivateInputField()
{
    if (!focused)
        return;
    focused = false;
    if (onEndEdit)
        onEndEdit->Invoke(value);
}

void InputField::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button == InputButton::Left)
        ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnSubmit(PointerEventData&)
{
    if (focused)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::Update()
{
    Selectable::Update();
    if (!focused)
        return;
    // A press anywhere else ends editing.
    if (!focusedThisFrame && EventSystem::current().currentSelectedGameObject() != scenode()) {
        DeactivateInputField();
        return;
    }
    focusedThisFrame = false;
    const std::string& typed = Input::inputString();
    if (!typed.empty() && !Append(typed))
        DeactivateInputField();
}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::OnDestroy()
{
    Selectable::OnDestroy();
    textComponent = nullptr;
    placeholder = nullptr;
}

void InputField::CopyFrom(const Component& source)
{
    Selectable::CopyFrom(source);
    const auto& s = static_cast<const InputField&>(source);
    textComponent = s.textComponent;
    placeholder = s.placeholder;
    onValidateInput = s.onValidateInput;
    units = s.units;
    value = s.value;
    limit = s.limit;
    content = s.content;
    line = s.line;
    inputKind = s.inputKind;
    keyboard = s.keyboard;
    validation = s.validation;
    readOnly = s.readOnly;
}

} // namespace stage

namespace stage {

void InputField::Awake()
{
    Selectable::Awake();
    Scenode* own = scenode();
    if (own == nullptr)
        return;
    if (!textPath.empty())
        if (Ref<Scenode> t = own->Find(textPath))
            textComponent = t->GetComponent<Text>();
    if (!placeholderPath.empty())
        if (Ref<Scenode> p = own->Find(placeholderPath))
            placeholder = p->GetComponent<Graphic>();
    if (!textPath.empty() && !textComponent)
        EngineLog::LogWarning("InputField on \"" + own->name() + "\": no text at \"" + textPath + "\"");
    textPath.clear();
    placeholderPath.clear();
}

bool InputField::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "textComponent" || field == "placeholder") {
        Scenode* own = scenode();
        Ref<Scenode> target = own != nullptr ? own->Find(value) : Ref<Scenode>();
        if (!target)
            return false;
        (field == "textComponent" ? textPath : placeholderPath) = value;
        return true;
    }
    if (field == "contentType") {
        static const char* const NAMES[] = {"Standard", "Autocorrected", "IntegerNumber", "DecimalNumber", "Alphanumeric",
                                            "Name",     "EmailAddress",  "Password",      "Pin",           "Custom"};
        for (int i = 0; i < 10; ++i)
            if (value == NAMES[i]) {
                SetContentType(static_cast<ContentType>(i));
                return true;
            }
        return false;
    }
    if (field == "characterLimit") {
        int n = 0;
        if (!ParseRecordInt(value, n) || n < 0)
            return false;
        SetCharacterLimit(n);
        return true;
    }
    return Selectable::SetTemplateField(field, value);
}

} // namespace stage
