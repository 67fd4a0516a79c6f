// The whole boot chain, headless, against the development server on loopback: the logo scene,
// the scene "root" and its steps down to the root script, with content packed by the packer at
// test time and real downloads, cache writes and script loads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <spawn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/log.h"
#include "diagnostics/output_panel.h"
#include "launcher/config.h"
#include "launcher/fixed_message_box.h"
#include "launcher/main_job.h"
#include "launcher/root.h"
#include "platform/fake_java_bridge.h"
#include "platform/system_sdk.h"
#include "resources/asset_caching.h"
#include "resources/buildin_asset_manager.h"
#include "resources/res_loader.h"
#include "script_host/elements_mapper.h"
#include "script_host/engine.h"
#include "script_host/tools.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scene_manager.h"
#include "stage/texture.h"
#include "stage/time.h"
#include "stage/ui/text.h"
#include "tools/dev_server/dev_server.h"
#include "resources/lzma_container.h"
#include "resources/version_table.h"
#include "tools/packer/packer.h"
#include "ui/ui_click_listener.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, and an existing file is replaced whole. Binary mode keeps
// the bytes as given, which the PNG data needs.
void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Builds a test picture in memory and encodes it as PNG bytes. Red is the shade and green is the
// pixel index cut to eight bits, so an 8 by 8 picture has greens from 0 to 63 and is not one flat
// colour.
std::string Png(int w, int h, std::uint8_t shade)
{
    stage::DecodedImage img{w, h, stage::TextureFormat::RGBA32, {}};
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {shade, static_cast<std::uint8_t>(i), 0, 255});
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(stage::EncodePng(img, png, error)) << error;
    return std::string(png.begin(), png.end());
}

