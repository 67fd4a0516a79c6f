// The main job's desktop input: the left mouse button held is one finger on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "launcher/mouse_touch_input.h"

namespace game {
namespace {

using stage::TouchPhase;

// Plays scripted mouse and finger input through the mouse-to-touch layer and checks the touches
// and the left button state that come out on each frame. A held left button has to appear as one
// finger and no longer as a button, while real fingers take precedence and leave the mouse alone.
// One input object and one snapshot serve a whole run, because a touch's phase and movement depend
// on the frame before.
struct Polled {
    std::vector<stage::Touch> touches;
    bool button = false;
};

std::vector<Polled> PollFrames(const std::shared_ptr<stage::ScriptedInput>& scripted, int frames)
{
    MouseTouchInput input(scripted);
    stage::InputSnapshot snapshot;
    std::vector<Polled> out;
    // Frames count from 1, as in the scripts, so the result for frame n is at index n - 1.
    for (int f = 1; f <= frames; ++f) {
        input.Poll(f, snapshot);
        out.push_back({snapshot.touches, snapshot.mouseButtons[0]});
    }
    return out;
}

TEST(MouseTouchInput, APressHoldAndReleaseOfTheLeftButtonIsOneTouchFromBeganToEnded)
{
    auto scripted = std::make_shared<stage::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(scripted->Load("1 mouse 10 20\n2 press 0\n3 mouse 15 20\n5 mouse 30 40\n5 release 0\n"
                               "6 press 1\n",
                               error))
        << error;
    const std::vector<Polled> frames = PollFrames(scripted, 7);
    struct Expected {
        int frame;
        bool touched;
        TouchPhase phase;
        float x, y, dx;
    };
    // The movement is the difference to the previous frame: 15 - 10 = 5 on frame 3 and 30 - 15 =
    // 15 on frame 5, where the ended touch still takes the new position. Button 1, pressed on
    // frame 6, makes no touch.
    const Expected table[] = {
        {1, false, TouchPhase::Began, 0, 0, 0},       {2, true, TouchPhase::Began, 10, 20, 0},
        {3, true, TouchPhase::Moved, 15, 20, 5},      {4, true, TouchPhase::Stationary, 15, 20, 0},
        {5, true, TouchPhase::Ended, 30, 40, 15},     {6, false, TouchPhase::Began, 0, 0, 0},
        {7, false, TouchPhase::Began, 0, 0, 0},
    };
    for (const Expected& e : table) {
        const Polled& p = frames[static_cast<std::size_t>(e.frame - 1)];
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_FALSE(p.button) << "the press reaches the UI twice, as a button and as a touch";
        ASSERT_EQ(p.touches.size(), e.touched ? 1u : 0u);
        // Rows without a touch carry filler values that are not compared.
        if (!e.touched)
            continue;
        EXPECT_EQ(p.touches[0].fingerId, MouseTouchInput::MOUSE_FINGER);
        EXPECT_EQ(p.touches[0].phase, e.phase);
        EXPECT_EQ(p.touches[0].position.x, e.x);
        EXPECT_EQ(p.touches[0].position.y, e.y);
        EXPECT_EQ(p.touches[0].deltaPosition.x, e.dx);
    }
}

TEST(MouseTouchInput, RealFingersPassThroughAndInterruptAMouseTouch)
{
    auto scripted = std::make_shared<stage::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(scripted->Load("1 mouse 5 5\n1 press 0\n2 touch 3 100 200 began\n3 touch 3 100 200 ended\n", error))
        << error;
    const std::vector<Polled> frames = PollFrames(scripted, 4);
    ASSERT_EQ(frames[0].touches.size(), 1u);
    EXPECT_EQ(frames[0].touches[0].fingerId, MouseTouchInput::MOUSE_FINGER);
    ASSERT_EQ(frames[1].touches.size(), 1u);
    // The finger replaces the mouse touch at once: the button is still down on frame 2, yet the
    // list holds finger 3 alone.
    EXPECT_EQ(frames[1].touches[0].fingerId, 3);
    EXPECT_TRUE(frames[1].button) << "with real fingers the mouse is left as it is";
    ASSERT_EQ(frames[2].touches.size(), 1u);
    EXPECT_EQ(frames[2].touches[0].phase, TouchPhase::Ended);
    // The button is still held after the finger lifted: a new mouse touch begins.
    ASSERT_EQ(frames[3].touches.size(), 1u);
    EXPECT_EQ(frames[3].touches[0].fingerId, MouseTouchInput::MOUSE_FINGER);
    EXPECT_EQ(frames[3].touches[0].phase, TouchPhase::Began);
}

} // namespace
} // namespace game
