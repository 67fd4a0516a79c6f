// Input scripts: the text form of scripted input that the host's --input option replays.
#include <gtest/gtest.h>

#include "stage/input.h"

namespace stage {
namespace {

TEST(InputScript, LinesQueueTouchesMouseAndButtonsByFrame)
{
    // Load parses the whole text up front, and Poll then fills the snapshot for a given frame
    // number.
    ScriptedInput input;
    std::string error;
    ASSERT_TRUE(input.Load("# a tap and a drag\n"
                           "2 touch 1 10 20 began\n"
                           "2 touch 4 50 60 began   # second finger\n"
                           "\n"
                           "3 touch 1 12 20 ended\n"
                           "5 mouse 100 40\n"
                           "6 press 0\n"
                           "7 release 0\n"
                           "7 scroll 0 -1\n",
                           error))
        << error;
    InputSnapshot s;
    input.Poll(1, s);
    EXPECT_TRUE(s.touches.empty());
    input.Poll(2, s);
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[1].fingerId, 4);
    EXPECT_EQ(s.touches[1].position, (Vector2{50, 60}));
    // The snapshot is reused, yet it holds one touch now: Poll replaces the touch list, and finger
    // 4 has no line for frame 3.
    input.Poll(3, s);
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    // Frame 5 is skipped, but its mouse move still shows, because a poll also applies earlier
    // queued changes.
    input.Poll(6, s);
    EXPECT_EQ(s.mousePosition, (Vector2{100, 40}));
    EXPECT_TRUE(s.mouseButtons[0]);
    input.Poll(7, s);
    EXPECT_FALSE(s.mouseButtons[0]);
    EXPECT_EQ(s.mouseScrollDelta, (Vector2{0, -1}));
}

TEST(InputScript, ABadLineQueuesNothingAndNamesTheLine)
{
    // In order: unknown phase, non-numeric frame, button out of range, missing coordinate, surplus
    // coordinate, unknown command, negative frame.
    const char* bad[] = {"2 touch 1 10 20 sideways\n", "x touch 1 1 1 began\n", "2 press 7\n", "2 mouse 1\n",
                         "2 mouse 1 2 3\n", "2 jump\n", "-1 press 0\n"};
    for (const char* text : bad) {
        ScriptedInput input;
        std::string error;
        EXPECT_FALSE(input.Load(std::string("1 press 0\n") + text, error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        InputSnapshot s;
        input.Poll(1, s);
        EXPECT_FALSE(s.mouseButtons[0]) << text;
    }
}

} // namespace
} // namespace stage

namespace stage {
namespace {

TEST(InputScript, TypedTextKeepsSpacesAndEscapes)
{
    ScriptedInput input;
    std::string error;
    // In the script, backslash-n is two characters that become a newline in the typed text, while
    // the real newline ends the line. Likewise backslash-b becomes a backspace and a doubled
    // backslash a single one.
    ASSERT_TRUE(input.Load("3 type hello world\\n\n4 type a\\bb\\\\\n", error)) << error;
    InputSnapshot s;
    input.Poll(3, s);
    EXPECT_EQ(s.inputString, "hello world\n");
    input.Poll(4, s);
    EXPECT_EQ(s.inputString, "a\bb\\");
    input.Poll(5, s);
    // Typed text belongs to its own frame and is empty again in the next.
    EXPECT_EQ(s.inputString, "");
}

} // namespace
} // namespace stage
