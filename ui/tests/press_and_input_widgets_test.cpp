// The emoji filter on a real input field typed through scripted input, and the press-scale
// button on the virtual clock (its own timing, then through the event system).
#include "ui/tests/ui_fixture.h"

#include <cmath>

#include "stage/ui/input_field.h"
#include "stage/ui/text.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using game::testing::UITest;
using stage::Ref;
using stage::Scenode;
using stage::Vector3;

class EmojiFilterTest : public UITest {
protected:
    // A field at (0, 0) 100 x 40 with the filter, focused by a press at frame 2.
    void SetUp() override
    {
        UITest::SetUp();
        Ref<Scenode> box = Button("field", 0, 0, 100, 40);
        field = box->AddComponent<stage::InputField>();
        field->textComponent = stage::testing::UIChild("text", box->transform(), 0, 0, 100, 40)->AddComponent<stage::Text>();
        field->textComponent->raycastTarget = false;
        box->AddComponent<LimitPhoneEmoij>();
        input->MoveMouse(1, {50, 20});
        input->PressMouseButton(2, 0);
        input->ReleaseMouseButton(3, 0);
        RunTo(3);
        ASSERT_TRUE(field->isFocused());
    }
    Ref<stage::InputField> field;
};

TEST_F(EmojiFilterTest, TypedSurrogatesBecomeReplacementCharactersAndTheRestPasses)
{
    struct Case { const char* name; std::string typed, expected; };
    const Case cases[] = {
        {"ASCII", "Hello, 42!", "Hello, 42!"},
        {"CJK", "你好世界", "你好世界"},
        {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},        // U+D7FF
        {"first after the surrogates", "\xEE\x80\x80", "\xEE\x80\x80"},        // U+E000
        {"emoji", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // U+1F600: two halves
        {"emoji between words", "a\xF0\x9F\x91\x8D" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"supplementary CJK", "\xF0\xA0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // U+20000
    };
    int frame = 4;
    for (const Case& c : cases) {
        field->SetText("");
        input->TypeText(frame, c.typed);
        RunTo(frame);
        EXPECT_EQ(field->text(), c.expected) << c.name;
        ++frame;
    }
    // Text set from code is not the filter's business.
    field->SetText("\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80");
}

TEST(LimitPhoneEmoijTest, TheValidatorReplacesEachSurrogateCodeUnitAlone)
{
    struct Case { char16_t in, out; };
    const Case cases[] = {
        {u'a', u'a'}, {u'中', u'中'}, {0xD7FF, 0xD7FF}, {0xD800, 0xFFFD}, {0xDBFF, 0xFFFD},
        {0xDC00, 0xFFFD}, {0xDFFF, 0xFFFD}, {0xE000, 0xE000}, {0xFFFD, 0xFFFD}, {0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(LimitPhoneEmoij::ValidateInput("x", 1, c.in)), static_cast<int>(c.out))
            << std::hex << static_cast<int>(c.in);
}

TEST_F(UITest, LimitPhoneEmoijWithoutAnInputFieldWarnsAndDoesNothing)
{
    stage::testing::LogCapture log;
    Ref<Scenode> n = Button("plain", 0, 0, 10, 10);
    n->AddComponent<LimitPhoneEmoij>();
    Frames(1);
    EXPECT_TRUE(log.Contains("finds no input field"));
}

// Frames of 0.01 s: a press tween of 0.15 s advances by 1/15 a frame. The button starts in the
// frame ending at 0.01 s and is pressed right after it.
constexpr float FRAME = 0.01f;

class ButtonScaleTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        button = Button("button", 50, 25, 100, 50);
        button->transform()->SetLocalScale({2, 2, 1});
        scale = button->AddComponent<UIButtonScale>().Get();
        Frames(1, FRAME);  // Start takes the scale
    }
    float ScaleX() const { return button->transform()->localScale().x; }
    motion::TweenScale* Tween() const { return button->GetComponent<motion::TweenScale>().Get(); }

    Ref<Scenode> button;
    UIButtonScale* scale = nullptr;
    stage::PointerEventData event;
};

TEST_F(ButtonScaleTest, AQuickTapShowsThePressedSizeThenSpringsBackOverTheRestOfItsShare)
{
    EXPECT_EQ(scale->mScale, (Vector3{2, 2, 1}));
    EXPECT_EQ(scale->tweenTarget.Get(), button.Get());
    // Fine frames of 2 ms, so each moment below is met within one frame.
    constexpr float TICK = 0.002f;
    const double pressedAt = stage::Time::timeAsDouble();
    scale->OnPointerDown(event);
    ASSERT_NE(Tween(), nullptr);
    EXPECT_EQ(Tween()->to, (Vector3{1.6f, 1.6f, 0.8f}));
    while (stage::Time::timeAsDouble() < pressedAt + 0.03 - 1e-6)
        Frames(1, TICK);
    // Released 0.03 s after the press, at progress 0.2.
    EXPECT_NEAR(Tween()->tweenFactor(), 0.2f, 0.015f);
    const float f = Tween()->tweenFactor();
    const double releasedAt = stage::Time::timeAsDouble();
    scale->OnPointerUp(event);
    EXPECT_FLOAT_EQ(scale->nextDuration, 0.09f);
    EXPECT_TRUE(scale->IsInvoking("BackLateCall"));
    // The press goes on until the spring back starts, a further (0.6 - 0.2) x 0.15 = 0.06 s on.
    while (Tween()->to != scale->mScale && stage::Time::timeAsDouble() < releasedAt + 1)
        Frames(1, TICK);
    const double backAt = stage::Time::timeAsDouble();
    EXPECT_NEAR(backAt - releasedAt, (0.6 - f) * 0.15, TICK * 1.5);
    EXPECT_FALSE(scale->IsInvoking("BackLateCall"));
    EXPECT_FLOAT_EQ(Tween()->duration, 0.09f);
    EXPECT_NEAR(Tween()->from.x, 2 - 0.4f * 0.6f, 0.01f);  // the pressed size at 0.6 of the press
    // ... and takes 0.09 s to get back.
    while (Tween()->enabled() && stage::Time::timeAsDouble() < backAt + 1)
        Frames(1, TICK);
    EXPECT_NEAR(stage::Time::timeAsDouble() - backAt, 0.09, TICK * 1.5);
    EXPECT_EQ(button->transform()->localScale(), (Vector3{2, 2, 1}));
}

TEST_F(ButtonScaleTest, ALateOrFinishedReleaseSpringsBackAtOnceOverTheShareRun)
{
    struct Case { int heldFrames; float nextDuration; bool running; };
    // Released at 0.8 of the press tween: back over 0.8 × 0.15 s; after it finished: 0.15 s.
    const Case cases[] = {{11, 0.8f * 0.15f, true}, {30, 0.15f, false}};
    for (const Case& c : cases) {
        scale->OnPointerDown(event);
        Frames(c.heldFrames, FRAME);
        EXPECT_EQ(Tween()->enabled(), c.running) << c.heldFrames;
        scale->OnPointerUp(event);
        EXPECT_NEAR(scale->nextDuration, c.nextDuration, 1e-4) << c.heldFrames;
        EXPECT_FALSE(scale->IsInvoking("BackLateCall"));
        EXPECT_EQ(Tween()->to, (Vector3{2, 2, 1}));
        EXPECT_NEAR(Tween()->duration, c.nextDuration, 1e-4);
        Frames(20, FRAME);
        EXPECT_EQ(button->transform()->localScale(), (Vector3{2, 2, 1}));
    }
}

TEST_F(ButtonScaleTest, ANewPressCancelsAPendingSpringBackAndDisablingRestoresTheScale)
{
    scale->OnPointerDown(event);
    Frames(1, FRAME);
    scale->OnPointerUp(event);
    ASSERT_TRUE(scale->IsInvoking("BackLateCall"));
    scale->OnPointerDown(event);
    EXPECT_FALSE(scale->IsInvoking("BackLateCall"));
    Frames(5, FRAME);
    EXPECT_LT(ScaleX(), 2);
    // Disabled while pressed: back to its own scale at once, the tween stopped, and a spring
    // back still pending does not start it again.
    scale->OnPointerUp(event);
    ASSERT_TRUE(scale->IsInvoking("BackLateCall"));
    scale->SetEnabled(false);
    EXPECT_EQ(button->transform()->localScale(), (Vector3{2, 2, 1}));
    EXPECT_FALSE(Tween()->enabled());
    Frames(20, FRAME);
    EXPECT_FALSE(Tween()->enabled());
    // Disabled, presses do nothing.
    scale->OnPointerDown(event);
    EXPECT_FALSE(Tween()->enabled());
    EXPECT_EQ(button->transform()->localScale(), (Vector3{2, 2, 1}));
}

TEST_F(ButtonScaleTest, AReleaseWithoutAPressOrATargetDoesNothing)
{
    scale->OnPointerUp(event);
    EXPECT_EQ(Tween(), nullptr);
    EXPECT_FALSE(scale->IsInvoking());
    // A target destroyed under it: presses and releases are ignored.
    Ref<Scenode> other = Button("other", 0, 0, 10, 10);
    scale->tweenTarget = other;
    stage::DestroyImmediate(other.Get());
    scale->OnPointerDown(event);
    scale->OnPointerUp(event);
    EXPECT_EQ(Tween(), nullptr);
}

TEST_F(ButtonScaleTest, AMousePressThroughTheEventSystemShrinksTheButtonAndTheReleaseRestoresIt)
{
    input->MoveMouse(2, {100, 50});
    input->PressMouseButton(3, 0);
    input->ReleaseMouseButton(20, 0);
    RunTo(19);
    EXPECT_NEAR(ScaleX(), 1.6f, 1e-4);
    RunTo(50);
    EXPECT_EQ(button->transform()->localScale(), (Vector3{2, 2, 1}));
}

} // namespace
} // namespace ui
