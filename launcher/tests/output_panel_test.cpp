// The debug console end to end, headless: the template "outputPanel" packed into a package by
// the packer, built by the launcher's widgets, opened by scripted touches and a typed access code
// on the virtual clock, its tabs drawn by the software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/output_panel.h"
#include "diagnostics/profiler.h"
#include "launcher/output_panel_widgets.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/player.h"
#include "stage/render/camera.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/png_output.h"
#include "stage/stored_settings.h"
#include "stage/time.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "stage/ui/input_field.h"
#include "stage/ui/text.h"
#include "tools/packer/packer.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Packs the console's template into a temporary package, builds the panel from it and drives it
// with scripted touches, clicks and typed text on a virtual clock. The helpers schedule input on
// absolute frame numbers; nothing happens until Step or RunTo runs the player up to those frames
// and updates the panel after each one. Tests therefore schedule first and run afterwards, then
// read the panel's state, its tab texts or a rendered picture. The size below fixes the screen, so
// click points can be computed from it.
constexpr int W = 960, H = 540;
const char* const CODE = "7391";

class OutputPanelTest : public ::testing::Test {
public:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers in the name keep runs at the same time from sharing a folder.
        dir = fs::temp_directory_path() / ("output_panel_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "content/ui");
        fs::copy_file(fs::path(QUVANE_SOURCE_DIR) / "game/content/ui/outputPanel.prefab", dir / "content/ui/outputPanel.prefab");
        std::ofstream(dir / "content/packer.txt") << "builtin ui/\n";
        PackOptions o;
        o.contentDir = (dir / "content").string();
        o.outDir = (dir / "out").string();
        o.version = 1;
        o.lzmaPreset = 1;
        PackResult r = Pack(o);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);

        stage::EngineLog::SetPrintToStderr(getenv("PANEL_LOG") != nullptr);
        stage::Player::Reset();
        clock = &stage::Player::UseVirtualClock();
        stage::Screen::SetResolution(W, H);
        stage::Application::SetStreamingAssetsPath((dir / "out/package").string());
        stage::Application::SetPersistentDataPath((dir / "data").string());
        fs::create_directories(dir / "data");
        stage::StoredSettings::Unload();
        // Settings go in before the panel is built: it takes its access code and gesture from
        // them, and the text "3 2 3" becomes the counts 3, 2, 3 in touchpsw.
        stage::StoredSettings::SetString(OutPutPanel::PSW_SETTING, CODE);
        stage::StoredSettings::SetString(OutPutPanel::TOUCH_SETTING, "3 2 3");
        stage::GraphicRaycaster::RegisterWithEventSystem();
        input = std::make_shared<stage::ScriptedInput>();
        stage::Input::SetBackend(input);
        stage::Ref<stage::Scenode> cam = stage::Scenode::Create("camera");
        cam->transform()->SetPosition({0, 0, -10});
        stage::Ref<stage::Camera> c = cam->AddComponent<stage::Camera>();
        c->orthographic = true;
        c->backgroundColor = {0.30f, 0.42f, 0.36f, 1};