// A file that cannot be opened gives an empty string rather than an error, so callers that need
// the text must check what they got.
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own temporary folder. Content and scripts are packed into "out", the server
// hands out that folder, and "package" and "data" play the installed package and the writable
// cache. A test calls Serve, then StartHost, then RunUntil with a condition, and reads the outcome
// from the captured log, the boot component or the server's request count. Restarting means
// StopHost and StartHost again, with "data" kept in between.
class BootChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("boot_chain_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "package");
        // The sample's own templates, small pictures, and scripts as source text.
        const fs::path content = dir / "content";
        // The comma expression in the last argument makes the "ui" folder. Arguments are evaluated
        // before the call, so the folder exists by the time the copy begins.
        for (const char* t : {"ui/LoadingView.prefab", "ui/FixedMessageBox.prefab", "ui/outputPanel.prefab"})
            fs::copy_file(fs::path(QUVANE_SOURCE_DIR) / "game/content" / t, content / t,
                          (fs::create_directories(content / "ui"), fs::copy_options::overwrite_existing));
        Write(content / "images/loadingPage/0.png", Png(8, 8, 90));
        Write(content / "raw/greeting.txt", "hello");
        // The loading view ships inside the package; the scripts come from the server.
        Write(content / "packer.txt", "builtin ui/\nbuiltin images/loadingpage/\n");
        Write(dir / "scripts/rix/inner.js", ReadText(fs::path(QUVANE_SOURCE_DIR) / "game/scripts/rix/inner.js"));
        // The first logged line is what RootScriptRan looks for. The second handler lets a test
        // see that a platform message got as far as the script.
        WriteRootScript("Game.Log.log('root script ran');\n"
                        "Game.SystemSDK.onMessage = function (m) { Game.Log.log('script got ' + m); };\n");
        Pack(1);

        // The handler captures the fixture, so TearDown has to remove it before the fixture goes.
        // It holds logLock while it runs, as do the readers below.
        logId = stage::EngineLog::AddLogHandler([this](const std::string& m, const std::string&, stage::LogType) {
            std::lock_guard lock(logLock);
            logs.push_back(m);
        });
        // Setting BOOT_LOG to any value, even an empty one, prints the engine log while the tests
        // run.
        stage::EngineLog::SetPrintToStderr(getenv("BOOT_LOG") != nullptr);
    }
    void TearDown() override
    {
        // The host stops while the log handler, the server and the folder still exist. Deleting
        // the folder comes last, when nothing of the test works in it any more.
        StopHost();
        stage::EngineLog::RemoveLogHandler(logId);
        server.Stop();
        // These values are shared by the whole process, so a flag registered by one test would
        // otherwise reach the next.
        MemValueRegister::Clear();
        // The overload with an error code does not throw, so a leftover file cannot turn the
        // cleanup into an exception.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Changes the source only. A host sees the new script after the next Pack.
    void WriteRootScript(const std::string& source) { Write(dir / "scripts/root.js", source); }
    // Packs the current content and scripts into the same "out" folder. A running server reads
    // from there, so packing a higher version between two starts is how a test publishes an
    // update. The low compression preset keeps the packing quick.
    void Pack(std::int32_t version)
    {
        PackOptions o;
        o.contentDir = (dir / "content").string();
        o.scriptsDir = (dir / "scripts").string();
        o.outDir = (dir / "out").string();
        o.version = version;
        o.lzmaPreset = 1;
        // The qualification is needed because the member function of the same name hides the
        // packer's.
        PackResult r = game::Pack(o);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    }
    void Serve()
    {
        std::string error;
        ASSERT_TRUE(server.Start((dir / "out").string(), 0, error)) << error;
    }

    // A fresh engine (as a new process would have) on the test's folders, booted from "logo".
    void StartHost(const std::string& url)
    {
        // Much of the engine and boot state is static and outlives a stopped host, so it is put
        // back by hand here. What a new process would find on disk, the "data" and "package"
        // folders, is left alone.
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        ResLoader::ResetState();
        AssetCaching::OnDestroy();
        // Both are static in the boot component. A reload count carried over from an earlier start
        // would leave this one fewer automatic reloads.
        root::declined = false;
        root::reloadCount = 0;
        BuildinAssetManager::SetIsReady(false);  // a new process has not unpacked yet
        root::loadingText = nullptr;
        BuildinAssetManager::SetIsReady(false);  // a new process has unpacked nothing yet
        // The package is installed once per test. A test that copied it in beforehand, perhaps to
        // damage it, keeps its own copy, and a later Pack does not change it, so newer versions
        // can reach the host through the server alone.
        if (!fs::exists(dir / "package/buildin.bytes"))
            fs::copy(dir / "out/package", dir / "package", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        stage::Application::SetPersistentDataPath((dir / "data").string());
        stage::Application::SetStreamingAssetsPath((dir / "package").string());
        AssetCaching::SetPersistentDataPath((dir / "data").string());
        AssetCaching::SetStreamingAssetsPath((dir / "package").string());
        // The address is read back from Config for the cache, so both use the same stored form.
        Config::SetRemoteResUrl(url);
        AssetCaching::SetRemoteResUrl(Config::remoteResUrl);
        // The scenes have to be registered before one is loaded by name. The load is requested
        // last, when the folders and the address are set.
        RegisterBootScenes();
        stage::SceneManager::LoadScene("logo");
        started = true;
    }
    void StopHost()
    {
        // Makes a second call harmless: TearDown calls this even when the test has already stopped
        // the host itself.
        if (!started)
            return;
        // The player is reset first, while the loader and the cache are still up, because
        // destroying the boot component runs its own teardown. The static timers and the status
        // text are cleared afterwards.
        stage::Player::Reset();
        ResLoader::ResetState();
        AssetCaching::OnDestroy();
        root::timerContainer.Clear();
        root::loadingText = nullptr;
        started = false;
    }
    // Runs frames (20 ms of virtual time each, with a short real pause for the transfer threads)
    // until `done` or the frame budget is spent.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000)
    {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds runs no frame. The default budget is 3000 frames of 20 ms, or 60 seconds
        // of virtual time. A condition that is constantly false runs exactly maxFrames frames,
        // which tests use to let time pass.
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            stage::Player::Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Searches for a substring in everything captured since the last ClearLogs. Lines from before
    // a restart still count, so a test clears the log before it waits for the same line a second
    // time.
    bool Logged(const std::string& part)
    {
        std::lock_guard lock(logLock);
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int LogCount(const std::string& part)
    {
        std::lock_guard lock(logLock);
        int n = 0;
        for (const auto& l : logs)
            n += l.find(part) != std::string::npos;
        return n;
    }
    void ClearLogs()
    {
        std::lock_guard lock(logLock);
        logs.clear();
    }
    // Gives null when the scene has no node "root" yet. The pointer belongs to the current host,
    // so fetch it again after a restart or a scene reload.
    static root* Boot()
    {
        stage::Ref<stage::Scenode> node = stage::Scenode::FindInScene("root");
        return node ? node->GetComponent<root>().Get() : nullptr;
    }
    // The open message boxes' texts.
    static std::vector<stage::Ref<stage::Scenode>> Boxes()
    {
        std::vector<stage::Ref<stage::Scenode>> out;
        // Searching backwards from position 0 is a prefix test, so a name with something after
        // "FixedMessageBox" counts as well.
        for (const auto& node : stage::Scenode::RootObjects())
            if (node && node->name().rfind("FixedMessageBox", 0) == 0)
                out.push_back(node);
        return out;
    }
    // The box must carry an ElementsMapper. A box without the text element gives an empty string.
    static std::string BoxText(const stage::Ref<stage::Scenode>& box)
    {
        auto text = box->GetComponent<ElementsMapper>()->GetElement<stage::Text>("infoText");
        return text ? text->text() : "";
    }
    // Calls the button's handler directly, without input events or a frame, so the effects of the
    // answer can be checked as soon as this returns.
    static void Click(const stage::Ref<stage::Scenode>& box, const char* button)
    {
        auto node = box->GetComponent<ElementsMapper>()->GetElement(button);
        auto listener = node->GetComponent<UIClickListener>();
        ASSERT_TRUE(listener && listener->onClick);
        listener->onClick();
    }
    // The text is also part of the line "root script ran, version 2", so this does not tell the
    // versions apart. Update tests wait for "version 2" instead.
    bool RootScriptRan() { return Logged("root script ran"); }

    fs::path dir;
    DevServer server;
    std::mutex logLock;
    std::vector<std::string> logs; // guarded by logLock
    int logId = 0;
    // Set by StartHost and cleared by StopHost, which does nothing while it is false.
    bool started = false;
};

TEST_F(BootChainTest, AFirstStartDownloadsTheScriptsAndASecondStartRunsFromTheCache)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); })) << "the root script did not run";
    // The scripts were downloaded, with the progress timer showing it on the view's status line.
    ASSERT_TRUE(root::loadingText);
    EXPECT_EQ(root::loadingText->text(), "请稍候，正在加载启动文件(100%)");
    EXPECT_TRUE(fs::exists(dir / "data/tsbytes"));
    root* boot = Boot();
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->rix.ctx.load(), nullptr);
    // The server and its counter live on across the restart, so the second start is measured as
    // the difference from this value.
    const auto firstRequests = server.requestCount();
    StopHost();

    ClearLogs();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    // Nothing to download: no progress timer replaced the status line.
    ASSERT_TRUE(root::loadingText);
    EXPECT_EQ(root::loadingText->text(), "请稍候，正在进入游戏...");
    // Only the table's version (and the freeze list) were asked for: no bundle was fetched.
    EXPECT_LE(server.requestCount() - firstRequests, 2);
    // Gives the bound above its meaning: a first start needs more than two requests, so two or
    // fewer really shows that the cache was used.
    EXPECT_GT(firstRequests, 2);
}

