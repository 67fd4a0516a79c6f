// The input listener on scripted touches through the real frame loop: a 200 x 100 screen, an
// orthographic main camera looking along +Z (10 pixels a world unit, the screen centre at the
// world origin) and box colliders at z = 10. The swipe threshold is 5 % of 200 = 10 pixels.
#include "input/input_listener.h"

#include <cmath>
#include <sstream>

#include "stage/physics/collider.h"
#include "stage/render/camera.h"
#include "ui/tests/ui_fixture.h"

namespace game::testing {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Touch;
using stage::TouchPhase;
using stage::Vector2;

class InputListenerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Ref<Scenode> cam = Scenode::Create("camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<stage::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        // Boxes two units wide: "middle" covers screen x 90 … 110, "left" 40 … 60, y 40 … 60.
        Box("middle", {0, 0, 10});
        Box("left", {-5, 0, 10});
        listener = Scenode::Create("listener")->AddComponent<InputListener>();
        listener->onClick = [this](Ref<Scenode> hit, float x, float y, float z) {
            std::ostringstream s;
            // World x and y in tenths of a unit (pixels from the screen centre).
            s << "tap " << hit->name() << " " << std::lround(x * 10) << "," << std::lround(y * 10) << "," << z;
            journal.push_back(s.str());
        };
        listener->onGuesture = [this](std::int32_t x, std::int32_t y) {
            journal.push_back("swipe " + std::to_string(x) + "," + std::to_string(y));
        };
        listener->onUIClick = Note("ui");
        Frames(1);
    }
    void Box(const char* name, stage::Vector3 at)
    {
        Ref<Scenode> n = Scenode::Create(name);
        n->transform()->SetPosition(at);
        n->AddComponent<stage::BoxCollider>()->SetSize({2, 2, 2});
    }
    // One finger: down at `from` (frame f), moved to `to` (f + 1), up there (f + 2).
    void Stroke(int f, Vector2 from, Vector2 to, int id = 1)
    {
        input->SetTouches(f, {Finger(id, from, TouchPhase::Began)});
        input->SetTouches(f + 1, {Finger(id, to, TouchPhase::Moved)});
        input->SetTouches(f + 2, {Finger(id, to, TouchPhase::Ended)});
        RunTo(f + 2);
    }
    Ref<stage::Camera> camera;
    Ref<InputListener> listener;
};

TEST_F(InputListenerTest, AShortStrokeTapsTheObjectUnderTheLiftPoint)
{
    EXPECT_FLOAT_EQ(listener->fingerActionSensitivity, 10);
    EXPECT_EQ(listener->mainCamera, camera);
    // Down on "left"'s edge, lifted 9.9 pixels away over … nothing: no tap, tracking reset.
    Stroke(2, {40, 50}, {30.1f, 50});
    EXPECT_EQ(journal, J{});
    EXPECT_EQ(listener->fingerID, InputListener::NO_FINGER);
    EXPECT_EQ(listener->fingerTouchState, InputListener::FINGER_STATE_NULL);
    // Down beside "middle", lifted on it: the lift point decides.
    Stroke(5, {85, 50}, {93, 52});
    EXPECT_EQ(journal, J{"tap middle -7,2,9"});
}

TEST_F(InputListenerTest, SwipesPastTheThresholdReportOneOfFourDirectionsAndNoTap)
{
    struct Case {
        Vector2 move;
        const char* expected; // nullptr: a tap on "middle" (no swipe)
    } cases[] = {
        {{10.5f, 0}, "swipe 1,0"},   {{-10.5f, 3}, "swipe -1,0"}, {{2, 11}, "swipe 0,1"},
        {{-2, -11}, "swipe 0,-1"},   {{8, 8}, "swipe 0,1"},       {{-8, -8}, "swipe 0,-1"},
        {{-8, 8}, "swipe 0,1"},      {{10, 0}, nullptr},          // exactly the threshold: no swipe
        {{11, 0.0f}, "swipe 1,0"},
    };
    int f = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + "," + std::to_string(c.move.y));
        journal.clear();
        Vector2 start{95, 45};
        Stroke(f, start, start + c.move);
        f += 3;
        if (c.expected != nullptr) {
            EXPECT_EQ(journal, J{c.expected}); // the release after a swipe does not tap
        } else {
            ASSERT_EQ(journal.size(), 1u);
            EXPECT_EQ(journal[0].rfind("tap middle", 0), 0u);
        }
    }
    // A zero x component with a zero y counts as negative: only reachable below the threshold.
}