        // The widgets are installed before the panel is made and taken away after it is gone,
        // since the panel is built through them.
        OutPutPanel::SetWidgets(std::make_shared<LauncherPanelWidgets>());
        panel = std::make_unique<OutPutPanel>();
        panel->PreLoadUIRes();
        panel->Register();
        ASSERT_TRUE(panel->inited());
    }
    void TearDown() override
    {
        // The panel goes first, while the widgets, the input and the player it was built on are
        // still there.
        panel.reset();
        OutPutPanel::SetWidgets(nullptr);
        Profiler::Ins().SetSampling(false);
        stage::Input::SetBackend(nullptr);
        stage::Player::Reset();
        stage::StoredSettings::Unload();
        stage::Application::Reset();
        stage::Screen::Reset();
        stage::EngineLog::SetPrintToStderr(true);
        // The error code overload doesn't throw, so a folder that can't be removed doesn't fail
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // One 20 ms frame, then the panel's step (as the boot component's fixed step does).
    void Step()
    {
        stage::Player::Frame(0.02f);
        panel->Update();
    }
    void RunTo(int frame)
    {
        while (stage::Time::frameCount() < frame)
            Step();
    }
    // `count` moving (or held) fingers on each frame of [from, to).
    void Fingers(int from, int to, int count, stage::TouchPhase phase = stage::TouchPhase::Moved)
    {
        for (int f = from; f < to; ++f) {
            std::vector<stage::Touch> touches;
            for (int i = 0; i < count; ++i) {
                stage::Touch t;
                t.fingerId = i;
                t.position = {100.0f + 40 * i, 200};
                t.phase = phase;
                touches.push_back(t);
            }
            input->SetTouches(f, touches);
        }
    }
    // A press and release of the left button at a screen point (bottom-left origin).
    void Click(int frame, stage::Vector2 at)
    {
        // Position, press and release fall on three successive frames, so a click at 80 is
        // complete on frame 82.
        input->MoveMouse(frame, at);
        input->PressMouseButton(frame + 1, 0);
        input->ReleaseMouseButton(frame + 2, 0);
    }
    // The gesture "3 2 3" starting at `frame`, 0.2 s per count with a lift between: ends by
    // frame + 50.
    void Gesture(int frame)
    {
        Fingers(frame, frame + 10, 3);
        Fingers(frame + 20, frame + 30, 2);
        Fingers(frame + 40, frame + 50, 3);
    }
    // Clicks the code field, types `code`, clicks "确定" (the prompt's box is centred).
    void EnterCode(int frame, const std::string& code)
    {
        // On the 960 by 540 screen the field is hit at (480, 274) and the button at (480, 212).
        // With frame 80 the typing falls on frame 85, after the first click is over, and the
        // second click on 88 to 90.
        Click(frame, {W / 2.0f, H / 2.0f + 4});
        input->TypeText(frame + 5, code);
        Click(frame + 8, {W / 2.0f, H / 2.0f - 100 + 42});
    }
    std::string Text(PanelType tab, std::size_t i = 0) const
    {
        const auto& texts = panel->panel(tab).texts;
        return i < texts.size() ? texts[i]->text() : std::string("<none>");
    }
    void SavePng(const std::string& name)
    {
        stage::RenderFrame frame;
        stage::FrameRenderer::Get().Render(frame, W, H);
        std::string error;
        // Without the variable the picture lands in the temporary folder and is deleted by the
        // teardown.
        const fs::path out = std::getenv("QUVANE_UPDATE_DOCS") ? fs::path(QUVANE_SOURCE_DIR) / "docs" / name : dir / name;
        ASSERT_TRUE(stage::WriteFramePng(frame, out.string(), error)) << error;
    }

    fs::path dir;
    stage::VirtualClock* clock = nullptr;
    std::shared_ptr<stage::ScriptedInput> input;
    std::unique_ptr<OutPutPanel> panel;
};

TEST_F(OutputPanelTest, BuiltHiddenAndLockedFromTheShippedTemplate)
{
    EXPECT_EQ(panel->object()->name(), "outputPanel");
    EXPECT_TRUE(panel->object()->dontDestroyOnLoad());
    EXPECT_FALSE(panel->windowShown());
    EXPECT_FALSE(panel->promptShown());
    EXPECT_FALSE(panel->pswok);
    EXPECT_EQ(panel->touchpsw, (std::vector<int>{3, 2, 3}));
    EXPECT_FALSE(panel->canProfiler());
}

TEST_F(OutputPanelTest, GestureThenTheRightCodeOpensTheConsole)
{
    Gesture(10);
    // A gesture from frame 10 ends by frame 60, which leaves ten frames for the prompt to appear.
    RunTo(70);
    ASSERT_TRUE(panel->promptShown());
    EXPECT_FALSE(panel->windowShown());
    EnterCode(80, CODE);
    RunTo(100);
    EXPECT_FALSE(panel->promptShown());
    EXPECT_TRUE(panel->windowShown());
    EXPECT_TRUE(panel->pswok);
    // Unlocked: "btnHide" hides the window, "btnShow" brings it back; the gesture is not watched.
    panel->HideWindow();
    EXPECT_FALSE(panel->windowShown());
    Gesture(110);
    RunTo(170);
    EXPECT_FALSE(panel->promptShown());
}

