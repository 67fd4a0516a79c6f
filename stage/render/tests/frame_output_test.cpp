// Frame output: which frames are written, where, and what happens without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "stage/application.h"
#include "stage/render/camera.h"
#include "stage/render/frame_output.h"
#include "stage/render/png_output.h"
#include "stage/tests/engine_fixture.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// Runs the player frame by frame with a FrameOutput attached and checks the files written, the
// errors reported and the fallback to no window. Start comes first, then AfterFrame follows each
// Player::Frame. Files go below a temporary folder that is removed before and after each test.
class FrameOutputTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(32, 16);
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("frame_output_" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    fs::path dir;
};

TEST_F(FrameOutputTest, FramesAreWrittenEveryNAndAtTheListedNumbers)
{
    Ref<Scenode> cam = Scenode::Create("cam");
    cam->AddComponent<Camera>()->backgroundColor = Color::red();
    FrameOutputOptions o;
    // Neither this folder nor its parent exists yet, so Start has to create both.
    o.folder = (dir / "frames").string();
    o.every = 4;
    ASSERT_TRUE(o.ParseFrameList("3,5"));
    FrameOutput out;
    std::string error;
    ASSERT_TRUE(out.Start(o, error)) << error;
    // Nine frames reach number 8: the interval gives 4 and 8, the list adds 3 and 5.
    for (int i = 0; i < 9; ++i) {
        Player::Frame(0.02f);
        ASSERT_TRUE(out.AfterFrame());
    }
    std::vector<std::string> names;
    for (const std::string& f : out.savedFiles())
        names.push_back(fs::path(f).filename().string());
    // Comparing whole vectors also checks the order and that no frame is saved twice.
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000003.png", "frame_000004.png", "frame_000005.png",
                                               "frame_000008.png"}));
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(ReadPng(out.savedFiles().front(), w, h, rgba, error)) << error;
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // The first four bytes are the top left pixel, which shows the camera's opaque red background.
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(FrameOutputTest, BadOptionsAndAMissingDisplayAreReportedNotFatal)
{
    FrameOutputOptions o;
    EXPECT_FALSE(o.ParseFrameList(""));
    EXPECT_FALSE(o.ParseFrameList("1,,2"));
    EXPECT_FALSE(o.ParseFrameList("1;2"));
    EXPECT_FALSE(o.ParseFrameList("-3"));
    // A refused list leaves nothing behind, not even the valid 1 that starts two of the strings
    // above.
    EXPECT_TRUE(o.frames.empty());
    // The folder is a file: refused with the reason.
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // Start runs.
    std::ofstream(dir / "file") << "x";
    o.folder = (dir / "file").string();
    FrameOutput out;
    std::string error;
    EXPECT_FALSE(out.Start(o, error));
    EXPECT_NE(error.find("cannot make the frame folder"), std::string::npos);
    // A window without a display: the run goes on headless.
    const char* display = std::getenv("DISPLAY");
    // The text is copied because changing the environment may invalidate what getenv returned.
    // Later the old pointer is only tested for null, which tells an unset variable from an empty
    // one.
    std::string saved = display ? display : "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string savedDriver = driver ? driver : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // SDL can be told here to use a driver that needs no display, and then a window could open
    // after all.
    unsetenv("SDL_VIDEODRIVER");
    FrameOutputOptions w;
    w.window = true;
    FrameOutput headless;
    EXPECT_TRUE(headless.Start(w, error));
    EXPECT_FALSE(headless.hasWindow());
    Player::Frame(0.02f);
    EXPECT_TRUE(headless.AfterFrame());
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    if (driver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
}

} // namespace
} // namespace stage
