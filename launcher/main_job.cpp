/*
 * Runs the game from the logo scene until it quits, is closed or uses up its time or frame budget.
 * RunMainJob first settles the resource server and the data and package folders, starting the
 * development server and making fresh folders where the options name none. It then passes these
 * settings to the application and resource layers, picks output, input and clock, loads the "logo"
 * scene and enters the frame loop. Afterwards it tears the shared state down in order; the exit
 * status comes from root::declined, which the boot sets when the player gives up.
 */
#include "launcher/main_job.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>
#include <thread>

#include "launcher/config.h"
#include "launcher/logo.h"
#include "launcher/mouse_touch_input.h"
#include "launcher/root.h"
#include "platform/system_sdk.h"
#include "resources/asset_caching.h"
#include "resources/res_loader.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scene_manager.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/ui/graphic_raycaster.h"
#include "tools/dev_server/dev_server.h"

#ifndef QUVANE_SOURCE_DIR
#define QUVANE_SOURCE_DIR "."
#endif
#ifndef QUVANE_BINARY_DIR
#define QUVANE_BINARY_DIR "build/release"
#endif

namespace game {
namespace fs = std::filesystem;

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "quvane: %s\n", text.c_str()); }

// A new empty folder under the system's temporary folder.
fs::path FreshFolder(const std::string& what)
{
    // Two random numbers in the name make a clash with another run's folder unlikely.
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("quvane_" + what + "_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// The packed sample folder, packing it first when it is missing.
bool FindSample(const MainJobOptions& options, fs::path& sample)
{
    sample = options.sampleDir.empty() ? fs::path(QUVANE_BINARY_DIR) / "sample_content" : fs::path(options.sampleDir);
    std::error_code ec;
    // With an error code, a missing folder reads as false and does not throw.
    if (fs::is_directory(sample / "server", ec) && fs::is_directory(sample / "package", ec))
        return true;
    // Only the build's own sample is packed on demand; a folder named by the caller is reported
    // and left as it is.
    if (!options.sampleDir.empty()) {
        Say("no packed sample in " + sample.string() + " (expected server/ and package/)");
        return false;
    }
    Say("packing the sample game into " + sample.string());
    // Both paths are this build's own (compiled in), not outside input.
    const std::string command = "bash '" + std::string(QUVANE_SOURCE_DIR) + "/tools/pack_sample.sh' --build '" +
                                std::string(QUVANE_BINARY_DIR) + "'";
    if (std::system(command.c_str()) != 0 || !fs::is_directory(sample / "server", ec)) {
        Say("packing the sample game failed (run tools/pack_sample.sh)");
        return false;
    }
    return true;
}

bool HasDisplay()
{
    // A variable that is set but empty counts as no display.
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

} // namespace

// Matches the exact lower-case name; for an unknown one it returns false and leaves platform
// unchanged.
bool ParsePlatform(const std::string& name, stage::RuntimePlatform& platform)
{
    static const std::pair<const char*, stage::RuntimePlatform> NAMES[] = {
        {"linux", stage::RuntimePlatform::LinuxDesktop}, {"windows", stage::RuntimePlatform::WindowsDesktop},
        {"mac", stage::RuntimePlatform::MacDesktop},     {"android", stage::RuntimePlatform::Android},
        {"ios", stage::RuntimePlatform::IOS}};
    for (const auto& [n, p] : NAMES)
        if (name == n) {
            platform = p;
            return true;
        }
    return false;
}

// Registers the scenes as functions that build them in code; Logo loads "root" by name, so both
// must be registered before "logo" is loaded.
void RegisterBootScenes()
{
    stage::SceneManager::RegisterScene("logo", [] { stage::Scenode::Create("logo")->AddComponent<Logo>(); });
    stage::SceneManager::RegisterScene("root", [] { stage::Scenode::Create("root")->AddComponent<root>(); });
}

int RunMainJob(const MainJobOptions& options)
{
    // The fresh folders this run made, removed when it ends (the player's own are kept).
    struct Scratch {
        // Folders listed here are removed on every return path, early failures included. Being
        // declared before the server and the frame output, the list is destroyed after them.
        std::vector<fs::path> made;
        ~Scratch()
        {
            std::error_code ec;
            // The error code overload keeps a failed removal from throwing out of the destructor.
            for (const fs::path& p : made)
                fs::remove_all(p, ec);
        }
    } scratch;
    DevServer server;
    std::string url = options.remoteResUrl;
    fs::path data = options.dataDir, package = options.packageDir;
    std::error_code ec;
    if (url.empty()) {
        fs::path sample;
        if (!FindSample(options, sample))
            return MAIN_JOB_SETUP_FAILED;
        std::string error;
        if (!server.Start(sample.string(), 0, error)) {
            Say("the development server did not start: " + error);
            return MAIN_JOB_SETUP_FAILED;
        }
        // The address is known only once the server has started, so it is read back from it.
        url = server.baseUrl();
        if (package.empty()) {
            package = FreshFolder("package");
            // Listed before the copy, so a copy that fails halfway is cleaned up as well. The game
            // works on this copy and leaves the sample's package folder alone.
            scratch.made.push_back(package);
            fs::copy(sample / "package", package, fs::copy_options::recursive, ec);
            if (ec) {
                Say("cannot copy the sample package: " + ec.message());
                return MAIN_JOB_SETUP_FAILED;
            }
        }
        Say("serving " + sample.string() + " at " + url);
    }
    if (data.empty())
        scratch.made.push_back(data = FreshFolder("data"));
    // Reached with an empty path only when a remote server was given: the game then starts with no
    // built-in content.
    if (package.empty())
        scratch.made.push_back(package = FreshFolder("package"));
    // Folders named by the caller are not created, so a mistyped path stops the run here.
    for (const fs::path& dir : {data, package})
        if (!fs::is_directory(dir, ec)) {
            Say("not a folder: " + dir.string());
            return MAIN_JOB_SETUP_FAILED;
        }
    Say("data folder " + data.string() + ", package folder " + package.string() + ", resource server " + url);

    stage::Application::SetPlatform(options.platform);
    stage::Application::SetPersistentDataPath(data.string());
    stage::Application::SetStreamingAssetsPath(package.string());
    // The resource layer keeps its own copy of these settings, so it must get the same values as
    // the application, and before any scene loads.
    AssetCaching::SetPersistentDataPath(data.string());
    AssetCaching::SetStreamingAssetsPath(package.string());
    Config::SetRemoteResUrl(url);
    // Passes on the value Config holds after the call above, so that both use the same base URL.
    AssetCaching::SetRemoteResUrl(Config::remoteResUrl);

    stage::FrameOutputOptions output = options.output;
    if (!options.headless && HasDisplay())
        output.window = true;
    stage::FrameOutput frames;
    if (output.wantsFrames()) {
        std::string error;
        if (!frames.Start(output, error)) {
            Say(error);
            return MAIN_JOB_SETUP_FAILED;
        }
    }

    // The input script replaces live input; live input from the window takes the mouse as a finger.
    if (options.input)
        stage::Input::SetBackend(options.input);
    else if (frames.hasWindow())
        stage::Input::SetBackend(std::make_shared<MouseTouchInput>(frames.windowInput()));

    // Chosen before the first scene loads and before the start time is read, so that the time
    // budget is measured on one clock.
    stage::VirtualClock* virtualClock = options.virtualTime ? &stage::Player::UseVirtualClock() : nullptr;
    stage::GraphicRaycaster::RegisterWithEventSystem();
    RegisterBootScenes();
    // The flag is static and would otherwise carry an earlier run's answer into this run's exit
    // status.
    root::declined = false;
    stage::SceneManager::LoadScene("logo");

    // Without a budget a window plays until it is closed; a headless run lasts 10 s.
    const double seconds =
        options.seconds < 0 && options.frames < 0 ? (frames.hasWindow() ? -1.0 : 10.0) : options.seconds;
    const float frameSeconds = 1.0f / static_cast<float>(options.fps);
    const auto frameDuration = std::chrono::duration<double>(frameSeconds);
    auto next = std::chrono::steady_clock::now();
    const double start = stage::Time::realtimeSinceStartup();
    int run = 0;
    bool greeted = false;
    while (!stage::Application::isQuitRequested()) {
        if (seconds >= 0 && stage::Time::realtimeSinceStartup() - start >= seconds)
            break;
        // Tested before the frame runs, so a limit of 0 draws nothing and a limit of 3 stops after
        // exactly three frames.
        if (options.frames >= 0 && run >= options.frames)
            break;
        if (virtualClock != nullptr) {
            // Virtual time advances by a fixed step with no sleep, so the run goes as fast as the
            // frames can be computed.
            stage::Player::Frame(frameSeconds);
        } else {
            stage::Player::RunFrame();
            // The deadline moves on from the previous deadline, not from the current time, so
            // delays do not add up. At 60 fps the deadlines are 16.7 and 33.3 ms: a first frame
            // ending at 20 ms gets no sleep, and a second ending at 25 ms sleeps until 33.3.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameDuration);
            std::this_thread::sleep_until(next);
        }
        ++run;
        // Acting as the platform host: once the scripts listen for SDK messages, one greeting
        // arrives the way the platform sends its messages (by name, to the boot component).
        if (!greeted && SystemSDK::onMessage) {
            // Set before the lookup, so the greeting is tried once even when no "root" object is
            // found.
            greeted = true;
            if (stage::Ref<stage::Scenode> boot = stage::Scenode::FindInScene("root"))
                boot->SendMessage("onSdkMessage", R"({"msgtype":1,"msg":"hello from the platform host"})");
        }
        // A false result ends the run, as when the window is closed.
        if (!frames.AfterFrame())
            break;
        if (options.afterFrame && !options.afterFrame())
            break;
    }
    const int status = root::declined ? root::EXIT_DECLINED : 0;
    Say("stopped after " + std::to_string(run) + " frames" +
        (root::declined ? std::string(", the player declined to retry") : std::string()));
    // The player shuts down first, while timers and resources still exist for whatever its objects
    // do on the way out. The resource layers are reset next, and the server they load from stops
    // last.
    stage::Player::Shutdown();
    root::timerContainer.Clear();
    // What the game kept loaded (the pinned loading view and message box, the tables, tile
    // assets) goes with it, so that the run ends with nothing left behind.
    root::loadingText = nullptr;
    ResLoader::ResetState();
    AssetCaching::OnDestroy();
    server.Stop();
    return status;
}

} // namespace game