TEST_F(InputListenerTest, ATouchBeginningOverTheUIReportsAUIClickAndIsNotTracked)
{
    Button("hud", 0, 80, 200, 20);
    input->SetTouches(2, {Finger(1, {100, 90}, TouchPhase::Began)});
    input->SetTouches(3, {Finger(1, {100, 50}, TouchPhase::Moved)});
    input->SetTouches(4, {Finger(1, {100, 50}, TouchPhase::Ended)});
    RunTo(4);
    EXPECT_EQ(journal, J{"ui"});
    EXPECT_EQ(listener->fingerID, InputListener::NO_FINGER);
}

TEST_F(InputListenerTest, ASecondFingerTapsAtOnceAndAThirdBeyondMaxCountIsIgnored)
{
    input->SetTouches(2, {Finger(1, {150, 50}, TouchPhase::Began)});
    input->SetTouches(3, {Finger(1, {150, 50}, TouchPhase::Stationary), Finger(2, {100, 50}, TouchPhase::Began),
                          Finger(3, {50, 50}, TouchPhase::Began)});
    RunTo(3);
    EXPECT_EQ(journal, J{"tap middle 0,0,9"});
    EXPECT_EQ(listener->fingerID, 1);
    // With a larger maxCount the third finger taps too.
    listener->maxCount = 3;
    input->SetTouches(4, {Finger(1, {150, 50}, TouchPhase::Stationary), Finger(3, {50, 50}, TouchPhase::Began)});
    RunTo(4);
    EXPECT_EQ(journal.back(), "tap left -50,0,9");
}

TEST_F(InputListenerTest, ATrackedFingerWhoseEndIsMissedIsReleasedWhenItLeavesTheTouchList)
{
    // Finger 1 is tracked, then moves to index 2 (past maxCount) and ends there unseen.
    input->SetTouches(2, {Finger(1, {100, 50}, TouchPhase::Began)});
    input->SetTouches(3, {Finger(5, {10, 10}, TouchPhase::Began), Finger(6, {10, 20}, TouchPhase::Began),
                          Finger(1, {100, 50}, TouchPhase::Ended)});
    RunTo(3);
    EXPECT_EQ(listener->fingerID, 1);
    input->SetTouches(4, {});
    RunTo(4);
    EXPECT_EQ(listener->fingerID, InputListener::NO_FINGER);
    // The next stroke is tracked and taps as usual.
    journal.clear();
    Stroke(5, {100, 50}, {101, 50}, 7);
    EXPECT_EQ(journal, J{"tap middle 1,0,9"});
    // Its end missed while the listener was off (as while paused): released on return.
    input->SetTouches(8, {Finger(8, {100, 50}, TouchPhase::Began)});
    RunTo(8);
    listener->SetEnabled(false);
    input->SetTouches(9, {Finger(8, {100, 50}, TouchPhase::Ended)});
    RunTo(10);
    listener->SetEnabled(true);
    journal.clear();
    Stroke(11, {50, 50}, {50, 51}, 9);
    EXPECT_EQ(journal, J{"tap left -50,1,9"});
}

TEST_F(InputListenerTest, MouseClicksAreDebouncedByClickDeltaOfRealTime)
{
    input->MoveMouse(2, {100, 50});
    RunTo(2);
    struct Step {
        double advance;
        bool taps;
    } steps[] = {{0.0, false}, {0.4, true}, {0.2, false}, {0.2, true}, {0.34, true}};
    for (const Step& s : steps) {
        clock->Advance(s.advance);
        journal.clear();
        listener->ProcessClick();
        EXPECT_EQ(journal.size(), s.taps ? 1u : 0u) << s.advance;
    }
    // A click over nothing records the time all the same.
    input->MoveMouse(3, {5, 5});
    RunTo(3);
    clock->Advance(1);
    listener->ProcessClick();
    float at = listener->lastClickTime;
    EXPECT_GT(at, 1.0f);
}

TEST_F(InputListenerTest, AFailingCallbackIsLoggedAndTrackingGoesOn)
{
    stage::testing::LogCapture log;
    listener->onGuesture = [](std::int32_t, std::int32_t) { throw std::runtime_error("bad script"); };
    Stroke(2, {100, 50}, {130, 50});
    EXPECT_TRUE(log.Contains("InputListener.onGuesture failed: bad script"));
    EXPECT_EQ(listener->fingerID, InputListener::NO_FINGER);
    Stroke(5, {100, 50}, {100, 50});
    EXPECT_EQ(journal, J{"tap middle 0,0,9"});
}

} // namespace
} // namespace game::testing