// The logo scene builds the console from the package and connects it to the engine log; the boot
// component's fixed step refreshes it; the teardown disconnects it.
TEST_F(BootChainTest, TheLogoSceneBuildsTheOutputPanelAndTheFixedStepRefreshesIt)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    OutPutPanel& panel = OutPutPanel::ins();
    ASSERT_TRUE(panel.inited());
    stage::Ref<stage::Scenode> node = stage::Scenode::FindInScene("/outputPanel");
    ASSERT_TRUE(node);
    EXPECT_EQ(node.Get(), panel.object());
    // The panel collects log lines while its window is closed, as the next check shows.
    EXPECT_FALSE(panel.windowShown());
    EXPECT_NE(panel.store().Logs().back().find("root script ran"), std::string::npos);
    Tools::ShowLogPanel();  // what scripts call: opens it without the code
    EXPECT_TRUE(panel.windowShown());
    Log::log("seen by the console");
    // Polls the text widget rather than the store, so the wait ends when a refresh has carried the
    // line to the display. Fifty frames allow one second of virtual time for that.
    const auto& texts = panel.panel(PanelType::LOGGER).texts;
    EXPECT_TRUE(RunUntil([&] { return texts.back()->text().find("seen by the console") != std::string::npos; }, 50));
    StopHost();
    Log::log("after the teardown");
    EXPECT_EQ(panel.store().Logs().back().find("after the teardown"), std::string::npos);
}

TEST_F(BootChainTest, ANewerTableArrivesByDiffAndItsChangedScriptRuns)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    StopHost();
    // The script differs from version 1, and the server keeps running while "out" is packed again.
    // The host therefore starts with version 1 in its cache and finds version 2 on the server.
    WriteRootScript("Game.Log.log('root script ran, version 2');\n");
    Pack(2);
    ClearLogs();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return Logged("version 2"); }));
    EXPECT_EQ(ResLoader::assetbundleVersion, 2);
}

TEST_F(BootChainTest, AServerThatIsDownGetsThreeAttemptsThenTheBoxWhichRetriesOrQuits)
{
    // A loopback port nobody listens on.
    Serve();
    // The address is taken while the server runs and used after it has stopped, so connections to
    // that port are refused.
    const std::string url = server.baseUrl();
    server.Stop();
    StartHost(url);
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    // Each failed attempt logs this line once, so the count is the number of attempts made before
    // the box opened.
    EXPECT_EQ(LogCount("加载更新列表失败："), 3);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(BoxText(Boxes()[0]), "加载更新列表失败，是否重试");

    // Confirm: the count starts again, so three more attempts come before the next box.
    Click(Boxes()[0], "btnConfirm");
    // Lets the answered box disappear. Without this the next wait would find the old box and end
    // at once, before any new attempt.
    RunUntil([&] { return Boxes().empty(); }, 5);
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    EXPECT_EQ(LogCount("加载更新列表失败："), 6);
    EXPECT_FALSE(stage::Application::isQuitRequested());

    // Cancel quits, and the main job's exit status says why.
    Click(Boxes()[0], "btnCancel");
    // The quit request is made inside the click, so no frame has to run before the check.
    EXPECT_TRUE(stage::Application::isQuitRequested());
    EXPECT_TRUE(root::declined);
}

