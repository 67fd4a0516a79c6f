// The application package check against descriptions served by a real HTTP server on loopback,
// with a scripted Java side acting as the Android player's package downloader.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "launcher/apk_downloader.h"
#include "launcher/config.h"
#include "platform/fake_java_bridge.h"
#include "platform/system_sdk.h"
#include "resources/asset_writer.h"
#include "resources/res_loader.h"
#include "resources/tests/loopback_server.h"
#include "resources/tests/resource_test_base.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/tests/engine_fixture.h"

namespace game::testing {
namespace {

// Runs the launcher's Android and Windows package checks against JSON descriptions from a local
// HTTP server and records what they ask, download and open. A check reads the description,
// compares the running version with fixver and then either calls the next boot step or asks the
// user through PackagePrompt. The fixture replaces that prompt with one that stores the text and
// the answer callback, so a test first runs the check, then inspects the question and answers it.
// The Java downloader is a fake bridge whose recorded calls show the URL and the byte count it was
// given.
constexpr const char* DOWNLOADER = "com.zelo.apkdownloader.DownLoader";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The values go into the JSON unescaped, so a quote or backslash in them would change its
// structure. fixver is what the running version is compared with, while ver is the number shown in
// the question.
std::string Description(const std::string& fixver, const std::string& url, const std::string& size = "85.5",
                        const std::string& ver = "1.0.3.0")
{
    return R"({"curver":{"fixver":")" + fixver + R"(","ver":")" + ver + R"(","url":")" + url + R"(","size":")" +
           size + R"("}})";
}

class PackageCheckTest : public ResourceTestBase {
protected:
    void SetUp() override
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        ResLoader::ResetState();
        SetUpFolders("quvane_package_");
        AssetCaching::SetRemoteResUrl(server.Base());
        Config::SetRemoteResUrl(server.Base());
        Config::apkpath = "quick/vezo_quvane";
        PCStreamingSetting::ResetForTests();
        stage::Application::SetStreamingAssetsPath(Package());
        node = stage::Scenode::Create("root");
        // The loader is a component on this node and is stepped by frames, so the setup pumps
        // until its cleaning is over before a test may start a check.
        node->AddComponent<ResLoader>();
        ASSERT_TRUE(Pump([] { return !ResLoader::isCleaning(); }));

        java = std::make_shared<FakeJavaBridge>();
        JavaBridge::Install(java);
        singleton = java->Instance(DOWNLOADER);
        java->OnStatic(DOWNLOADER, "getInstance", [this](FakeJavaBridge&, const JavaArgs&) { return singleton; });
        // The result is read at the time of the call, so a test can change downloadStarts between
        // two downloads.
        java->OnCall(DOWNLOADER, "download", [this](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return downloadStarts; });
        PackagePrompt::show = [this](const std::string& text, PackagePrompt::Answer answer) {
            prompts.push_back(text);
            // The answer is kept instead of being called, which leaves the check waiting until a
            // test calls Answer.
            pending = std::move(answer);
        };
    }
    void TearDown() override
    {
        SystemSDK::Destroy();
        // The prompt captures this fixture, so it is removed before the fixture goes away.
        PackagePrompt::show = nullptr;
        JavaBridge::Install(nullptr);
        ResLoader::ResetState();
        stage::Player::Reset();
        AssetWriterThread::Destroy();
        AssetCaching::OnDestroy();
        PCStreamingSetting::ResetForTests();
        server.Stop();
        TearDownFolders();
        stage::EngineLog::SetPrintToStderr(true);
    }

    // The server replies in real time while the player's clock is virtual, so a short sleep
    // follows each frame to let the reply arrive. 20000 frames at 0.3 ms allow 6 s or more of real
    // time, and the condition is tested once more after the last one.
    bool Pump(const std::function<bool()>& done, int maxFrames = 20000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            stage::Player::Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }

    // Runs a check until it continued, asked or quit.
    template <typename Check>
    void RunCheck()
    {
        Check::CheckDownload([this] { ++nextSteps; });
        // These are the ways a check can end. Values left from an earlier check would end the wait
        // at once, so tests that loop clear the ones they have set.
        ASSERT_TRUE(Pump([this] { return nextSteps > 0 || pending || stage::Application::isQuitRequested(); }));
        // A few more frames: nothing else may follow (no second call of the next step).
        for (int i = 0; i < 5; ++i)
            stage::Player::Frame(1.0f / 60.0f);
    }

    void Answer(bool confirm)
    {
        ASSERT_TRUE(pending);
        // Taken out before it is called, because the answer may ask again and store a new callback
        // in pending, which a later reset would wipe out. The explicit null is needed as a
        // moved-from callable need not be empty.
        auto answer = std::move(pending);
        pending = nullptr;
        answer(confirm);
    }

    std::vector<std::string> Downloads() const
    {
        std::vector<std::string> out;
        // The first two arguments of the Java download call are the URL and the size in bytes,
        // both as strings; they are joined with a space for comparison.
        for (const auto& r : java->RecordsOf("Call"))
            out.push_back(std::get<std::string>(r.args.at(0)) + " " + std::get<std::string>(r.args.at(1)));
        return out;
    }

    LoopbackServer server;
    stage::Ref<stage::Scenode> node;
    std::shared_ptr<FakeJavaBridge> java;
    JavaRef singleton;
    bool downloadStarts = true;
    int nextSteps = 0;
    std::vector<std::string> prompts;
    PackagePrompt::Answer pending;
    stage::testing::LogCapture log;
};

