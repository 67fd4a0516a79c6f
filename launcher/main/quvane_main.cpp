// The host executable. Without --script it runs the main job (launcher/main_job.h): it boots the
// game through the logo scene and the boot chain, by default the sample game served from the
// embedded development server with fresh data and package folders, in a window where a display
// exists.
//
//   quvane [--remote-res-url URL] [--data DIR] [--package DIR] [--sample DIR] [--platform NAME]
//          [--seconds S] [--frames N] [--virtual] [--fps N] [--headless]
//   quvane --script FILE [--seconds S] [--real-time] [--fps N] [--script-dir DIR]
//
// With --script the host runs one script file (source or compiled dump) as the root module of a
// fresh engine instance with every class registered, without the boot chain, until the script
// quits or the time limit passes (default 30 s, virtual time unless --real-time), and exits with
// the status the script chose (1 on an uncaught script error, 124 on the time limit).
//
// Frames (both modes): --save-frames DIR writes the drawn frames as PNG files into DIR, every
// --every N frames and/or at --at-frames 1,30,60; --window shows the frames in a window.
// Bad option values are errors (status 2).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/config.h"
#include "launcher/main_job.h"
#include "launcher/root.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/render/frame_output.h"

namespace {

struct Options {
    double seconds = -1; // unset: the main job's budget, 30 s for a script
    bool realTime = false;
    int fps = 60;
    std::string script;
    std::string scriptDir;
    game::MainJobOptions job;
};

void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: quvane [options]               boot the game (default: the sample game, served locally)\n"
                 "       quvane --script FILE [options] run one script file without the boot chain\n"
                 "\n"
                 "boot options:\n"
                 "  --remote-res-url URL  resource server base URL (default: the embedded server with the\n"
                 "                        packed sample; also QUVANE_REMOTE_RES_URL)\n"
                 "  --data DIR            writable data folder (default: a fresh temporary folder)\n"
                 "  --package DIR         application package folder (default: a fresh copy of the sample's)\n"
                 "  --sample DIR          packed sample folder holding server/ and package/\n"
                 "  --platform NAME       player to act as: linux, windows, mac, android, ios (default linux)\n"
                 "  --frames N            stop after N frames\n"
                 "  --seconds S           stop after S seconds (default 10 when --frames is not given)\n"
                 "  --virtual             virtual time, as fast as possible\n"
                 "  --headless            no window even where a display exists\n"
                 "script options:\n"
                 "  --script FILE         the script to run; --script-dir DIR its module folder\n"
                 "  --seconds S           time limit (default 30); --real-time paces by the clock\n"
                 "both:\n"
                 "  --fps N               frames per second (default 60)\n"
                 "  --save-frames DIR     write frames as PNG files into DIR\n"
                 "  --every N             save every N-th frame; --at-frames N,N,...  save these frames\n"
                 "  --window              show the frames in a window\n"
                 "  --help                this text\n");
}

bool ParseNumber(const char* name, const char* text, double& out, double min)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || v < min) {
        std::fprintf(stderr, "quvane: %s takes a number >= %g, not \"%s\"\n", name, min, text);
        return false;
    }
    out = v;
    return true;
}

bool ParseInt(const char* name, const char* text, int& out, long min)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < min || v > 1000000000L) {
        std::fprintf(stderr, "quvane: %s takes a whole number >= %ld, not \"%s\"\n", name, min, text);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool ParseArgs(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quvane: %s needs a value\n", arg.c_str());
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (arg == "--virtual") {
            options.job.virtualTime = true;
        } else if (arg == "--real-time") {
            options.realTime = true;
        } else if (arg == "--window") {
            options.job.output.window = true;
        } else if (arg == "--headless") {
            options.job.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (arg == "--save-frames" || arg == "--every" || arg == "--at-frames" || arg == "--seconds" ||
                   arg == "--fps" || arg == "--frames" || arg == "--remote-res-url" || arg == "--data" ||
                   arg == "--package" || arg == "--sample" || arg == "--platform" || arg == "--script" ||
                   arg == "--script-dir") {
            if ((v = value()) == nullptr)
                return false;
            bool ok = true;
            if (arg == "--save-frames")
                options.job.output.folder = v;
            else if (arg == "--every")
                ok = ParseInt("--every", v, options.job.output.every, 1);
            else if (arg == "--at-frames") {
                ok = options.job.output.ParseFrameList(v);
                if (!ok)
                    std::fprintf(stderr, "quvane: --at-frames takes frame numbers separated by commas\n");
            } else if (arg == "--seconds")
                ok = ParseNumber("--seconds", v, options.seconds, 0);
            else if (arg == "--fps")
                ok = ParseInt("--fps", v, options.fps, 1);
            else if (arg == "--frames")
                ok = ParseInt("--frames", v, options.job.frames, 0);
            else if (arg == "--remote-res-url") {
                const std::string url = v;
                ok = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
                if (ok)
                    options.job.remoteResUrl = url;
                else
                    std::fprintf(stderr, "quvane: --remote-res-url takes an http:// or https:// URL, not \"%s\"\n", v);
            } else if (arg == "--data")
                options.job.dataDir = v;
            else if (arg == "--package")
                options.job.packageDir = v;
            else if (arg == "--sample")
                options.job.sampleDir = v;
            else if (arg == "--platform") {
                ok = game::ParsePlatform(v, options.job.platform);
                if (!ok)
                    std::fprintf(stderr, "quvane: --platform takes linux, windows, mac, android or ios, not \"%s\"\n", v);
            } else if (arg == "--script")
                options.script = v;
            else
                options.scriptDir = v;
            if (!ok)
                return false;
        } else {
            std::fprintf(stderr, "quvane: unknown argument %s\n", arg.c_str());
            Usage(stderr);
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
    if (options.job.output.wantsFrames()) {
        std::string error;
        if (!output.Start(options.job.output, error)) {
            std::fprintf(stderr, "quvane: %s\n", error.c_str());
            return 2;
        }
        run.afterFrame = [&output] { return output.AfterFrame(); };
    }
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
    if (!options.script.empty())
        return RunScript(options);
    if (options.job.remoteResUrl.empty() && std::getenv("QUVANE_REMOTE_RES_URL") != nullptr)
        options.job.remoteResUrl = game::Config::remoteResUrl;
    options.job.seconds = options.seconds;
    options.job.fps = options.fps;
    return game::RunMainJob(options.job);
}