TEST_F(BootChainTest, ABoxAnswersOnceAndSeveralBoxesAnswerEachOnTheirOwn)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    std::vector<std::string> answers;
    // The callbacks write to the local vector, so its content shows both which box answered and in
    // what order.
    auto first = FixedMessageBox::Show("first", [&](bool c) { answers.push_back(std::string("first:") + (c ? "yes" : "no")); });
    auto second = FixedMessageBox::Show("second", [&](bool c) { answers.push_back(std::string("second:") + (c ? "yes" : "no")); });
    ASSERT_TRUE(first && second);
    Click(second, "btnCancel");
    Click(second, "btnConfirm"); // a second click in the same frame
    Click(first, "btnConfirm");
    // The answers follow the order of the clicks, not the order in which the boxes were shown. The
    // confirm click on the second box adds nothing because that box had already answered no.
    EXPECT_EQ(answers, (std::vector<std::string>{"second:no", "first:yes"}));
    // Two frames give the answered boxes time to be destroyed, after which the references still
    // held here must count as none.
    RunUntil([] { return false; }, 2);
    EXPECT_TRUE(stage::IsNone(first.Get()));
    EXPECT_TRUE(stage::IsNone(second.Get()));
}

TEST_F(BootChainTest, AScriptBundleThatFailsToLoadWaitsAndIsFetchedAgain)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    StopHost();
    // The cached root bundle is damaged after it was marked downloaded.
    bool damaged = false;
    // Looks for files whose name starts with "root" directly inside a folder called "tsbytes", at
    // whatever depth the cache keeps it.
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        if (e.is_regular_file() && e.path().filename().string().rfind("root", 0) == 0 &&
            e.path().parent_path().filename() == "tsbytes") {
            // Replaces the content but leaves the cached table as it is. The bundle still counts
            // as downloaded, so the damage comes to light when it is loaded.
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << "not a bundle";
            damaged = true;
        }
    ASSERT_TRUE(damaged);
    ClearLogs();
    StartHost(server.baseUrl());
    const double t0 = stage::Time::realtimeSinceStartup();
    double failedAt = -1;
    // The condition also notes the time of the first frame on which the failure is in the log, and
    // goes on until the script has run.
    ASSERT_TRUE(RunUntil([&] {
        if (failedAt < 0 && Logged("加载tsbytes出错："))
            failedAt = stage::Time::realtimeSinceStartup();
        return RootScriptRan();
    }));
    // One failed load, a pause, the bundle fetched again, and the script runs.
    EXPECT_EQ(LogCount("加载tsbytes出错："), 1);
    // Also rules out the starting value of -1, which would mean that the failure was never
    // noticed.
    ASSERT_GE(failedAt, t0);
    // The pause is measured on the virtual clock, where 0.1 seconds is five frames of 20 ms. The
    // small tolerance absorbs rounding from adding up the frame times.
    EXPECT_GE(stage::Time::realtimeSinceStartup() - failedAt, 0.1 - 1e-6);
}

TEST_F(BootChainTest, ScriptBundlesThatKeepFailingToLoadAskAfterThreeTries)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    root* boot = Boot();
    ASSERT_NE(boot, nullptr);
    // Hands failed requests straight to the load callback without running a frame. Below the limit
    // a failure schedules another check; the failure that reaches it opens the box instead. With a
    // limit of 3, the first and second schedule and the third asks.
    for (int i = 1; i <= root::MAX_SCRIPT_LOAD_FAILURES; ++i) {
        auto failed = stage::MakeRef<AssetRequest>(AssetPriority::High1, false);
        failed->noAssetError = "tsbytes/root.ab: not a bundle";
        boot->onLoadScript(*failed);
        EXPECT_EQ(LogCount("加载tsbytes出错："), i);
        EXPECT_EQ(boot->IsInvoking("CheckScriptUpdate"), i < root::MAX_SCRIPT_LOAD_FAILURES) << i;
        // Removes the check just scheduled, so that the next round sees the result of its own
        // failure and not a leftover.
        boot->CancelInvoke("CheckScriptUpdate");
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(BoxText(Boxes()[0]), "加载启动文件失败，是否重试");
    Click(Boxes()[0], "btnConfirm");
    EXPECT_TRUE(boot->IsInvoking("CheckScriptUpdate"));
}

