// A script's click handler reads the pointer event that caused the click through the bound static
// `Game.UIClickListener.eventData` (position, button) and `target`: real engine instance, a canvas
// with a button hit through the graphic raycaster, scripted mouse input through the frame loop.
#include <gtest/gtest.h>

#include "bindings_test_support.h"
#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/tests/test_scene.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "ui/ui_click_listener.h"

namespace {

class ClickEventDataTest : public bindingstest::RegisteredTest {
protected:
    void SetUp() override
    {
        RegisteredTest::SetUp();
        stage::Screen::SetResolution(200, 100);
        stage::GraphicRaycaster::RegisterWithEventSystem();
        input = std::make_shared<stage::ScriptedInput>();
        stage::Input::SetBackend(input);
        canvas = stage::Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        // A 40 x 40 button with its lower left corner at (50, 30).
        button = stage::testing::UIChild("button", canvas->transform(), 50, 30, 40, 40);
        button->AddComponent<stage::Image>();
        game::UIClickListener::eventData = nullptr;
        game::UIClickListener::target = nullptr;
    }
    void TearDown() override
    {
        stage::Input::SetBackend(nullptr);
        game::UIClickListener::eventData = nullptr;
        game::UIClickListener::target = nullptr;
        canvas = nullptr;
        button = nullptr;
        RegisteredTest::TearDown();
        stage::Screen::Reset();
    }
    // Frames up to and including `frame`, 0.02 s each.
    void RunTo(int frame)
    {
        while (stage::Time::frameCount() < frame)
            stage::Player::Frame(0.02f);
    }

    std::shared_ptr<stage::ScriptedInput> input;
    stage::Ref<stage::Scenode> canvas, button;
};

TEST_F(ClickEventDataTest, AClickHandlerReadsThePositionButtonAndTargetOfItsClick)
{
    ASSERT_EQ(Run(R"(
        var clicks = [];
        var listener = Game.UIClickListener.Get(Stage.Scenode.Find("button"));
        listener.onClick = function () {
            var e = Game.UIClickListener.eventData;
            clicks.push(e.position.x + "," + e.position.y + " button " + e.button + " press " + e.pressPosition.x +
                        "," + e.pressPosition.y + " on " + Game.UIClickListener.target.name);
        };
        listener !== null;
    )"),
              "true");
    // A left click pressed at (60, 40) and released at (64, 45), both inside; then a right click
    // at (80, 60); then a left press inside released outside, which is no click.
    input->MoveMouse(2, {60, 40});
    input->PressMouseButton(2, 0);
    input->MoveMouse(4, {64, 45});
    input->ReleaseMouseButton(4, 0);
    input->MoveMouse(6, {80, 60});
    input->PressMouseButton(6, 1);
    input->ReleaseMouseButton(8, 1);
    input->MoveMouse(10, {70, 50});
    input->PressMouseButton(10, 0);
    input->MoveMouse(12, {150, 90});
    input->ReleaseMouseButton(12, 0);
    RunTo(14);

    EXPECT_EQ(Run("clicks.join('; ')"),
              "64,45 button 0 press 60,40 on button; 80,60 button 1 press 80,60 on button") << Run("clicks.length");
    // The release outside still left its event in eventData (stored before the release test).
    EXPECT_EQ(Run("var e = Game.UIClickListener.eventData; e.position.x + ',' + e.position.y"), "150,90");
    EXPECT_EQ(Run("Game.UIClickListener.eventData.button === Stage.PointerEventData.InputButton.Left"), "true");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