// Each case enters something other than the whole gesture and code: the console stays closed.
TEST_F(OutputPanelTest, WrongCodeLateGestureOrHeldFingersDoNotOpenIt)
{
    struct Case {
        const char* name;
        std::function<void(OutputPanelTest&)> act;
        bool promptExpected;
    };
    // The late count starts 200 frames after the second one ended at 40, which is 200 × 0.02 = 4
    // s. The held fingers show the right counts but are not moving.
    const std::vector<Case> cases = {
        {"wrong code", [](OutputPanelTest& t) { t.Gesture(10); t.EnterCode(70, "1234"); }, true},
        {"last count after 4 s",
         [](OutputPanelTest& t) {
             t.Fingers(10, 20, 3);
             t.Fingers(30, 40, 2);
             t.Fingers(240, 250, 3);  // 4 s after the second count
         },
         false},
        {"fingers held still", [](OutputPanelTest& t) {
             t.Fingers(10, 20, 3, stage::TouchPhase::Stationary);
             t.Fingers(30, 40, 2, stage::TouchPhase::Stationary);
             t.Fingers(50, 60, 3, stage::TouchPhase::Stationary);
         }, false},
        {"wrong sequence", [](OutputPanelTest& t) {
             t.Fingers(10, 20, 2);
             t.Fingers(30, 40, 2);
             t.Fingers(50, 60, 3);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt by hand for each row, because the scripts use frame numbers from 10 on and need
        // a fresh player, input and locked panel. The framework's own setup and teardown still
        // enclose the loop, so the calls stay paired.
        TearDown();
        SetUp();
        bool promptSeen = false;
        c.act(*this);
        // 300 frames are 6 s and pass the last scripted frame, 249. The flag remembers a prompt
        // that was open on any of them, even if it is gone at the end.
        for (int f = 0; f < 300; ++f) {
            Step();
            promptSeen |= panel->promptShown();
        }
        EXPECT_EQ(promptSeen, c.promptExpected);
        EXPECT_FALSE(panel->windowShown());
        EXPECT_FALSE(panel->pswok);
    }
}

TEST_F(OutputPanelTest, PromptBackgroundTapClosesItOnlyAfterFiveSeconds)
{
    Gesture(10);
    RunTo(70);
    ASSERT_TRUE(panel->promptShown());
    // The last count starts at frame 50, so the prompt is at most about half a second old at this
    // tap and ignores it. The tap at 400 comes 6.6 s or more after frame 70, when the prompt was
    // already open.
    Click(75, {20, 20});  // the shade, outside the box
    RunTo(90);
    EXPECT_TRUE(panel->promptShown());
    Click(400, {20, 20});  // more than 5 s after it appeared
    RunTo(410);
    EXPECT_FALSE(panel->promptShown());
    EXPECT_FALSE(panel->windowShown());
}

TEST_F(OutputPanelTest, NoAccessCodeSettingMeansNoCodeOpensIt)
{
    stage::StoredSettings::DeleteKey(OutPutPanel::PSW_SETTING);
    // A new panel is built after the key is gone, so it starts without an access code. The gesture
    // still opens the prompt, but what is entered there does not open the window.
    panel = std::make_unique<OutPutPanel>();
    panel->PreLoadUIRes();
    Gesture(10);
    RunTo(70);
    ASSERT_TRUE(panel->promptShown());
    EnterCode(80, "");
    RunTo(100);
    EXPECT_FALSE(panel->windowShown());
}

// The three tabs with a run's messages, drawn and saved (QUVANE_UPDATE_DOCS=1 writes them into
// docs/); the profiler samples only while its tab is on screen.
TEST_F(OutputPanelTest, TabsShowTheLogTheFirstErrorsAndTheProfilerTree)
{
    panel->ShowLog();
    stage::EngineLog::Log("资源版本 12 已加载");
    stage::EngineLog::LogWarning("网络较慢，正在重试");
    // Five errors show the limits of the two tabs: the log tab has error 5, while the error tab
    // stops after error 3.
    for (int i = 1; i <= 5; ++i)
        stage::EngineLog::LogError("error " + std::to_string(i));
    stage::EngineLog::Log("root script ran");
    RunTo(20);
    const std::string log = Text(PanelType::LOGGER);
    EXPECT_NE(log.find("<color=white>资源版本 12 已加载</color>"), std::string::npos);
    EXPECT_NE(log.find("<color=yellow>网络较慢，正在重试</color>"), std::string::npos);
    EXPECT_NE(log.find("<color=red>error 5</color>"), std::string::npos);
    SavePng("output_panel_log.png");

    EXPECT_FALSE(Profiler::Ins().Sampling());
    Click(22, {166, H - 24.0f});  // the tab "错误"
    RunTo(40);
    EXPECT_EQ(panel->tabType, static_cast<int>(PanelType::ERRLOGGER));
    const std::string errors = Text(PanelType::ERRLOGGER);
    EXPECT_NE(errors.find("error 3"), std::string::npos);
    EXPECT_EQ(errors.find("error 4"), std::string::npos);
    EXPECT_FALSE(panel->panel(PanelType::LOGGER).go->activeSelf());
    SavePng("output_panel_errors.png");

    Profiler::Ins().Reset();
    Click(42, {274, H - 24.0f});  // the tab "性能"
    RunTo(46);
    EXPECT_TRUE(panel->canProfiler());
    // 120 frames of 20 ms are 2.4 s, in which the profiler tab gets its report.
    for (int f = 0; f < 120; ++f) {
        Profiler::Ins().Push("FixedUpdate");
        Profiler::Ins().Push("rix.Update");
        // The virtual clock stands still between these calls unless it is moved, so the 2 ms give
        // the nested sample a duration.
        clock->Advance(0.002);
        Profiler::Ins().Pop();
        Profiler::Ins().Pop();
        Step();
    }
    const std::string tree = Text(PanelType::PROFILER);
    EXPECT_NE(tree.find("[FixedUpdate] cnt:"), std::string::npos) << tree;
    // The leading dot marks the second sample as nested in the first, following the order of the
    // pushes.
    EXPECT_NE(tree.find(". [rix.Update] cnt:"), std::string::npos) << tree;
    RunTo(stage::Time::frameCount() + 10);
    SavePng("output_panel_profiler.png");

    // Hidden: the profiler stops sampling, and pushes leave the tree as it was.
    panel->HideWindow();
    EXPECT_FALSE(panel->canProfiler());
    EXPECT_FALSE(Profiler::Ins().Sampling());
    Profiler::Ins().Reset();
    Profiler::Ins().Push("hidden");
    Profiler::Ins().Pop();
    clock->Advance(1.5);
    std::optional<std::string> report = Profiler::Ins().Dump();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->find("hidden"), std::string::npos);
}

TEST_F(OutputPanelTest, ChunksBeyondTheFirstViewCloneItsTextView)
{
    panel->ShowLog();
    const std::string line(1200, 'x');
    for (int i = 0; i < 9; ++i)
        panel->log(line);
    RunTo(20);
    const auto& texts = panel->panel(PanelType::LOGGER).texts;
    // Nine entries of about 1250 characters stay below 5000 in groups of three, 3 × 1250 = 3750,
    // as a fourth would reach the limit; that makes three chunks and three views.
    ASSERT_EQ(texts.size(), 3u);  // 9 × ~1250 characters in chunks below 5000
    for (const auto& t : texts)
        EXPECT_EQ(t->scenode()->name(), "text");
    // The layout stacks them: each starts where the previous one ends.
    const float firstHeight = texts[0]->scenode()->GetComponent<stage::UIRect>()->sizeDelta().y;
    EXPECT_GT(firstHeight, 20.0f);
    // The y axis points up, so a view below the first has a negative position equal to the first
    // one's height.
    EXPECT_FLOAT_EQ(texts[1]->scenode()->GetComponent<stage::UIRect>()->anchoredPosition().y, -firstHeight);
}

} // namespace
} // namespace game