TEST_F(BootChainTest, SkipCheckDownloadLeavesOutThePackageCheckOnEveryPlatform)
{
    Serve();
    // A warm cache first, so that every start below asks the server the same except for the
    // package description.
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    StopHost();
    // Runs one complete start and returns how many requests it made. The flags are cleared first,
    // so a call with skip set does not affect the next one.
    auto requestsOfAStart = [&](stage::RuntimePlatform platform, bool skip) {
        MemValueRegister::Clear();
        if (skip)
            MemValueRegister::RegBool("skipcheckdownload", true);
        ClearLogs();
        const auto before = server.requestCount();
        StartHost(server.baseUrl());
        // Set after StartHost, which resets the player, and before the first frame runs.
        stage::Application::SetPlatform(platform);
        EXPECT_TRUE(RunUntil([&] { return RootScriptRan(); }));
        StopHost();
        return server.requestCount() - before;
    };
    const auto plain = requestsOfAStart(stage::RuntimePlatform::LinuxDesktop, false);
    // The Windows player fetches its package description unless the flag is set.
    EXPECT_EQ(requestsOfAStart(stage::RuntimePlatform::WindowsDesktop, false), plain + 1);
    // With the flag set, the count must drop back to the baseline taken on Linux, which shows that
    // the extra request was the package description.
    EXPECT_EQ(requestsOfAStart(stage::RuntimePlatform::WindowsDesktop, true), plain);
    EXPECT_EQ(requestsOfAStart(stage::RuntimePlatform::Android, true), plain);
    EXPECT_EQ(requestsOfAStart(stage::RuntimePlatform::IOS, true), plain);
}

TEST_F(BootChainTest, ADestroyMessageTearsDownAndTheDriverLeavesTheReleasedEngineAlone)
{
    Serve();
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    root* boot = Boot();
    ASSERT_NE(boot, nullptr);
    // Calls the handler by its name with a string argument. The message is of an ordinary type, so
    // it goes on to the script whole and nothing is torn down.
    ASSERT_TRUE(boot->CallByName("onSdkMessage", "{\"msgtype\": 1, \"x\": 2}"));
    EXPECT_TRUE(Logged("script got {\"msgtype\": 1"));
    EXPECT_TRUE(Logged("Send to ts"));
    EXPECT_FALSE(boot->tornDown());

    // Type 13 is the destroy message. The teardown happens within this call: the script context,
    // the message callback and the timers are gone before another frame runs.
    boot->onSdkMessage("{\"msgtype\":13}");
    EXPECT_TRUE(boot->tornDown());
    EXPECT_EQ(boot->rix.ctx.load(), nullptr);
    EXPECT_FALSE(SystemSDK::onMessage);
    EXPECT_EQ(root::timerContainer.Count(), 0);
    // Frames go on with the component alive; its destruction runs the teardown again.
    RunUntil([] { return false; }, 20);
    StopHost();
}

TEST_F(BootChainTest, PauseAndResumeReachTheEngineLogAndTheScripts)
{
    Serve();
    // Packed before the first StartHost, so the package installed there already holds this script.
    WriteRootScript("Game.Log.log('root script ran');\n"
                    "Game.SystemSDK.onApplicationPause = function (p) { Game.Log.log('script pause ' + p); };\n");
    Pack(2);
    StartHost(server.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    root* boot = Boot();
    ASSERT_NE(boot, nullptr);
    boot->OnApplicationPause(true);
    boot->OnApplicationPause(false);
    EXPECT_TRUE(Logged("OnApplicationPause"));
    EXPECT_TRUE(Logged("OnApplicationResume"));
    EXPECT_TRUE(Logged("script pause true"));
    EXPECT_TRUE(Logged("script pause false"));
}

TEST_F(BootChainTest, TheAndroidPlayerChecksItsPackageAgainstTheServedDescription)
{
    struct Case {
        const char* name;
        std::string description; // served as apkinfo.json
        bool asks;               // the chain stops at the package question
    };
    auto description = [](const std::string& fixver) {
        return R"({"curver":{"fixver":")" + fixver + R"(","ver":"2.0.0.0","url":"http://127.0.0.1/game.apk","size":"80"}})";
    };
    const Case cases[] = {
        {"older", description("1.0.0.1"), true},
        {"equal", description("1.0.0.0"), false},
        {"newer", description("0.9.9.9"), false},
        {"malformed", "{\"curver\": ", false},
    };
    Serve();
    // This path has to match the folder under "out/server/apk" into which the descriptions are
    // written below.
    Config::apkpath = "quick/sample";
    for (const Case& c : cases) {
        Write(dir / "out/server/apk/quick/sample/apkinfo.json", c.description);
        // The fake bridge stands in for the Java side of an Android player. It is installed before
        // the host starts and removed after the host has stopped.
        auto java = std::make_shared<FakeJavaBridge>();
        JavaBridge::Install(java);
        ClearLogs();
        StartHost(server.baseUrl());
        stage::Application::SetPlatform(stage::RuntimePlatform::Android);
        stage::Application::SetVersion("1.0.0.0");
        if (c.asks) {
            ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); })) << c.name;
            EXPECT_EQ(BoxText(Boxes()[0]), "检测到新版本（2.0.0.0）安装包需要下载，共80MB，是否下载？") << c.name;
            // One second of virtual time with the question open. The chain must not slip past it
            // to the root script.
            RunUntil([] { return false; }, 50);
            EXPECT_FALSE(RootScriptRan()) << c.name;
            Click(Boxes()[0], "btnCancel");
            EXPECT_TRUE(stage::Application::isQuitRequested()) << c.name;
        } else {
            EXPECT_TRUE(RunUntil([&] { return RootScriptRan(); })) << c.name;
            EXPECT_TRUE(Boxes().empty()) << c.name;
        }
        StopHost();
        JavaBridge::Install(nullptr);
    }
}

