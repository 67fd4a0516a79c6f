// The host executable: starts the engine headless and runs frames.
//
//   quvane [--seconds S] [--virtual] [--fps N] [--remote-res-url URL] [--data DIR] [--package DIR]
//   quvane --script FILE [--seconds S] [--real-time] [--fps N] [--script-dir DIR]
//
// With --script the host runs one script file (source or compiled dump) as the root module of a
// fresh engine instance with every class registered, without the boot chain, until the script
// quits or the time limit passes (default 30 s, virtual time unless --real-time), and exits with
// the status the script chose (1 on an uncaught script error, 124 on the time limit).
//
// Input (both modes): --input FILE replays an input script (touches, mouse moves and buttons by
// frame number; see stage::ScriptedInput::Load) instead of live input.
//
// Frames (both modes): --save-frames DIR writes the drawn frames as PNG files into DIR, every
// --every N frames and/or at --at-frames 1,30,60; --window shows the frames in a window where a
// display exists (closing it stops the run).
//
// --seconds   how long to run (default 3); --virtual runs virtual time as fast as possible;
// --fps       frames per second (default 60); --remote-res-url the resource server's base URL
//             (also QUVANE_REMOTE_RES_URL); --data / --package the writable data folder and the
//             package folder.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "launcher/config.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "launcher/host_driver.h"
#include "launcher/root.h"
#include "launcher/timer.h"
#include "resources/asset_caching.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/scene_manager.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/ui/graphic_raycaster.h"

namespace {

struct Options {
    double seconds = -1; // unset: 3 s for the host, 30 s for a script
    bool virtualTime = false;
    bool realTime = false;
    int fps = 60;
    std::string script;
    std::string scriptDir;
    std::string inputScript;
    stage::FrameOutputOptions frames;
};

// Pointer events reach UI graphics; with --input the scripted input replaces any live input.
// False (with the reason printed) when the input script cannot be read.
bool StartInput(const Options& options)
{
    stage::GraphicRaycaster::RegisterWithEventSystem();
    if (options.inputScript.empty())
        return true;
    std::ifstream file(options.inputScript, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "quvane: cannot open the input script %s\n", options.inputScript.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto input = std::make_shared<stage::ScriptedInput>();
    std::string error;
    if (!input->Load(text.str(), error)) {
        std::fprintf(stderr, "quvane: %s: %s\n", options.inputScript.c_str(), error.c_str());
        return false;
    }
    stage::Input::SetBackend(std::move(input));
    return true;
}

void Usage()
{
    std::fprintf(stderr,
                 "usage: quvane [--seconds S] [--virtual] [--fps N] [--remote-res-url URL] [--data DIR] [--package DIR]\n"
                 "       quvane --script FILE [--seconds S] [--real-time] [--fps N] [--script-dir DIR]\n"
                 "       frames: [--save-frames DIR] [--every N] [--at-frames N,N,...] [--window]\n"
                 "       input: [--input FILE]\n");
}

bool ParseArgs(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quvane: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--virtual") {
            options.virtualTime = true;
        } else if (arg == "--real-time") {
            options.realTime = true;
        } else if (arg == "--window") {
            options.frames.window = true;
        } else if (arg == "--save-frames" || arg == "--every" || arg == "--at-frames") {
            const char* v = value(arg.c_str());
            if (v == nullptr)
                return false;
            if (arg == "--save-frames")
                options.frames.folder = v;
            else if (arg == "--every")
                options.frames.every = std::max(0, std::atoi(v));
            else if (!options.frames.ParseFrameList(v)) {
                std::fprintf(stderr, "quvane: --at-frames takes frame numbers separated by commas\n");
                return false;
            }
        } else if (arg == "--seconds" || arg == "--fps" || arg == "--remote-res-url" || arg == "--data" ||
                   arg == "--package" || arg == "--script" || arg == "--script-dir" || arg == "--input") {
            const char* v = value(arg.c_str());
            if (v == nullptr)
                return false;
            if (arg == "--seconds")
                options.seconds = std::atof(v);
            else if (arg == "--fps")
                options.fps = std::max(1, std::atoi(v));
            else if (arg == "--remote-res-url")
                game::Config::SetRemoteResUrl(v);
            else if (arg == "--script")
                options.script = v;
            else if (arg == "--script-dir")
                options.scriptDir = v;
            else if (arg == "--input")
                options.inputScript = v;
            else if (arg == "--data")
                stage::Application::SetPersistentDataPath(v);
            else
                stage::Application::SetStreamingAssetsPath(v);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "quvane: unknown argument %s\n", arg.c_str());
            Usage();
            return false;
        }
    }
    return true;
}

