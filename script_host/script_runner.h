#pragma once
// Runs one script file as the root module of a fresh engine instance, outside the boot chain:
// for the host's command line, tools and end-to-end tests.
//
// The file (source text or a compiled dump) is loaded through the scripts' `require`; frames then
// run through the stage player, the engine updating at each fixed step, until the script asks to
// quit (Application.Quit, or the runner's global `__quit(code)`) or the time limit passes. The
// engine log goes to the terminal (errors to the error stream), and so do script errors.
#include <functional>
#include <iosfwd>
#include <string>

#include "rix/rix.h"

namespace game {

struct ScriptRunOptions {
    // The script to run; its extension (without the dot) is the extension of every module.
    std::string file;
    // Folder holding the modules on disk ("<id>.<ext>" files, the bootstrap "rix/inner" among
    // them). Empty: the nearest folder, from the file's own upwards, that holds the bootstrap.
    std::string scriptDir;
    // The workspace prefix the engine puts before every module path.
    std::string workSpace = "tsbytes/";
    // Registers the bound classes into the new context (the binding layer's registration).
    std::function<void(rix_state*)> registerClasses;
    // Runs at each fixed step after the engine's update (the launcher passes the timer list's
    // pass, as the boot component runs it in the game).
    std::function<void()> fixedStep;
    // Starts the resource manager (the `ResLoader` component, with its cache writer thread)
    // beside the script, as the boot chain does, so that the script can load its table
    // (`Game.ResLoader.LoadConfig`) and bundles from the server the resource layer was given
    // (AssetCaching::SetRemoteResUrl) into the data folder. Its state is reset after the run.
    bool resourceManager = false;
    // Virtual time advances exactly `frameSeconds` per frame (fast, deterministic); real time
    // paces frames by the clock.
    bool virtualTime = true;
    float frameSeconds = 1.0f / 60.0f;
    // Seconds of (virtual or real) time after which the run stops.
    double timeLimitSeconds = 30.0;
    // Runs after every frame (the launcher's frame output); returning false ends the run as if
    // the script had quit with status 0 (a closed window).
    std::function<bool()> afterFrame;
    // Wall-clock seconds one script call (the root module, a timer callback, any call from the
    // host into scripts) may run before the watchdog interrupts it with a script error; 0: the
    // engine's default.
    double callLimitSeconds = 0;
    // Wall-clock seconds the whole run may take, whatever the clock of the frames (0: no limit).
    double wallLimitSeconds = 300.0;
    // Where logs go; null means std::cout / std::cerr.
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

// Exit status of a run that reached the time limit without being asked to quit.
constexpr int SCRIPT_RUN_TIMEOUT = 124;

// The status the script chose (0 unless it passed one to `__quit`), 1 when the root module or
// a later script error or an engine exception was reported (or the engine could not start), or
// SCRIPT_RUN_TIMEOUT (the time limit or the wall-clock limit).
int RunScriptFile(const ScriptRunOptions& options);

} // namespace game