const std::string APK_PATH = "/apk/quick/vezo_quvane/apkinfo.json";

TEST_F(PackageCheckTest, AndroidContinuesUnlessTheRunningVersionIsOlderThanFixver)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    const struct {
        const char* running;
        const char* fixver;
        bool offered;
    } cases[] = {
        {"1.0.2.0", "1.0.1.9", false}, // newer
        {"1.0.2.0", "1.0.2.0", false}, // equal
        {"1.0.2.0", "1.0.2.1", true},  // older
        {"1.0.2", "0.0.0.1", true},    // three parts: -1, older than any four-part fixver
        {"2.0.0.0", "10.0.0.0", true}, // numbers, not text, are compared
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " vs " + c.fixver);
        nextSteps = 0;
        prompts.clear();
        pending = nullptr;
        stage::Application::SetVersion(c.running);
        server.Put(APK_PATH, Bytes(Description(c.fixver, "https://cdn.test/game.apk")));
        RunCheck<ApkDownloader>();
        EXPECT_EQ(nextSteps, c.offered ? 0 : 1);
        EXPECT_EQ(prompts.size(), c.offered ? 1u : 0u);
    }
    EXPECT_TRUE(log.Contains("Application.version:1.0.2.0, data.curver.fixver:1.0.2.1, data.curver.ver:1.0.3.0"));
    EXPECT_EQ(server.Hits(APK_PATH), 5);
}

TEST_F(PackageCheckTest, AndroidConfirmHandsThePackageToTheJavaDownloaderAndCancelQuits)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    stage::Application::SetVersion("1.0.2.0");
    server.Put(APK_PATH, Bytes(Description("1.0.2.1", "https://cdn.test/game.apk")));
    RunCheck<ApkDownloader>();
    ASSERT_EQ(prompts, (std::vector<std::string>{"检测到新版本（1.0.3.0）安装包需要下载，共85.5MB，是否下载？"}));
    Answer(true);
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"https://cdn.test/game.apk 89653248"}))
        << "85.5 MB is 85.5 x 1024 x 1024 bytes";
    EXPECT_EQ(nextSteps, 0) << "the boot chain does not continue";
    EXPECT_FALSE(stage::Application::isQuitRequested());

    // The second run has to ask anew; cancelling it quits and leaves the count of downloads at the
    // earlier one.
    RunCheck<ApkDownloader>();
    Answer(false);
    EXPECT_TRUE(stage::Application::isQuitRequested());
    EXPECT_EQ(nextSteps, 0);
    EXPECT_EQ(Downloads().size(), 1u);
}

