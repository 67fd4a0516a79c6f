#pragma once
// The host's command line: every option defined in one place (`AddHostOptions`), parsed with
// CLI11. A new option is a field here and a few lines in AddHostOptions (plus, when it only
// makes sense in one mode, a `needs`/`excludes` there).
#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "stage/render/frame_output.h"

namespace game {

struct HostOptions {
    double seconds = -1; // unset: the boot runs until its window closes (10 s headless) unless --frames; 30 s for a script
    bool virtualTime = false;
    bool realTime = false;
    int fps = 60;
    std::string script;
    std::string scriptDir;
    std::string remoteResUrl; // empty: the environment's or the default
    std::string dataDir;
    std::string packageDir;
    std::string inputScript;          // --input: an input script replayed instead of live input
    stage::FrameOutputOptions frames; // --save-frames, --every, --at-frames, --window
    bool uiLines = false;             // --ui-lines: outline the UI's pointer hit targets (DebugUILine)
    // Boot mode (the main job, launcher/main_job.h).
    std::string sampleDir;            // packed sample (server/, package/); empty: the build's own
    std::string platform = "linux";   // the player to act as
    int frameCount = -1;              // stop after this many frames (-1: no frame limit)
    bool headless = false;            // no window even where a display exists
    double callSeconds = 0;           // script mode: one call's wall-clock budget (0: the default)
    double wallSeconds = 300;         // script mode: the whole run's wall-clock limit
};

// Defines every option of the host on `app`, writing into `options`.
void AddHostOptions(CLI::App& app, HostOptions& options);

// Parses the arguments (argv[0] excluded). Returns -1 to go on, or the status to exit with:
// 0 after --help or --version (printed to `out`), 2 after a bad command line (the reason and a
// hint to `err`).
int ParseHostCommandLine(const std::vector<std::string>& args, HostOptions& options, std::ostream& out,
                         std::ostream& err);

} // namespace game
