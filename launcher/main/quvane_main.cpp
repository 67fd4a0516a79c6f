// The host executable. Without --script it runs the main job (launcher/main_job.h): it boots the
// game through the logo scene and the boot chain, by default the packed sample game served from
// the embedded development server with fresh data and package folders, in a window where a
// display exists.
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
// --every N frames and/or at --at-frames 1,30,60; --window shows the frames in a window;
// --ui-lines outlines the UI's pointer hit targets in yellow (DebugUILine).
//
// The options are defined in launcher/host_options.cpp; `quvane --help` describes them. This
// file only parses them and hands them to the mode that runs.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/debug_ui_line.h"
#include "launcher/config.h"
#include "launcher/host_options.h"
#include "launcher/main_job.h"
#include "launcher/root.h"
#include "resources/asset_caching.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/frame_output.h"
#include "stage/ui/graphic_raycaster.h"

namespace {

using Options = game::HostOptions;

// Pointer events reach UI graphics; with --input the scripted input (in `input`) replaces any
// live input. False (with the reason printed) when the input script cannot be read.
bool StartInput(const Options& options, std::shared_ptr<stage::ScriptedInput>& input)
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
    input = std::make_shared<stage::ScriptedInput>();
    std::string error;
    if (!input->Load(text.str(), error)) {
        std::cerr << "quvane: " << options.inputScript << ": " << error << "\n";
        return false;
    }
    return true;
}

int RunScript(const Options& options)
{
    if (!options.remoteResUrl.empty())
        game::Config::SetRemoteResUrl(options.remoteResUrl);
    if (!options.dataDir.empty())
        stage::Application::SetPersistentDataPath(options.dataDir);
    if (!options.packageDir.empty())
        stage::Application::SetStreamingAssetsPath(options.packageDir);
    // The resource layer cannot see the launcher's settings: hand it the server's base URL.
    game::AssetCaching::SetRemoteResUrl(game::Config::remoteResUrl);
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
    std::shared_ptr<stage::ScriptedInput> input;
    if (!StartInput(options, input))
        return 2;
    if (input)
        stage::Input::SetBackend(input);
    const int status = game::RunScriptFile(run);
    game::root::timerContainer.Clear();
    return status;
}

int RunBoot(const Options& options)
{
    game::MainJobOptions job;
    job.remoteResUrl = options.remoteResUrl;
    if (job.remoteResUrl.empty() && std::getenv("QUVANE_REMOTE_RES_URL") != nullptr)
        job.remoteResUrl = game::Config::remoteResUrl;
    job.dataDir = options.dataDir;
    job.packageDir = options.packageDir;
    job.sampleDir = options.sampleDir;
    game::ParsePlatform(options.platform, job.platform); // checked by the option itself
    job.seconds = options.seconds;
    job.frames = options.frameCount;
    job.virtualTime = options.virtualTime;
    job.fps = options.fps;
    job.headless = options.headless;
    job.output = options.frames;
    std::shared_ptr<stage::ScriptedInput> input;
    if (!StartInput(options, input))
        return 2;
    job.input = input;
    return game::RunMainJob(job);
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
    game::DebugUILine::SetShowAll(options.uiLines);
    return options.script.empty() ? RunBoot(options) : RunScript(options);
}
