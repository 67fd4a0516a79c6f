/*
 * Drives the Input and Application facades through whole engine frames. A ScriptedInput is filled
 * with events keyed by frame number and installed as the backend; each Player::Frame then advances
 * to the next number, and the static Input queries answer for that frame. Down and up queries hold
 * for the single frame of the change, whereas held keys and the mouse position persist. The last
 * test covers settings kept in Application and Screen and their return to defaults on
 * Player::Reset.
 */
#include "engine_fixture.h"

#include "stage/application.h"
#include "stage/input.h"
#include "stage/time.h"
#include "util/host_error.h"

namespace stage::testing {
namespace {

class InputTest : public EngineTest {};

TEST_F(InputTest, ScriptedKeysGoDownHoldAndUpOverFrames)
{
    auto input = std::make_shared<ScriptedInput>();
    // A tap is a press in the given frame and a release in the next, so Escape goes down in frame
    // 2 and up in frame 3.
    input->TapKey(2, KeyCode::Escape);
    input->PressKey(3, KeyCode::A);
    input->ReleaseKey(5, KeyCode::A);
    Input::SetBackend(input);

    // The fixture has just reset the player, so the first frame is number 1 and matches the
    // script's numbering.
    Player::Frame(0.02f); // frame 1
    EXPECT_FALSE(Input::anyKey());
    Player::Frame(0.02f); // frame 2
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Player::Frame(0.02f); // frame 3
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    Player::Frame(0.02f); // frame 4
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::anyKey());
    // A is still held in frame 4, but nothing was newly pressed.
    EXPECT_FALSE(Input::anyKeyDown());
    Player::Frame(0.02f); // frame 5
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, TouchesAndMouseAreReportedForTheirFrames)
{
    auto input = std::make_shared<ScriptedInput>();
    input->SetTouches(1, {Touch{7, {10, 20}, {0, 0}, 0, 1, TouchPhase::Began}});
    input->SetTouches(2, {Touch{7, {15, 20}, {5, 0}, 0.02f, 1, TouchPhase::Moved}});
    input->MoveMouse(1, {100, 50});
    input->PressMouseButton(2, 0);
    input->ReleaseMouseButton(3, 0);
    Input::SetBackend(input);

    Player::Frame(0.02f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 50}));
    Player::Frame(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Mouse buttons are also reported as keys: button 0 appears as Mouse0.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    Player::Frame(0.02f);
    // No touches were set for frame 3, so the list is empty rather than carried over from frame 2.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 50})); // stays
    // With no touches, index 0 is already out of range, and touch access throws. An unknown mouse
    // button, below, just reads as not pressed.
    EXPECT_THROW(Input::GetTouch(0), game::HostError);
    EXPECT_THROW(Input::GetTouch(-1), game::HostError);
    EXPECT_FALSE(Input::GetMouseButton(9));
}

TEST_F(InputTest, SkippedFramesStillApplyTheirKeyChanges)
{
    auto input = std::make_shared<ScriptedInput>();
    input->PressKey(1, KeyCode::Space);
    Input::SetBackend(input);
    // The backend is polled with the frame number; jump past the queued frame.
    Input::Update(4);
    // The press was queued for frame 1, which was never polled; the poll for frame 4 must still
    // apply it, or the key state would be lost.
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, ApplicationSettingsAndRequestsAreRecorded)
{
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxDesktop);
    EXPECT_FALSE(Application::isMobilePlatform());
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::persistentDataPath().empty());
    EXPECT_NE(Application::persistentDataPath(), Application::streamingAssetsPath());
    Application::OpenURL("https://example.invalid/pay?id=1");
    // An empty address is not recorded, so the list below holds one entry.
    Application::OpenURL("");
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://example.invalid/pay?id=1"}));
    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
    // A rate of 0 is stored as -1.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    // A bad width rejects the whole call: the height stays 1080 and does not become 5.
    Screen::SetResolution(-1, 5); // ignored
    EXPECT_EQ(Screen::height(), 1080);

    Player::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxDesktop);
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_TRUE(Application::isPlaying());
}

} // namespace
} // namespace stage::testing