TEST_F(BootChainTest, AChangedLoadingViewReloadsTheSceneAndTheNewViewIsShown)
{
    // The package ships version 1 of the view; the server has a newer one.
    fs::copy(dir / "out/package", dir / "package", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path view = dir / "content/ui/LoadingView.prefab";
    std::string text = ReadText(view);
    // The search text is 17 characters long, the count passed to replace. The assertion makes the
    // test fail here if the template changes, instead of packing an unchanged view.
    const auto at = text.find("field fontSize 22");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "field fontSize 30");
    Write(view, text);
    Pack(2);
    Serve();
    StartHost(server.baseUrl());
    int roots = 0;
    // Registered after StartHost has requested the logo scene, and before any frame runs, so the
    // first load of "root" is counted.
    const int handler = stage::SceneManager::AddSceneLoadedHandler([&](const std::string& name) { roots += name == "root"; });
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    stage::SceneManager::RemoveSceneLoadedHandler(handler);
    EXPECT_EQ(roots, 2) << "the scene root loads once, then again after the view's download";
    ASSERT_TRUE(root::loadingText);
    EXPECT_EQ(root::loadingText->fontSize(), 30);
    // Counts the views at the top level, to show that the reload did not leave the old one beside
    // the new one.
    int views = 0;
    for (const auto& node : stage::Scenode::RootObjects())
        views += node && node->name() == "LoadingView";
    EXPECT_EQ(views, 1);
    // A later start finds the view up to date: no reload.
    StopHost();
    ClearLogs();
    roots = 0;
    StartHost(server.baseUrl());
    // The first handler was removed above, so loads are not counted twice.
    const int again = stage::SceneManager::AddSceneLoadedHandler([&](const std::string& name) { roots += name == "root"; });
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); }));
    stage::SceneManager::RemoveSceneLoadedHandler(again);
    EXPECT_EQ(roots, 1);
}

