/*
 * Turns the command line into a HostOptions. AddHostOptions binds options to fields, so CLI11
 * writes a parsed value straight into the struct and a field whose option is absent keeps its
 * default; negative defaults such as that of seconds thereby mean "not given". Validators reject
 * bad values during parsing, and needs/excludes tie an option to script mode or boot mode.
 * ParseHostCommandLine builds the app, fills it and leaves parsing, printing and the status to
 * util::ParseCommandLine.
 */
#include "launcher/host_options.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "util/command_line.h"
#include "util/version.h"

namespace game {

namespace {

// A finite number of seconds, 0 or more.
std::string CheckSeconds(const std::string& text)
{
    // Follows the CLI11 validator convention: an empty result accepts the value, other text is the
    // error shown.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "1.5s" leaves end at "s" and is refused. "inf" and "1e400"
    // do parse, but to infinity, so the finite check refuses them.
    if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(v))
        return "\"" + text + "\" is not a number of seconds";
    // Refusing negatives also keeps a user from typing the -1 that stands for an unset --seconds.
    if (v < 0)
        return "the number of seconds must be 0 or more, not " + text;
    return "";
}

} // namespace

// The options keep references into o, so it must outlive every parse made with app.
void AddHostOptions(CLI::App& app, HostOptions& o)
{
    app.description("The game host. Without --script it boots the game through the logo scene and the boot chain: "
                    "by default the packed sample game, served from the embedded development server on loopback, "
                    "with fresh data and package folders, in a window where a display exists. Exit status 0, 2 for "
                    "a bad command line or set-up, 3 when the player declined a retry question. With --script it "
                    "runs one script file as the root module of a fresh engine instance instead of the boot chain.");
    app.set_version_flag("--version", std::string("quvane ") + util::QUVANE_VERSION_TEXT, "Print the version and exit");

    app.add_option("--seconds", o.seconds,
                   "How long to run, in seconds of (virtual or real) time (default: until the window is closed, "
                   "10 headless, unless --frames; 30 with --script)")
        ->check(CLI::Validator(CheckSeconds, "SECONDS"));
    // The lower bound matters because a frame's length is computed as 1 / fps; 60 gives about
    // 0.0167 s.
    app.add_option("--fps", o.fps, "Frames per second (default 60)")->check(CLI::Range(1, 1000));
    app.add_option("--remote-res-url", o.remoteResUrl,
                   "Base URL of the resource server, http:// or https:// (default: $QUVANE_REMOTE_RES_URL; without "
                   "either the boot serves the packed sample itself)")
        ->check(CLI::Validator(
            [](const std::string& url) {
                return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0
                           ? std::string()
                           : "\"" + url + "\" is not an http:// or https:// URL";
            },
            "URL"));
    app.add_option("--data", o.dataDir, "The writable data folder (bundle cache, version table; default for the "
                                        "boot: a fresh temporary folder)");
    app.add_option("--package", o.packageDir, "The package folder (the built-in content shipped with the host; "
                                              "default for the boot: a fresh copy of the sample's)");

    // The returned pointer is kept because the mode-bound options below name it in needs or
    // excludes; it therefore has to be defined before them.
    CLI::Option* script = app.add_option("--script", o.script,
                                         "Run this script file (source text or compiled dump) until it quits or the "
                                         "time limit passes; exit with its status (1 on a script error, 124 on the "
                                         "time limit)");
    // Giving both options is a parse error, not a silent choice of one.
    app.add_flag("--virtual", o.virtualTime, "Host mode: run virtual time as fast as possible")->excludes(script);
    app.add_flag("--real-time", o.realTime, "Script mode: pace frames by the clock instead of virtual time")
        ->needs(script);
    app.add_option("--script-dir", o.scriptDir,
                   "Script mode: the folder holding the modules (default: the nearest folder upwards from the "
                   "script that holds rix/inner)")
        ->needs(script);
    app.add_option("--call-seconds", o.callSeconds,
                   "Script mode: wall-clock seconds one script call may run before the watchdog interrupts it "
                   "with a script error (default 10)")
        ->check(CLI::Validator(CheckSeconds, "SECONDS"))
        ->needs(script);
    app.add_option("--wall-seconds", o.wallSeconds,
                   "Script mode: wall-clock seconds the whole run may take (default 300; status 124 when reached)")
        ->check(CLI::Validator(CheckSeconds, "SECONDS"))
        ->needs(script);

    // Not bound to --script, so it works in both modes; a missing file is already refused while
    // parsing.
    app.add_option("--input", o.inputScript,
                   "Replay this input script (touches, mouse moves and buttons, keys by frame number) instead of "
                   "live input")
        ->check(CLI::ExistingFile);
    app.add_option("--sample", o.sampleDir,
                   "Boot mode: the packed sample folder holding server/ and package/ (default: the build's "
                   "sample_content, packed first when missing)")
        ->excludes(script);
    // These names must match the table in ParsePlatform: the caller ignores that function's result
    // and relies on this check.
    app.add_option("--platform", o.platform, "Boot mode: the player to act as")
        ->check(CLI::IsMember({"linux", "windows", "mac", "android", "ios"}))
        ->excludes(script);
    // 0 is allowed and ends the run before its first frame; the unset value -1 cannot be entered.
    app.add_option("--frames", o.frameCount, "Boot mode: stop after this many frames")
        ->check(CLI::Range(0, 100000000))
        ->excludes(script);
    app.add_flag("--headless", o.headless, "Boot mode: no window even where a display exists")->excludes(script);

    // The frame output options carry no needs or excludes, since both modes can draw frames.
    app.add_option("--save-frames", o.frames.folder, "Write the drawn frames as PNG files into this folder");
    app.add_option("--every", o.frames.every, "With --save-frames: save every N-th frame")->check(CLI::Range(1, 1000000));
    app.add_option_function<std::string>(
           "--at-frames",
           [&o](const std::string& list) {
               // Throwing is how an option callback reports a bad value to CLI11, so a malformed
               // list ends as a command line error like a failed validator.
               if (!o.frames.ParseFrameList(list))
                   throw CLI::ValidationError("--at-frames", "takes frame numbers separated by commas, not \"" + list + "\"");
           },
           "With --save-frames: save these frames (numbers separated by commas, e.g. 1,30,60)")
        ->type_name("N,N,...");
    app.add_flag("--window", o.frames.window, "Show the frames in a window where a display exists (closing it stops the run)");
    app.add_flag("--ui-lines", o.uiLines, "Outline every UI graphic that takes pointer hits in yellow, in every frame drawn");
}

int ParseHostCommandLine(const std::vector<std::string>& args, HostOptions& options, std::ostream& out,
                         std::ostream& err)
{
    // A new app for each call, so no parse state carries over from an earlier one.
    CLI::App app{"", "quvane"};
    AddHostOptions(app, options);
    return util::ParseCommandLine(app, args, out, err);
}

} // namespace game
