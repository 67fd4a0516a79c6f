// Click listeners on real UI objects: a canvas, images as hit targets, the graphic raycaster and
// scripted mouse input through the frame loop.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "ui/ui_click_listener.h"

namespace game {
namespace {

using stage::Ref;
using stage::Scenode;

class UIClickListenerTest : public stage::testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        stage::Screen::SetResolution(200, 100);
        raycaster = stage::EventSystem::current().AddRaycaster(&stage::GraphicRaycaster::Raycast);
        input = std::make_shared<stage::ScriptedInput>();
        stage::Input::SetBackend(input);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        UIClickListener::target = nullptr;
        UIClickListener::eventData = nullptr;
    }
    void TearDown() override
    {
        stage::EventSystem::current().RemoveRaycaster(raycaster);
        UIClickListener::target = nullptr;
        UIClickListener::eventData = nullptr;
        EngineTest::TearDown();
    }
    // A 40 x 40 button centred on (x, y) whose clicks are counted.
    Ref<UIClickListener> Button(const char* name, float x, float y, int& clicks)
    {
        Ref<Scenode> node = stage::testing::UIChild(name, canvas->transform(), x, y, 40, 40);
        auto* r = static_cast<stage::UIRect*>(node->transform());
        r->SetPivot({0.5f, 0.5f});
        node->AddComponent<stage::Image>();
        Ref<UIClickListener> listener = UIClickListener::Get(node.Get());
        listener->onClick = [&clicks] { ++clicks; };
        return listener;
    }
    // Mouse moves, presses and releases at the given frames (frames counted from now).
    void Press(int frame, stage::Vector2 at)
    {
        input->MoveMouse(base + frame, at);
        input->PressMouseButton(base + frame, 0);
    }
    void Move(int frame, stage::Vector2 at) { input->MoveMouse(base + frame, at); }
    void Release(int frame, stage::Vector2 at)
    {
        input->MoveMouse(base + frame, at);
        input->ReleaseMouseButton(base + frame, 0);
    }
    void Run(int frames) { Frames(frames); }

    std::shared_ptr<stage::ScriptedInput> input;
    Ref<Scenode> canvas;
    int raycaster = 0;
    int base = 1;
};

TEST_F(UIClickListenerTest, GetIsNoneForNoneAndAddsOneListenerPerObject)
{
    EXPECT_FALSE(UIClickListener::Get(nullptr));
    Ref<Scenode> node = Scenode::CreateUI("n", canvas->transform());
    Ref<UIClickListener> first = UIClickListener::Get(node.Get());
    ASSERT_TRUE(first);
    EXPECT_EQ(UIClickListener::Get(node.Get()).Get(), first.Get());
    EXPECT_EQ(node->GetComponents<UIClickListener>().size(), 1u);
}

TEST_F(UIClickListenerTest, PressAndReleaseInsideClickOnceAndADragAwayAndBackDoesNot)
{
    int clicks = 0;
    Ref<UIClickListener> button = Button("b", 100, 50, clicks);
    Press(1, {100, 50});
    Release(2, {102, 51});
    Run(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UIClickListener::target.Get(), button->scenode());

    // Away past the drag threshold and back: the release is inside, but the pointer dragged.
    base = stage::Time::frameCount() + 1;
    Press(0, {100, 50});
    Move(1, {160, 50});
    Move(2, {130, 50});
    Release(3, {100, 50});
    Run(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIClickListenerTest, AReleaseOnAButtonShrunkWhilePressedStillClicksInsideTheRectangleOfThePress)
{
    int clicks = 0;
    Ref<UIClickListener> button = Button("b", 100, 50, clicks);
    Press(1, {100, 50});
    Run(2);
    // A press animation shrinks the button to 0.9; (118, 50) lies outside the shrunk rectangle
    // (half width 18) but inside the one taken at the press (half width 20).
    button->scenode()->transform()->SetLocalScale({0.9f, 0.9f, 1});
    Release(2, {118.5f, 50});
    Run(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIClickListenerTest, InitKeepsTheConfiguredRectangleAtEveryPress)
{
    int clicks = 0;
    Ref<UIClickListener> button = Button("b", 100, 50, clicks);
    ASSERT_TRUE(button->SetTemplateField("init", "true"));
    ASSERT_TRUE(button->SetTemplateField("rect", "0 0 20 20")); // only the upper right quarter
    EXPECT_FALSE(button->SetTemplateField("rect", "0 0 20"));
    EXPECT_FALSE(button->SetTemplateField("init", "yes"));
    Press(1, {90, 40});
    Release(2, {90, 40});
    Run(3);
    EXPECT_EQ(clicks, 0);
    // The release outside the configured rectangle still stores the event and the object.
    EXPECT_EQ(UIClickListener::target.Get(), button->scenode());
    ASSERT_TRUE(UIClickListener::eventData);
    EXPECT_EQ(UIClickListener::eventData->position.x, 90);
    base = stage::Time::frameCount() + 1;
    Press(0, {110, 60});
    Release(1, {110, 60});
    Run(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIClickListenerTest, ACallbackMayDestroyItsOwnObject)
{
    int clicks = 0;
    Ref<UIClickListener> button = Button("b", 100, 50, clicks);
    Ref<Scenode> node(button->scenode());
    button->onClick = [&clicks, node] {
        ++clicks;
        stage::Destroy(node.Get());
    };
    Press(1, {100, 50});
    Release(2, {100, 50});
    Run(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stage::IsNone(node.Get()));
}

} // namespace
} // namespace game
