// The host executable: starts the engine headless and runs frames.
//
//   quvane [--seconds S] [--virtual] [--fps N] [--remote-res-url URL] [--data DIR] [--package DIR]
//   quvane --script FILE [--seconds S] [--real-time] [--fps N] [--script-dir DIR]
//          [--call-seconds S] [--wall-seconds S]
//
// With --script the host runs one script file (source or compiled dump) as the root module of a
// fresh engine instance with every class registered, without the boot chain, until the script
// quits or the time limit passes (default 30 s, virtual time unless --real-time), and exits with
// the status the script chose (1 on an uncaught script error, 124 on the time limit).
// --call-seconds is the wall-clock budget of one script call (the watchdog interrupts a longer
// one with a script error; default 10 s); --wall-seconds the wall-clock limit of the whole run
// (default 300 s, 124 when reached).
//
// Input (both modes): --input FILE replays an input script (touches, mouse moves and buttons by
// frame number; see stage::ScriptedInput::Load) instead of live input.
//
// Frames (both modes): --save-frames DIR writes the drawn frames as PNG files into DIR, every
// --every N frames and/or at --at-frames 1,30,60; --window shows the frames in a window where a
// display exists (closing it stops the run).
//
// The options are defined in launcher/host_options.cpp; `quvane --help` describes them.
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "launcher/config.h"
#include "launcher/host_options.h"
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

using Options = game::HostOptions;

// Pointer events reach UI graphics; with --input the scripted input replaces any live input.
// False (with the reason printed) when the input script cannot be read.
bool StartInput(const Options& options)
{
    stage::GraphicRaycaster::RegisterWithEventSystem();
    if (options.inputScript.empty())
        return true;
    std::ifstream file(options.inputScript, std::ios::binary);
    if (!file) {
        std::cerr << "quvane: cannot open the input script " << options.inputScript << "\n";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto input = std::make_shared<stage::ScriptedInput>();
    std::string error;
    if (!input->Load(text.str(), error)) {
        std::cerr << "quvane: " << options.inputScript << ": " << error << "\n";
        return false;
    }
    stage::Input::SetBackend(std::move(input));
    return true;
}


int RunScript(const Options& options)
{
    game::ScriptRunOptions run;
    run.file = options.script;
    run.scriptDir = options.scriptDir;
    run.registerClasses = [](rix_state* ctx) { game::RixRegister::Register(ctx); };
    run.fixedStep = [] { game::root::timerContainer.Update(); };
    // The resource manager runs beside the script against the server of --remote-res-url, with
    // the --data and --package folders.
    run.resourceManager = true;
    run.virtualTime = !options.realTime;
    run.frameSeconds = 1.0f / static_cast<float>(options.fps);
    run.timeLimitSeconds = options.seconds >= 0 ? options.seconds : 30.0;
    stage::FrameOutput output;
    if (options.frames.wantsFrames()) {
        std::string error;
        if (!output.Start(options.frames, error)) {
            std::cerr << "quvane: " << error << "\n";
            return 2;
        }
        run.afterFrame = [&output] { return output.AfterFrame(); };
    }
    run.callLimitSeconds = options.callSeconds;
    run.wallLimitSeconds = options.wallSeconds;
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
    const int parsed = game::ParseHostCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, std::cout,
                                                  std::cerr);
    if (parsed >= 0)
        return parsed;
    if (!options.remoteResUrl.empty())
        game::Config::SetRemoteResUrl(options.remoteResUrl);
    if (!options.dataDir.empty())
        stage::Application::SetPersistentDataPath(options.dataDir);
    if (!options.packageDir.empty())
        stage::Application::SetStreamingAssetsPath(options.packageDir);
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
            std::cerr << "quvane: " << error << "\n";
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