TEST_F(PackageCheckTest, AndroidAsksAgainWhenTheDownloadDoesNotStart)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    stage::Application::SetVersion("1.0.0.0");
    server.Put(APK_PATH, Bytes(Description("1.0.0.1", "http://cdn.test/g.apk", "1e30")));
    downloadStarts = false;
    RunCheck<ApkDownloader>();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("共1e30MB"), std::string::npos) << "the size shows as written";
    // No frame runs between the answer and the checks, so the failed start and the new question
    // happen inside this call.
    Answer(true);
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"http://cdn.test/g.apk 104857600"}))
        << "a size beyond any byte count keeps the default";
    EXPECT_EQ(prompts.size(), 2u) << "the question comes again";
    EXPECT_TRUE(log.Contains("the package download did not start"));
    downloadStarts = true;
    Answer(true);
    EXPECT_EQ(Downloads().size(), 2u);
    EXPECT_EQ(prompts.size(), 2u);
}

TEST_F(PackageCheckTest, ThePackageSizeInBytesNeverWraps)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    stage::Application::SetVersion("1.0.0.0");
    // Fractions of a byte are cut off: 0.1 × 1048576 = 104857.6 becomes 104857. 4096 × 1048576 is
    // 2 to the power 32, one more than 32 bits can hold. Negative, non-numeric, infinite and
    // oversized values give 104857600, which is 100 × 1048576.
    const struct {
        const char* size;
        const char* bytes;
    } cases[] = {
        {"85.5", "89653248"},     {"4096", "4294967296"}, // beyond 32 bits
        {"0.1", "104857"},        {"0", "0"},
        {"-1", "104857600"},      {"abc", "104857600"},   // not a size: the default stays
        {"1e30", "104857600"},    {"nan", "104857600"},
        {"inf", "104857600"},     {"12MB", "104857600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        prompts.clear();
        pending = nullptr;
        server.Put(APK_PATH, Bytes(Description("1.0.0.1", "https://cdn.test/game.apk", c.size)));
        RunCheck<ApkDownloader>();
        Answer(true);
        ASSERT_FALSE(Downloads().empty());
        // The records pile up over the rows, so the last one belongs to this row.
        EXPECT_EQ(Downloads().back(), std::string("https://cdn.test/game.apk ") + c.bytes);
    }
}

