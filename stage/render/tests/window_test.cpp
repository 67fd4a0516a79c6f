// The window's live input (phases worked out from events) and, where Xvfb is installed, a real
// window on a virtual display: frames shown, events turned into input.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "stage/render/window.h"

using namespace stage;

namespace {

// Poll ignores its frame number, so what moves the phases on is the number of calls: each call
// here stands for one frame and uses up a pending Began or Ended.
std::vector<Touch> PollTouches(WindowInput& in)
{
    InputSnapshot s;
    in.Poll(0, s);
    return s.touches;
}

TEST(WindowInput, TouchPhasesFollowFingerEvents)
{
    WindowInput in;
    in.FingerDown(7, {10, 20});
    auto t = PollTouches(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fingerId, 7);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);

    // Nothing was fed since the last poll, which cleared the began flag, so the finger is still
    // down with a zero delta.
    t = PollTouches(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);

    in.FingerMoved(7, {15, 20});
    t = PollTouches(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    // The delta runs from the position at the previous poll: 15 - 10 = 5.
    EXPECT_FLOAT_EQ(t[0].deltaPosition.x, 5);

    in.FingerUp(7, {15, 20});
    t = PollTouches(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    // The poll that reported Ended also dropped the finger, so no touch is left.
    EXPECT_TRUE(PollTouches(in).empty());
}

TEST(WindowInput, TapBetweenTwoPollsIsNotLost)
{
    WindowInput in;
    in.FingerDown(1, {5, 5});
    in.FingerUp(1, {5, 5});
    // The first entry is already marked ended and FindFinger skips such entries, so this down adds
    // a second finger with id 1 instead of moving the first.
    in.FingerDown(1, {50, 50});  // the same finger id again before the poll
    auto t = PollTouches(in);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[1].phase, TouchPhase::Began);
    // One poll later the first tap gives its Ended and is dropped, while the second finger, still
    // down and unmoved, is Stationary.
    t = PollTouches(in);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].phase, TouchPhase::Stationary);
    t = PollTouches(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FLOAT_EQ(t[0].position.x, 50);
}

TEST(WindowInput, KeysButtonsAndScroll)
{
    WindowInput in;
    in.KeyChanged(KeyCode::A, true);
    in.KeyChanged(KeyCode::None, true);  // unknown keys are dropped
    in.MouseButtonChanged(1, true);
    in.MouseButtonChanged(7, true);      // no such button: ignored
    in.Scrolled({0, 1});
    in.Scrolled({0, 2});
    InputSnapshot s;
    in.Poll(0, s);
    // Comparing the whole set also shows that None was not stored beside A.
    EXPECT_EQ(s.keysHeld, (std::set<KeyCode>{KeyCode::A}));
    EXPECT_TRUE(s.mouseButtons[1]);
    EXPECT_FLOAT_EQ(s.mouseScrollDelta.y, 3);
    // The same snapshot is passed again, so the zero below is written by Poll and is not just a
    // default value.
    in.Poll(1, s);
    EXPECT_FLOAT_EQ(s.mouseScrollDelta.y, 0);  // scroll is per frame
    EXPECT_TRUE(s.mouseButtons[1]);            // buttons hold
}

TEST(WindowKeys, SdlSymbolsMapToKeyCodes)
{
    // The cases take both ends of the letter and function key ranges, keypad 0, which SDL numbers
    // after keypad 9, and a key outside the table that must give None.
    struct Case { int sym; KeyCode key; };
    const Case cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return}, {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},       {SDLK_UP, KeyCode::UpArrow},  {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_KP_0, KeyCode::Keypad0},  {SDLK_KP_9, KeyCode::Keypad9}, {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_AC_BACK, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromSdl(c.sym), c.key) << c.sym;
}

TEST(Window, NoDisplayMeansHeadless)
{
    const char* display = std::getenv("DISPLAY");
    // The value is copied because changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer itself serves just to tell set from unset.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string savedDriver = driver ? driver : "";
    // A named driver would make Open skip its display check, so this has to be cleared as well.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(Window::Open(64, 64, "headless"), nullptr);
    // Restored only if it was set: Open tests for presence, so an empty DISPLAY would count as a
    // display.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    if (driver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
}

// An X server on a virtual frame buffer, started for one test and stopped after.
class VirtualDisplay {
public:
    // A missing program, a failed pipe or fork, or a server that exits before writing its number
    // leaves the name empty, which the test takes as a reason to skip.
    VirtualDisplay()
    {
        if (!std::filesystem::exists("/usr/bin/Xvfb"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The write end stays open across exec, so the server can be given its descriptor by
            // number.
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if exec failed. _exit ends the child without running the exit handlers
            // or flushing the buffers it copied from the test process.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would not see end of file when
        // the child dies.
        close(fds[1]);
        // Xvfb writes the display number it chose once it is ready.
        std::string number;
        char c;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // A server that writes "99" and a newline gives the name ":99".
        if (!number.empty())
            name = ":" + number;
    }
    ~VirtualDisplay()
    {
        // The guard matters: pid is -1 when nothing was started, and kill with -1 signals every
        // process the user may signal. The wait reaps the child.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};

TEST(Window, ShowsFramesAndFeedsInputOnAVirtualDisplay)
{
    VirtualDisplay x;
    if (x.display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    // Set before Open, which looks for DISPLAY before it starts SDL's video subsystem.
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    {
        // The window lives in an inner block, so it is destroyed before DISPLAY is cleared and the
        // server stops.
        auto window = Window::Open(64, 32, "test");
        ASSERT_NE(window, nullptr);
        std::vector<std::uint8_t> frame(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int xx = 0; xx < 64; ++xx) {
                std::uint8_t* p = &frame[(y * 64 + xx) * 4];
                // Two different halves make a vertical flip visible, which a single colour would
                // hide.
                p[0] = y < 16 ? 255 : 0;  // top half red, bottom half blue
                p[2] = y < 16 ? 0 : 255;
                p[3] = 255;
            }
        ASSERT_TRUE(window->Present(frame.data(), 64, 32, 64 * 4));
        std::vector<std::uint8_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(window->Screenshot(shown, w, h));
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 32);
        // Row 4, column 4 is pixel 4 * 64 + 4 = 260 in the red half; row 28 below lies in the blue
        // half.
        EXPECT_EQ(shown[(4 * 64 + 4) * 4 + 0], 255);
        EXPECT_EQ(shown[(28 * 64 + 4) * 4 + 2], 255);

        // Let the window system's own events (mapping, focus, the pointer entering) pass first.
        for (int i = 0; i < 5; ++i) {
            window->PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Events as the window system delivers them: a click near the top-left corner.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 16;
        e.button.y = 8;
        // SDL copies the event into its queue, so the same variable can be cleared and used again.
        SDL_PushEvent(&e);
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        EXPECT_TRUE(window->PumpEvents());
        InputSnapshot s;
        window->input()->Poll(0, s);
        EXPECT_TRUE(s.mouseButtons[0]);
        EXPECT_FLOAT_EQ(s.mousePosition.x, 16);
        // Window and frame are both 64 x 32, so y = (1 - 8 / 32) * 32 = 24.
        EXPECT_FLOAT_EQ(s.mousePosition.y, 24);  // y up from the bottom edge
        EXPECT_TRUE(s.keysHeld.count(KeyCode::Escape));

        e = SDL_Event{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        EXPECT_FALSE(window->PumpEvents());
        // The buffer is still valid; the frame is refused because the window is closed.
        EXPECT_FALSE(window->Present(frame.data(), 64, 32, 64 * 4));
    }
    unsetenv("DISPLAY");
}

} // namespace
