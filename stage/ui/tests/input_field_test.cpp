// The input field on scripted typing: focus by a press, validation by content type and by the
// script callback, the character limit, password masking and the end of editing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "stage/ui/input_field.h"

namespace stage {
namespace {

class InputFieldTest : public testing::EngineTest {
protected:
    // Focus is won by a real press, so the fixture needs the whole path: scripted mouse, event
    // system, graphic raycaster, and an image on the field's box to be hit.
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        GraphicRaycaster::RegisterWithEventSystem();
        input = std::make_shared<ScriptedInput>();
        Input::SetBackend(input);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
        Ref<Scenode> box = testing::UIChild("field", canvas->transform(), 0, 0, 100, 40);
        box->AddComponent<Image>();
        field = box->AddComponent<InputField>();
        field->textComponent = testing::UIChild("text", box->transform(), 0, 0, 100, 40)->AddComponent<Text>();
        // The text lies over the whole box; taking it out of the hits leaves the box's own image
        // as the target of the press.
        field->textComponent->raycastTarget = false;
        // Collects the text handed over at each end of editing, so tests can check both its
        // content and how often it happened.
        field->onEndEdit->AddListener([this](const std::string& s) { ended.push_back(s); });
        // A target outside the field, covering x from 150 to 200, for the press that takes the
        // focus away.
        testing::UIChild("elsewhere", canvas->transform(), 150, 0, 50, 50)->AddComponent<Image>();
    }
    void TearDown() override
    {
        // Input shares ownership of the script, so it is released here or it would stay installed
        // after the test.
        Input::SetBackend(nullptr);
        EngineTest::TearDown();
    }
    // Focuses by a press at frame f (released at f + 1), then types `text` at f + 2.
    std::string TypeInto(int f, const std::string& text)
    {
        // The script is laid out by frame number, so callers pass an f whose first step, f - 1, is
        // still ahead of the current frame.
        input->MoveMouse(f - 1, {50, 20});
        input->PressMouseButton(f, 0);
        input->ReleaseMouseButton(f + 1, 0);
        input->TypeText(f + 2, text);
        // Runs through the typing frame, so the text read below already includes it; the caller is
        // then at frame f + 2.
        while (Time::frameCount() < f + 2)
            Frames(1);
        return field->text();
    }
    std::shared_ptr<ScriptedInput> input;
    Ref<Scenode> canvas;
    Ref<InputField> field;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndAReturnEndsASingleLine)
{
    // No press has been made yet, so these characters must go nowhere.
    input->TypeText(2, "ignored");
    Frames(3);
    EXPECT_EQ(field->text(), "");
    // The backspace removes the first "o" and the next character types it again. The accented and
    // Chinese letters are several bytes each in UTF-8 and must come through whole.
    EXPECT_EQ(TypeInto(5, "h\xC3\xA9llo\bo 世界"), "h\xC3\xA9llo 世界");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->textComponent->text(), field->text());
    // The return ends editing in the middle of the typed string, so "after" finds no focus and is
    // dropped.
    input->TypeText(8, "!\nafter");
    Frames(2);
    EXPECT_EQ(field->text(), "h\xC3\xA9llo 世界!");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"h\xC3\xA9llo 世界!"}));
    // A press elsewhere ends editing too.
    TypeInto(20, "?");
    // TypeInto(20, ...) has focused the field again and stopped at frame 22, so the move and the
    // press are still to come. This second end of editing is what brings `ended` to 2.
    input->MoveMouse(24, {170, 20});
    input->PressMouseButton(25, 0);
    while (Time::frameCount() < 26)
        Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(InputFieldTest, ContentTypesValidateEachCharacter)
{
    // What the rows pin down: a minus counts only in front and a second decimal point is dropped.
    // A name gets capitals at word starts, small letters elsewhere and single spaces, and the
    // letter after an apostrophe stays small. An address loses its leading @ and its doubled dot.
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, "-12-3a.4", "-1234"},
        {InputField::ContentType::DecimalNumber, "-1.2.3x", "-1.23"},
        {InputField::ContentType::Alphanumeric, "ab_C 9!", "abC9"},
        {InputField::ContentType::Name, "jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::EmailAddress, "@a..b@c.d", "a.b@c.d"},
        {InputField::ContentType::Pin, "12ab34", "1234"},
    };
    // TypeInto ends at f + 2 and the next case's first step is at f + 4, so a step of 5 keeps the
    // script ahead of the clock.
    int f = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Rules such as "minus only in front" depend on the text already there, so the shared
        // field is emptied before each case.
        field->SetText("");
        field->SetContentType(c.type);
        EXPECT_EQ(field->contentType(), c.type);
        EXPECT_EQ(TypeInto(f, c.typed), c.expected);
        f += 5;
        field->DeactivateInputField();
    }
    // These checks read the state left by the last case, so Pin must stay last: text() holds
    // "1234" while the text component shows one asterisk for each digit.
    EXPECT_EQ(field->inputType(), InputField::InputType::Password);
    EXPECT_EQ(field->keyboardType(), TouchScreenKeyboardType::NumberPad);
    EXPECT_EQ(field->textComponent->text(), "****");
    // A setting changed by hand makes the content type custom.
    field->SetLineType(InputField::LineType::MultiLineNewline);
    EXPECT_EQ(field->contentType(), InputField::ContentType::Custom);
}

TEST_F(InputFieldTest, TheScriptValidatorDecidesAndALimitCaps)
{
    field->SetCharacterLimit(4);
    // Returning 0 drops the character, and returning another one replaces it. The index check
    // holds only when typing at the end of the text.
    field->onValidateInput = [](std::string text, int index, char16_t c) -> char16_t {
        if (c == u'x')
            throw std::runtime_error("script failure");
        return index == static_cast<int>(text.size()) && c != u'z' ? static_cast<char16_t>(c == u'a' ? u'A' : c) : 0;
    };
    testing::LogCapture log;
    // "a" becomes "A", "z" is refused, "b" is kept, "x" throws and is dropped with a log entry,
    // "c" and "d" fill the limit of 4, and "e" no longer fits.
    EXPECT_EQ(TypeInto(2, "azbxcde"), "Abcd");
    EXPECT_TRUE(log.Contains("onValidateInput failed: script failure"));
    // Text set from code skips the script validator, not the limit.
    field->SetText("zzzzzz");
    EXPECT_EQ(field->text(), "zzzz");
    // Multi-line fields keep returns.
    field->SetCharacterLimit(0);
    field->SetText("");
    // Left in place, the validator would turn the "a" typed below into "A".
    field->onValidateInput = nullptr;
    field->SetLineType(InputField::LineType::MultiLineNewline);
    EXPECT_EQ(TypeInto(10, "a\nb"), "a\nb");
    EXPECT_TRUE(field->isFocused());
}

} // namespace
} // namespace stage