TEST_F(BootChainTest, ALocalTableThatKeepsFailingReloadsAFewTimesThenAsks)
{
    Serve();
    // The package's table is damaged: every reload unpacks the same damaged table again.
    fs::copy(dir / "out/package", dir / "package", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Write(dir / "package/assetbundleconfiglist.ab", "not a table");
    StartHost(server.baseUrl());
    int roots = 0;
    const int handler = stage::SceneManager::AddSceneLoadedHandler([&](const std::string& name) { roots += name == "root"; });
    ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
    // The first load of the table fails and so does one per automatic reload, which makes one
    // failure more than the reload limit. With a limit of 2 that would be 3.
    EXPECT_EQ(LogCount("加载配置表出错："), root::MAX_AUTOMATIC_RELOADS + 1);
    // The scene root from the logo, then one load per automatic reload.
    EXPECT_EQ(roots, root::MAX_AUTOMATIC_RELOADS + 1);
    // The box asset could not be loaded: the same box, made in code, asks.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(BoxText(Boxes()[0]), "加载配置表失败，是否重试");
    // Nothing more happens while the question is open.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(roots, root::MAX_AUTOMATIC_RELOADS + 1);
    Click(Boxes()[0], "btnConfirm");
    // Confirming must lead to at least one further load of the scene, beyond those counted before
    // the question.
    ASSERT_TRUE(RunUntil([&] { return roots > root::MAX_AUTOMATIC_RELOADS + 1; }));
    stage::SceneManager::RemoveSceneLoadedHandler(handler);
}

// Debian's nginx serving the packer's output on a free loopback port, with its own
// configuration and prefix in a temporary folder; stopped when the object goes.
class Nginx {
public:
    // Writes a configuration, starts the process and waits until it takes connections. On failure
    // it returns false with the reason in error; a process that was started but did not listen is
    // still stopped by the destructor.
    bool Start(const fs::path& prefix, const fs::path& served, std::string& error)
    {
        const char* binary = "/usr/sbin/nginx";
        if (::access(binary, X_OK) != 0) {
            error = "nginx is not installed (tools/setup/setup.sh installs it)";
            return false;
        }
        port = FreePort();
        fs::create_directories(prefix / "tmp");
        const std::string p = prefix.string();
        // With the daemon and the master process switched off, nginx stays one process and a
        // direct child of the test, so the pid from the spawn is the one to signal and wait for.
        // The pid file, error log and temporary paths lie under the prefix, away from the system
        // folders.
        Write(prefix / "nginx.conf",
              "daemon off;\nmaster_process off;\npid " + p + "/nginx.pid;\nerror_log " + p + "/error.log;\n"
              "events { worker_connections 64; }\n"
              "http {\n  access_log off;\n  client_body_temp_path " + p + "/tmp/body;\n  proxy_temp_path " + p +
              "/tmp/proxy;\n  fastcgi_temp_path " + p + "/tmp/fastcgi;\n  uwsgi_temp_path " + p +
              "/tmp/uwsgi;\n  scgi_temp_path " + p + "/tmp/scgi;\n"
              "  types { text/plain txt; application/json json; application/octet-stream ab; }\n"
              "  default_type application/octet-stream;\n"
              "  server { listen 127.0.0.1:" + std::to_string(port) + "; root " + served.string() + "; }\n}\n");
        const std::string conf = (prefix / "nginx.conf").string();
        std::vector<std::string> args = {binary, "-p", p + "/", "-c", conf};
        // The pointers refer to the strings in args, which must not change or go out of scope
        // before the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, binary, nullptr, nullptr, argv.data(), environ) != 0) {
            error = "cannot start nginx";
            return false;
        }
        // Tries up to 200 times with 10 ms between tries, about two seconds, because a successful
        // spawn does not mean that the port is open yet.
        for (int i = 0; i < 200; ++i) {
            if (Accepts())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error = "nginx did not listen on port " + std::to_string(port) + ": " + ReadText(prefix / "error.log");
        return false;
    }
    // Asks nginx to stop and waits until it has. That reaps the child, and in the test the process
    // is gone before TearDown deletes the folder it writes to.
    ~Nginx()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    // Binding with port 0, left by the zeroed address, makes the system choose a free port. The
    // number is read back from the socket and converted from network byte order.
    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }
    // A trial connection, closed again at once. It succeeds as soon as something listens on the
    // port.
    bool Accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
    // Stays -1 until a process has been started, which tells the destructor that there is nothing
    // to stop.
    pid_t pid = -1;
    int port = 0;
};

TEST_F(BootChainTest, TheChainBootsFromNginxServingThePackersOutput)
{
    Nginx nginx;
    std::string error;
    // The document root is the "server" folder of the packer's output, so a later Pack is visible
    // to the running nginx without a restart.
    ASSERT_TRUE(nginx.Start(dir / "nginx", dir / "out/server", error)) << error;
    StartHost(nginx.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); })) << "first start";
    EXPECT_EQ(root::loadingText->text(), "请稍候，正在加载启动文件(100%)");
    StopHost();
    // A newer table, by diff, from the same server.
    WriteRootScript("Game.Log.log('root script ran, version 2');\n");
    Pack(2);
    ClearLogs();
    StartHost(nginx.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return Logged("version 2"); })) << "update";
    EXPECT_EQ(ResLoader::assetbundleVersion, 2);
    StopHost();
    // Everything cached: the chain goes straight through.
    ClearLogs();
    StartHost(nginx.baseUrl());
    ASSERT_TRUE(RunUntil([&] { return Logged("version 2"); })) << "cached start";
    EXPECT_EQ(root::loadingText->text(), "请稍候，正在进入游戏...");
}

// Script modules of some size, so that a first start or an update spends its time downloading
// and writing them; `salt` makes a new version of each.
void WriteBulkScripts(const fs::path& scripts, int salt)
{
    // Seeding with the salt makes the same salt give the same files. Each character is one of 16
    // random digits and carries 4 bits, so 120000 of them cannot shrink much below 60 KB per
    // module, and the downloads take a noticeable time.
    std::mt19937 random(static_cast<std::uint32_t>(salt));
    for (int b = 0; b < 10; ++b) {
        std::string text = "// bulk " + std::to_string(salt) + "\nexport const data = \"";
        for (int i = 0; i < 120000; ++i)
            text += "0123456789abcdef"[random() & 15];
        text += "\";\n";
        Write(scripts / ("bulk" + std::to_string(b)) / "data.js", text);
    }
}

