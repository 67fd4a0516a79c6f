// Selectable states and transitions, slider, scroll bar and scroll view on scripted mouse input
// through the real event system and graphic raycaster (a 200 x 100 overlay canvas; frames of
// 0.02 s; the mouse is moved at one frame and pressed at the next).
#include <gtest/gtest.h>

#include <cmath>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/dropdown.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"

namespace stage {
namespace {

class ControlsTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        GraphicRaycaster::RegisterWithEventSystem();
        input = std::make_shared<ScriptedInput>();
        Input::SetBackend(input);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        Input::SetBackend(nullptr);
        EngineTest::TearDown();
    }
    Ref<Scenode> Box(const char* name, float x, float y, float w, float h, Transform* parent = nullptr)
    {
        Ref<Scenode> n = testing::UIChild(name, parent != nullptr ? parent : canvas->transform(), x, y, w, h);
        n->AddComponent<Image>();
        return n;
    }
    void RunTo(int frame)
    {
        while (Time::frameCount() < frame)
            Frames(1);
    }
    static UIRect* R(const Ref<Scenode>& n) { return static_cast<UIRect*>(n->transform()); }
    std::shared_ptr<ScriptedInput> input;
    Ref<Scenode> canvas;
};

TEST_F(ControlsTest, ASelectableTintsItsGraphicByStateAndFades)
{
    Ref<Scenode> b = Box("button", 0, 0, 100, 100);
    Ref<Selectable> s = b->AddComponent<Selectable>();
    s->colors.fadeDuration = 0;
    s->colors.highlightedColor = {1, 0, 0, 1};
    s->colors.pressedColor = {0, 1, 0, 1};
    s->colors.selectedColor = {0, 0, 1, 1};
    s->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    Image* img = b->GetComponent<Image>().Get();
    EXPECT_EQ(s->targetGraphic(), img);
    input->MoveMouse(2, {50, 50});
    RunTo(2);
    EXPECT_EQ(s->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(img->tint(), (Color{1, 0, 0, 1}));
    input->PressMouseButton(3, 0);
    RunTo(3);
    EXPECT_EQ(s->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(img->tint(), (Color{0, 1, 0, 1}));
    input->ReleaseMouseButton(4, 0);
    input->MoveMouse(5, {150, 50});
    RunTo(5);
    EXPECT_EQ(s->currentSelectionState(), Selectable::SelectionState::Selected); // selected by the press
    s->SetInteractable(false);
    EXPECT_EQ(s->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(img->color(), (Color{1, 1, 1, 1})); // the graphic's own colour is kept
    // With a fade the tint moves over fadeDuration seconds of unscaled time.
    s->colors.fadeDuration = 0.1f;
    s->SetInteractable(true);
    Frames(1);
    const Color mid = img->tint();
    EXPECT_GT(mid.a, 0.5f);
    EXPECT_LT(mid.a, 1.0f);
    Frames(6);
    EXPECT_EQ(img->tint(), (Color{1, 1, 1, 1}));
}

TEST_F(ControlsTest, ASliderFollowsPressesAndDragsAlongItsDirection)
{
    Ref<Scenode> track = Box("slider", 50, 40, 100, 20);
    Ref<Scenode> fill = Box("fill", 0, 0, 0, 20, track->transform());
    Ref<Scenode> handle = Box("handle", 0, 0, 10, 20, track->transform());
    Ref<Slider> slider = track->AddComponent<Slider>();
    slider->fillRect = Ref<UIRect>(R(fill));
    slider->handleRect = Ref<UIRect>(R(handle));
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged->AddListener([&](float v) { values.push_back(v); });
    input->MoveMouse(2, {100, 50});
    input->PressMouseButton(3, 0);
    input->MoveMouse(4, {112, 50}); // begins the drag (drag events come with later moves)
    input->MoveMouse(5, {130, 50});
    input->MoveMouse(6, {400, 50}); // past the end: clamped
    input->ReleaseMouseButton(7, 0);
    RunTo(7);
    EXPECT_EQ(values, (std::vector<float>{5, 8, 10}));
    EXPECT_FLOAT_EQ(R(fill)->anchorMax().x, 1);
    EXPECT_FLOAT_EQ(R(handle)->anchorMin().x, 1);
    // Reversed, whole numbers, set from code without notification.
    slider->SetDirection(Slider::Direction::RightToLeft);
    slider->SetWholeNumbers(true);
    slider->SetValueWithoutNotify(2.6f);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(R(fill)->anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(R(handle)->anchorMax().x, 0.7f);
    input->MoveMouse(8, {60, 50}); // 10 % from the left: 90 % of a right-to-left slider
    input->PressMouseButton(9, 0);
    input->ReleaseMouseButton(10, 0);
    RunTo(10);
    EXPECT_EQ(values.back(), 9);
    EXPECT_EQ(values.size(), 4u);
    slider->SetValue(NAN);
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(ControlsTest, AScrollViewDragsItsContentKeepsItInsideAndCoastsAfterARelease)
{
    // A 100 x 100 view over content 100 x 400 whose top starts at the view's top.
    Ref<Scenode> view = Box("view", 0, 0, 100, 100);
    Ref<Scenode> content = Box("content", 0, -300, 100, 400, view->transform());
    Ref<Scenode> barNode = Box("bar", 180, 0, 20, 100);
    Ref<Scenode> handle = Box("handle", 0, 0, 20, 20, barNode->transform());
    Ref<Scrollbar> bar = barNode->AddComponent<Scrollbar>();
    bar->handleRect = Ref<UIRect>(R(handle));
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    scroll->content = Ref<UIRect>(R(content));
    scroll->horizontal = false;
    scroll->verticalScrollbar = bar;
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1); // at the top
    EXPECT_FLOAT_EQ(bar->size(), 0.25f);
    // Drag up by 60 pixels, hold still long enough for the drag's speed to die down, release:
    // no coasting.
    input->MoveMouse(2, {50, 20});
    input->PressMouseButton(3, 0);
    input->MoveMouse(4, {50, 40});
    input->MoveMouse(5, {50, 80});
    RunTo(12);
    EXPECT_NEAR(R(content)->anchoredPosition().y, -300 + 40, 1e-3); // the first 20 only begin the drag
    input->ReleaseMouseButton(45, 0);
    RunTo(45);
    const float before = R(content)->anchoredPosition().y;
    Frames(10);
    EXPECT_NEAR(R(content)->anchoredPosition().y, before, 1.0f);
    EXPECT_NEAR(bar->value(), 1 - 40.0f / 300, 1e-3);
    // A quick flick: the content keeps moving after the release, slowing down.
    input->MoveMouse(60, {50, 20});
    input->PressMouseButton(61, 0);
    input->MoveMouse(62, {50, 40});
    input->MoveMouse(63, {50, 60});
    input->MoveMouse(64, {50, 80});
    input->ReleaseMouseButton(65, 0);
    RunTo(65);
    const float released = R(content)->anchoredPosition().y;
    EXPECT_GT(scroll->velocity.y, 0);
    Frames(5);
    EXPECT_GT(R(content)->anchoredPosition().y, released + 5);
    // Pulled past the bottom end, an elastic view springs back to it.
    R(content)->SetAnchoredPosition({0, 50});
    scroll->StopMovement();
    Frames(60);
    EXPECT_NEAR(R(content)->anchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);
    // Clamped: the wheel cannot push it past the end.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    input->MoveMouse(200, {50, 50});
    input->Scroll(201, {0, -30});
    RunTo(202);
    EXPECT_NEAR(R(content)->anchoredPosition().y, 0, 1e-3);
    input->Scroll(203, {0, 30});
    RunTo(204);
    EXPECT_NEAR(R(content)->anchoredPosition().y, -30, 1e-3);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(R(content)->anchoredPosition().y, -150, 1e-3);
}

} // namespace
} // namespace stage

namespace stage {
namespace {

TEST_F(ControlsTest, ADropdownListsItsOptionsAndAClickOnOneChoosesIt)
{
    Ref<Scenode> box = Box("dropdown", 0, 70, 100, 30);
    Ref<Dropdown> dd = box->AddComponent<Dropdown>();
    dd->captionText = testing::UIChild("caption", box->transform(), 0, 0, 100, 30)->AddComponent<Text>();
    dd->captionText->raycastTarget = false;
    // The template: below the box, one 20-pixel item with a label.
    Ref<Scenode> tmpl = testing::UIChild("template", box->transform(), 0, -70, 100, 70);
    Ref<Scenode> item = Box("item", 0, 50, 100, 20, tmpl->transform());
    Ref<Text> label = testing::UIChild("label", item->transform(), 0, 0, 100, 20)->AddComponent<Text>();
    label->raycastTarget = false;
    tmpl->SetActive(false);
    dd->itemTemplate = Ref<UIRect>(R(tmpl));
    dd->item = Ref<UIRect>(R(item));
    dd->itemText = label;
    dd->AddOptions({"red", "green", "blue"});
    std::vector<int> chosen;
    dd->onValueChanged->AddListener([&](int v) { chosen.push_back(v); });
    EXPECT_EQ(dd->captionText->text(), "red");
    // A click opens the list: items at y 50, 30, 10 of the template (screen 50, 30, 10).
    input->MoveMouse(2, {50, 85});
    input->PressMouseButton(3, 0);
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    ASSERT_TRUE(dd->isShown());
    Ref<Scenode> shown = dd->listObject()->Find("Item 2: blue");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetComponentInChildren<Text>()->text(), "blue");
    input->MoveMouse(5, {50, 15});
    input->PressMouseButton(6, 0);
    input->ReleaseMouseButton(7, 0);
    RunTo(8);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(dd->captionText->text(), "blue");
    EXPECT_FALSE(dd->isShown());
    dd->SetValue(9); // clamped
    EXPECT_EQ(dd->value(), 2);
    dd->ClearOptions();
    EXPECT_EQ(dd->captionText->text(), "");
}

} // namespace
} // namespace stage
