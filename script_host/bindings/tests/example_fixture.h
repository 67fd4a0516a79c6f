#pragma once
// What the tests that run the sample game's TypeScript share: a scratch folder, the pinned
// compiler, one example compiled by tsc into a single script and run through the script runner
// (every class registered, the timers driven, frames saved, optional scripted input), and pixels
// read back from the saved PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/root.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/input.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/render/png_output.h"
#include "stage/ui/graphic_raycaster.h"

namespace example_test {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return QUVANE_SOURCE_DIR; }

// A fresh folder under the system's temporary folder, removed with what it holds at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::random_device rd;
        dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return dir; }

private:
    fs::path dir;
};

// The pinned TypeScript compiler is installed (tools/setup/setup.sh puts it there).
inline ::testing::AssertionResult HasTypeScript()
{
    if (fs::exists(SourceDir() / "game/node_modules/.bin/tsc"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the TypeScript compiler is missing: run tools/setup/setup.sh";
}

// Compiles one example (its tsconfig in game/scripts/examples) into the single script `js`.
inline ::testing::AssertionResult CompileExample(const std::string& tsconfig, const fs::path& js)
{
    if (auto has = HasTypeScript(); !has)
        return has;
    const fs::path log = js.parent_path() / (js.stem().string() + "_tsc.log");
    const std::string cmd = "\"" + (SourceDir() / "game/node_modules/.bin/tsc").string() + "\" -p \"" +
                            (SourceDir() / "game/scripts/examples" / tsconfig).string() + "\" --outFile \"" +
                            js.string() + "\" > \"" + log.string() + "\" 2>&1";
    if (std::system(cmd.c_str()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << tsconfig << " does not compile (see " << log << ")";
}

struct ExampleRun {
    int status = -1;      // the runner's exit status
    std::string log;      // what the script printed
    int savedFrames = 0;
};

// Runs `js` as the root module of a fresh engine, saving the frames `at` into `frames`, until the
// script quits or `timeLimit` seconds of virtual time pass; `input` replaces live input.
inline ExampleRun RunExample(const fs::path& js, const fs::path& frames, std::set<int> at, double timeLimit,
                             std::shared_ptr<stage::InputBackend> input = nullptr)
{
    ExampleRun result;
    if (input) {
        stage::Input::SetBackend(input);
        stage::GraphicRaycaster::RegisterWithEventSystem();
    }
    stage::FrameOutputOptions options;
    options.folder = frames.string();
    options.frames = std::move(at);
    stage::FrameOutput output;
    std::string error;
    if (!output.Start(options, error)) {
        result.log = error;
        return result;
    }
    std::ostringstream log;
    game::ScriptRunOptions run;
    run.file = js.string();
    run.scriptDir = (SourceDir() / "game/scripts").string();
    run.registerClasses = [](rix_state* ctx) { game::RixRegister::Register(ctx); };
    run.fixedStep = [] { game::root::timerContainer.Update(); };
    run.afterFrame = [&output] { return output.AfterFrame(); };
    run.timeLimitSeconds = timeLimit;
    run.out = &log;
    run.err = &log;
    result.status = game::RunScriptFile(run);
    game::root::timerContainer.Clear();
    output.Stop();
    result.log = log.str();
    result.savedFrames = output.savedCount();
    stage::Input::SetBackend(nullptr);
    stage::Player::Reset();
    return result;
}

// The RGBA of pixel (x, yUp) of a PNG file, y counted up from the bottom edge as screen points
// are; all zero (with a test failure) when the file cannot be read. `width`, when given, gets the
// picture's width.
inline std::array<std::uint8_t, 4> Pixel(const fs::path& png, int x, int yUp, int* width = nullptr)
{
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;
    if (!stage::ReadPng(png.string(), w, h, rgba, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    if (width)
        *width = w;
    const int y = h - 1 - yUp;
    if (x < 0 || y < 0 || x >= w || y >= h) {
        ADD_FAILURE() << "pixel " << x << ", " << yUp << " lies outside the " << w << " x " << h << " picture " << png;
        return {};
    }
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

} // namespace example_test