int RunScript(const Options& options)
{
    game::ScriptRunOptions run;
    run.file = options.script;
    run.scriptDir = options.scriptDir;
    run.registerClasses = [](rix_state* ctx) { game::RixRegister::Register(ctx); };
    run.fixedStep = [] { game::root::timerContainer.Update(); };
    run.virtualTime = !options.realTime;
    run.frameSeconds = 1.0f / static_cast<float>(options.fps);
    run.timeLimitSeconds = options.seconds >= 0 ? options.seconds : 30.0;
    stage::FrameOutput output;
    if (options.frames.wantsFrames()) {
        std::string error;
        if (!output.Start(options.frames, error)) {
            std::fprintf(stderr, "quvane: %s\n", error.c_str());
            return 2;
        }
        run.afterFrame = [&output] { return output.AfterFrame(); };
    }
    if (!StartInput(options))
        return 2;
    const int status = game::RunScriptFile(run);
    game::root::timerContainer.Clear();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    game::Config::ApplyEnvironment();
    Options options;
    if (!ParseArgs(argc, argv, options))
        return 2;
    // The resource layer cannot see the launcher's settings: hand it the server's base URL.
    game::AssetCaching::SetRemoteResUrl(game::Config::remoteResUrl);
    if (!options.script.empty())
        return RunScript(options);
    if (options.seconds < 0)
        options.seconds = 3.0;

    stage::VirtualClock* virtualClock = options.virtualTime ? &stage::Player::UseVirtualClock() : nullptr;

    stage::SceneManager::RegisterScene("root", [] {
        auto host = stage::Scenode::Create("root");
        host->AddComponent<game::HostDriver>();
    });
    stage::SceneManager::LoadScene("root");

    stage::EngineLog::Log("quvane: engine started, resource server " + game::Config::remoteResUrl + ", channel " +
                          game::PCStreamingSetting::channelID());

    auto heartbeat = stage::MakeRef<game::Timer>("heartbeat", 1000, 0, [](game::Timer* timer) {
        stage::EngineLog::Log("quvane: " + std::to_string(timer->CallCount()) + " s, frame " +
                              std::to_string(stage::Time::frameCount()));
    });

    stage::FrameOutput output;
    if (options.frames.wantsFrames()) {
        std::string error;
        if (!output.Start(options.frames, error)) {
            std::fprintf(stderr, "quvane: %s\n", error.c_str());
            return 2;
        }
    }
    if (!StartInput(options))
        return 2;
    const float frameSeconds = 1.0f / static_cast<float>(options.fps);
    const auto frameDuration = std::chrono::duration<double>(frameSeconds);
    auto next = std::chrono::steady_clock::now();
    while (!stage::Application::isQuitRequested() && stage::Time::realtimeSinceStartup() < options.seconds) {
        if (virtualClock != nullptr) {
            stage::Player::Frame(frameSeconds);
        } else {
            stage::Player::RunFrame();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameDuration);
            std::this_thread::sleep_until(next);
        }
        if (!output.AfterFrame())
            break;
    }

    stage::EngineLog::Log("quvane: stopped after " + std::to_string(stage::Time::frameCount()) + " frames, " +
                          std::to_string(heartbeat->CallCount()) + " heartbeats");
    heartbeat->Stop();
    stage::Player::Shutdown();
    return 0;
}