// Every row the cached table marks downloaded holds exactly the content served for it.
void ExpectCacheWholeAndVerified(const fs::path& served, int& checked)
{
    ASSERT_TRUE(ResLoader::assetbundlePathDictionary);
    for (const auto& row : *ResLoader::assetbundlePathDictionary) {
        // Files of rows that are not marked are ignored: a download cut short may leave a partial
        // file as long as the table does not claim it.
        if (!row || !row->downloaded)
            continue;
        const std::string cached = AssetCaching::CachePath(row->url);
        // Drops the three characters of ".ab" and puts the hash in between: "tsbytes/root.ab" with
        // hash "abc" is served as "tsbytes/root_abc.ab".
        std::string base = row->url.substr(0, row->url.size() - 3);
        const std::string sent = ReadText(served / (base + "_" + row->hashCode + ".ab"));
        std::vector<std::uint8_t> expected(sent.begin(), sent.end());
        // Raw rows are cached just as they were sent. The others are served in an LZMA container
        // and cached unpacked, so the served bytes are decoded before the comparison.
        if (!row->raw) {
            std::string error;
            auto decoded = DecodeLzmaContainer(expected, error);
            ASSERT_TRUE(decoded) << row->url << ": " << error;
            expected = *decoded;
        }
        const std::string text = ReadText(cached);
        const std::vector<std::uint8_t> got(text.begin(), text.end());
        // The size is compared first, so that a file cut short is reported as such and not as
        // wrong content.
        ASSERT_EQ(got.size(), expected.size()) << row->url << " is marked downloaded but is not whole";
        EXPECT_TRUE(got == expected) << row->url;
        // Lets the caller make sure that files were really compared and that the loop did not skip
        // them all.
        ++checked;
    }
}

TEST_F(BootChainTest, AHostKilledAtAnyMomentOfAnUpdateRestartsToAWholeVerifiedCache)
{
    WriteBulkScripts(dir / "scripts", 1);
    Pack(2);
    Serve();
    // The fixed seed gives the same sequence of delays on every run, though where in the boot a
    // kill lands still depends on the machine.
    std::mt19937 random(12345);
    int version = 2, checked = 0, killedMidway = 0;
    for (int round = 0; round < 12; ++round) {
        // Rounds 3, 7 and 11 publish versions 3, 4 and 5. Rounds 1, 5 and 9 start with an empty
        // cache, and the even rounds go on with what is there, which for round 0 is nothing.
        if (round % 4 == 3) {
            // An update: every script bundle changes.
            WriteBulkScripts(dir / "scripts", round + 100);
            Pack(++version);
        } else if (round % 4 == 1) {
            // A first start again, from an empty cache: the built-in unpack and its table write,
            // the remote table's write and the first downloads are cut short too.
            fs::remove_all(dir / "data");
            fs::create_directories(dir / "data");
        }
        const int killAfterMs = static_cast<int>(random() % 250);
        // The child takes the part of the host process. The server's threads stay in the parent,
        // since fork copies just the calling thread, so the server outlives the kill. The parent's
        // own host is not running at this point.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child begins with a copy of the parent's captured log, where an earlier "root
            // script ran" would end its wait at once.
            ClearLogs();
            StartHost(server.baseUrl());
            const bool ran = RunUntil([&] { return RootScriptRan(); });
            ::_exit(ran ? 0 : 1);
        }
        // A real delay of 0 to 249 ms, so the kill can land before, during or after the downloads
        // and cache writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(child, SIGKILL);
        // Waiting reaps the child, so the next start has the data folder to itself. The status
        // tells a child that was killed from one that had already finished.
        int status = 0;
        ::waitpid(child, &status, 0);
        killedMidway += WIFSIGNALED(status);

        // A restart against the good server completes, and leaves only whole files marked.
        ClearLogs();
        StartHost(server.baseUrl());
        ASSERT_TRUE(RunUntil([&] { return RootScriptRan(); })) << "round " << round;
        ExpectCacheWholeAndVerified(dir / "out/server/assets/android", checked);
        // Holds after each kind of round: the restart must reach the version packed last, whatever
        // state the killed child left behind.
        EXPECT_EQ(ResLoader::assetbundleVersion, version);
        StopHost();
    }
    // At least 7 of the 12 children must have died by the signal; otherwise too many starts were
    // finished before their kill to prove much.
    EXPECT_GT(killedMidway, 6);
    // More than 120 comparisons over 12 rounds is more than ten per round on average, the number
    // of bulk modules.
    EXPECT_GT(checked, 12 * 10);
}

TEST_F(BootChainTest, GetMsgTypeReadsTheFirstMsgtypeAndGivesZeroOtherwise)
{
    struct Case {
        const char* text;
        std::int32_t type;
    };
    // Spaces around the colon are accepted and the first "msgtype" wins, so 7 is taken and not 9.
    // A missing key, a quoted number and a number too large for 32 bits each give 0.
    for (const Case& c : {Case{"{\"msgtype\":13}", 13}, Case{"{\"msgtype\" :  7, \"msgtype\": 9}", 7},
                          Case{"{\"type\":13}", 0}, Case{"{\"msgtype\":\"13\"}", 0},
                          Case{"{\"msgtype\":99999999999999999999}", 0}})
        EXPECT_EQ(root::GetMsgType(c.text), c.type) << c.text;
}

} // namespace
} // namespace game