TEST_F(PackageCheckTest, UnreadableDescriptionsAndDeadServersLetTheChainContinue)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    stage::Application::SetVersion("1.0.0.0");
    const struct {
        const char* what;
        std::string body; // empty: not served (404)
        const char* logged;
    } cases[] = {
        {"malformed", "{\"curver\":", ", content:{\"curver\":"},
        {"not an object", "[1,2]", ", content:[1,2]"},
        {"wrong member type", R"({"curver":{"fixver":1.5}})", ", content:"},
        {"missing", "", "apk downloader error:"},
        {"not http", Description("9.0.0.0", "file:///data/evil.apk"), "not an http(s) URL"},
        {"no url", Description("9.0.0.0", ""), "not an http(s) URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nextSteps = 0;
        if (c.body.empty())
            server.Remove(APK_PATH);
        else
            server.Put(APK_PATH, Bytes(c.body));
        RunCheck<ApkDownloader>();
        EXPECT_EQ(nextSteps, 1);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(java->Records().empty());

    // A server that is not there at all.
    nextSteps = 0;
    server.Stop();
    RunCheck<ApkDownloader>();
    EXPECT_EQ(nextSteps, 1);
}

TEST_F(PackageCheckTest, TheAndroidCheckRunsOnlyOnAPublishedAndroidPlayer)
{
    server.Put(APK_PATH, Bytes(Description("9.0.0.0", "https://cdn.test/game.apk")));
    stage::Application::SetPlatform(stage::RuntimePlatform::LinuxDesktop);
    // Called directly and without running frames, because the next step has to come before
    // CheckDownload returns. The description would offer a package, and zero requests at the end
    // show that it was not fetched.
    ApkDownloader::CheckDownload([this] { ++nextSteps; });
    EXPECT_EQ(nextSteps, 1) << "at once";
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    // A static flag, put back right after the call so that later tests see a published player
    // again.
    ResLoader::isPublish = false;
    ApkDownloader::CheckDownload([this] { ++nextSteps; });
    ResLoader::isPublish = true;
    EXPECT_EQ(nextSteps, 2);
    EXPECT_EQ(server.Hits(APK_PATH), 0);
}

const std::string EXE_PATH = "/exe/quick/vezo_quvane/exeinfo_0.json";

TEST_F(PackageCheckTest, WindowsOpensOnlyAnHttpPackageUrlAndQuits)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::WindowsDesktop);
    stage::Application::SetVersion("1.0.0.0");
    const struct {
        const char* what;
        std::string body;
        int answer; // -1: no question expected, 0 cancel, 1 confirm
        bool continues;
        const char* opened;
    } cases[] = {
        {"equal", Description("1.0.0.0", "https://cdn.test/setup.exe"), -1, true, nullptr},
        {"newer", Description("0.9.9.9", "https://cdn.test/setup.exe"), -1, true, nullptr},
        {"older, confirmed", Description("1.0.0.1", "https://cdn.test/setup.exe"), 1, false, "https://cdn.test/setup.exe"},
        {"older, cancelled", Description("1.0.0.1", "https://cdn.test/setup.exe"), 0, false, nullptr},
        {"older, command", Description("1.0.0.1", "cmd.exe /c calc"), -1, true, nullptr},
        {"older, local file", Description("1.0.0.1", "file:///C:/Windows/x.exe"), -1, true, nullptr},
        {"malformed", "not json", -1, true, nullptr},
        {"missing", "", -1, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the quit request and opened URLs of the previous row, which the checks below would
        // otherwise count again. Platform and version are set again after it.
        stage::Application::Reset();
        stage::Application::SetPlatform(stage::RuntimePlatform::WindowsDesktop);
        stage::Application::SetVersion("1.0.0.0");
        nextSteps = 0;
        prompts.clear();
        if (c.body.empty())
            server.Remove(EXE_PATH);
        else
            server.Put(EXE_PATH, Bytes(c.body));
        RunCheck<ExeDwonloader>();
        if (c.answer >= 0) {
            ASSERT_EQ(prompts, (std::vector<std::string>{"检测到新版本（1.0.3.0）安装包需要下载，是否下载？"}));
            Answer(c.answer == 1);
            EXPECT_TRUE(stage::Application::isQuitRequested()) << "both answers quit";
        } else {
            EXPECT_TRUE(prompts.empty());
            EXPECT_FALSE(stage::Application::isQuitRequested());
        }
        // A refused URL counts as no update: the question is left out and the boot goes on, though
        // the version is older.
        EXPECT_EQ(nextSteps, c.continues ? 1 : 0);
        const auto& opened = stage::Application::openedUrls();
        // Cancelling quits as well, but opens no URL.
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        if (c.opened && !opened.empty()) {
            EXPECT_EQ(opened[0], c.opened);
        }
    }
    EXPECT_TRUE(log.Contains("exe downloader error:"));
    EXPECT_TRUE(java->Records().empty());
}

TEST_F(PackageCheckTest, WithoutAMessageBoxTheQuestionIsLoggedAndTheChainContinues)
{
    PackagePrompt::show = nullptr;
    stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    stage::Application::SetVersion("1.0.0.0");
    server.Put(APK_PATH, Bytes(Description("1.0.0.1", "https://cdn.test/game.apk")));
    RunCheck<ApkDownloader>();
    // With nobody to ask, the older version boots on, in contrast to a cancelled question, which
    // quits.
    EXPECT_EQ(nextSteps, 1);
    EXPECT_TRUE(log.Contains("no message box for the package question: 检测到新版本（1.0.3.0）"));
}

} // namespace
} // namespace game::testing
