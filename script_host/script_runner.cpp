/*
 * Runs one script in a temporary engine and reduces the outcome to an exit status. It works out
 * the module folder and root module id, creates the engine, registers host functions and classes,
 * loads the root module, then steps frames until a quit, a failure or a limit. Script errors and
 * engine exceptions arrive through hooks that set a shared failure flag, which the frame loop
 * polls. Those hooks and the current-run pointer are process-wide and refer to locals of the run,
 * so runs must not overlap and the hooks are taken down before returning.
 */
#include "script_host/script_runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "resources/res_loader.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "stage/application.h"
#include "stage/behaviour.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"

namespace fs = std::filesystem;

namespace game {

namespace {

// Drives the engine instance at each fixed step, as the boot component does in the game.
class ScriptStepper : public stage::GameBehaviour {
    STAGE_OBJECT(ScriptStepper, stage::GameBehaviour)
public:
    ScriptStepper(Engine* engine, std::function<void()> then) : engine(engine), then(std::move(then)) {}
    void FixedUpdate() override
    {
        engine->Update();
        if (then)
            then();
    }

private:
    // Not owned. RunScriptFile destroys the node carrying this component before the engine, so the
    // pointer stays valid for as long as steps can happen.
    Engine* engine;
    std::function<void()> then;
};

// State the runner's global `__quit` reaches (one run at a time, main thread).
struct RunState {
    bool quit = false;
    int status = 0;
};
// Points at a local of RunScriptFile and is null between runs, which is why QuitFn tests it.
RunState* currentRun = nullptr;

int QuitFn(rix_state* ctx)
{
    if (currentRun != nullptr) {
        currentRun->quit = true;
        // A missing or non-numeric argument means status 0: `__quit()` gives 0 and `__quit(3)`
        // gives 3. The call only records the request, and the frame loop acts on it at its next
        // test.
        currentRun->status = gettop(ctx) > 0 && isnum(ctx, 0) ? reqint(ctx, 0) : 0;
    }
    stage::Application::Quit();
    return 0;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& p)
{
    std::error_code ec;
    // A missing or unopenable file gives no value, while an empty file gives an empty vector, so
    // callers can tell them apart.
    if (!fs::is_regular_file(p, ec))
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int RunScriptFile(const ScriptRunOptions& options)
{
    std::ostream& out = options.out ? *options.out : std::cout;
    std::ostream& err = options.err ? *options.err : std::cerr;

    fs::path file = fs::absolute(options.file);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        err << "script runner: no such script file: " << options.file << "\n";
        return 1;
    }
    std::string ext = file.extension().string();
    // The extension is kept without its dot ("js" for main.js), because the dot is added back
    // wherever a module path is built.
    if (!ext.empty())
        ext.erase(0, 1);
    fs::path dir = options.scriptDir.empty() ? file.parent_path() : fs::absolute(options.scriptDir);
    if (options.scriptDir.empty()) {
        // For /a/b/main.js this tries /a/b/rix/inner.js, then /a/rix/inner.js, then /rix/inner.js.
        // If none exists, the script's own folder stays and the bootstrap check further down
        // reports the error.
        for (fs::path up = dir; !up.empty(); up = up.parent_path()) {
            if (fs::is_regular_file(up / ("rix/inner." + ext), ec)) {
                dir = up;
                break;
            }
            // The parent of a filesystem root is the root itself, so without this test the loop
            // would not end.
            if (up == up.parent_path())
                break;
        }
    }
    // Both paths are brought to the same form, since the relative path below is computed on text
    // alone and links or ".." parts would mislead it.
    dir = fs::weakly_canonical(dir);
    file = fs::weakly_canonical(file);

    // The root module's id: its path below the module folder, or (outside it) its name, served
    // from the file itself.
    fs::path rel = file.lexically_relative(dir);
    // With module folder /s, the file /s/ui/main.js is inside and gets the id "ui/main", while
    // /t/x.js gives "../t/x.js", is outside and gets the id "x".
    bool inside = !rel.empty() && *rel.begin() != "..";
    std::string rootId = (inside ? rel.parent_path() / file.stem() : file.stem()).generic_string();
    const std::string workSpace = options.workSpace;
    const std::string rootPath = workSpace + rootId + "." + ext;

    bool failed = false;
    auto reportError = [&](const std::string& message) {
        failed = true;
        err << message << "\n";
    };

    RunState run;
    currentRun = &run;
    auto savedLogError = BugReport::logError;
    BugReport::happened = false;
    BugReport::logError = reportError;
    int logHandler = stage::EngineLog::AddLogHandler(
        [&](const std::string& message, const std::string& stackTrace, stage::LogType type) {
            // Errors and failed asserts go to the error stream without failing the run, so a
            // script may call console.error and still end with status 0.
            bool isError = type == stage::LogType::Error || type == stage::LogType::Exception ||
                           type == stage::LogType::Assert;
            std::ostream& o = isError ? err : out;
            // An exception the engine caught in a hook (a destroy callback inside a host call,
            // say) is an error of the run like a script error.
            if (type == stage::LogType::Exception)
                failed = true;
            o << message << "\n";
            if (isError && !stackTrace.empty())
                o << stackTrace << "\n";
        });

    int status = 0;
    {
        // The inner scope ends the engine's life while the log handler and error hook are still in
        // place, so messages from its teardown are still delivered.
        Engine engine;
        auto readScript = [=](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            // Tested first, so a script outside the module folder wins over a module of the same
            // name inside it.
            if (path == rootPath && !inside)
                return ReadFile(file);
            // A prefix test: "tsbytes/ui/main.js" becomes ui/main.js below the module folder.
            if (path.rfind(workSpace, 0) == 0)
                return ReadFile(dir / path.substr(workSpace.size()));
            return std::nullopt; // nothing outside the module folder
        };
        if (!ReadFile(dir / ("rix/inner." + ext))) {
            reportError("script runner: the bootstrap chunk rix/inner." + ext + " is missing in " + dir.string());
            status = 1;
        } else if (!engine.Create(workSpace, ext, readScript, reportError)) {
            status = 1;
        } else {
            rix_state* ctx = engine.ctx;
            if (options.callLimitSeconds > 0)
                rix_setbudget(ctx, options.callLimitSeconds);
            reg_start(ctx);
            reg_function(ctx, "__quit", QuitFn, RIX_VARARGS);
            reg_end(ctx);
            // Classes are registered before the root module loads, so its top-level code can
            // already use them.
            if (options.registerClasses)
                options.registerClasses(ctx);

            stage::Ref<stage::Scenode> node = stage::Scenode::Create("ScriptRunner");
            if (options.resourceManager)
                node->AddComponent<ResLoader>();
            node->AddComponent<ScriptStepper>(&engine, options.fixedStep);
            if (options.virtualTime)
                stage::Player::UseVirtualClock();

            if (!engine.LoadFile(rootId))
                failed = true;
            // Timing starts after the root module has run, so its loading counts toward neither
            // limit. If it already asked to quit, no frame runs at all.
            auto start = std::chrono::steady_clock::now();
            double elapsed = 0;
            bool timedOut = false;
            bool wallOut = false;
            while (!failed && !run.quit && !stage::Application::isQuitRequested()) {
                // In virtual time, 30 s at 1/60 s per frame comes to about 1800 frames, however
                // long they really take.
                if (elapsed >= options.timeLimitSeconds) {
                    timedOut = true;
                    break;
                }
                // Needed beside the limit above because virtual time ignores slow frames. It is
                // checked only between frames, so a single long script call is left to the call
                // budget.
                if (options.wallLimitSeconds > 0 &&
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                        options.wallLimitSeconds) {
                    wallOut = true;
                    break;
                }
                if (options.virtualTime) {
                    stage::Player::Frame(options.frameSeconds);
                    elapsed += options.frameSeconds;
                } else {
                    stage::Player::RunFrame();
                    // The sleep comes on top of the frame's own work, so a real-time frame lasts
                    // at least frameSeconds.
                    std::this_thread::sleep_for(std::chrono::duration<double>(options.frameSeconds));
                    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                }
                if (options.afterFrame && !options.afterFrame())
                    break;
            }
            status = run.status;
            // Failure outranks the script's choice only when that was 0: an error after
            // `__quit(3)` still returns 3, otherwise 1.
            if (failed)
                status = status != 0 ? status : 1;
            else if (timedOut) {
                err << "script runner: time limit of " << options.timeLimitSeconds << " s reached\n";
                status = SCRIPT_RUN_TIMEOUT;
            } else if (wallOut) {
                err << "script runner: wall-clock limit of " << options.wallLimitSeconds << " s reached\n";
                status = SCRIPT_RUN_TIMEOUT;
            }
            stage::DestroyImmediate(node.Get());
            if (options.resourceManager)
                ResLoader::ResetState(); // drops what the run loaded before the engine goes
        }
        // Reached on the failed start paths too, so OnDestroy has to cope with an engine whose
        // Create failed or was not called.
        engine.OnDestroy();
    }

    stage::EngineLog::RemoveLogHandler(logHandler);
    BugReport::logError = savedLogError;
    currentRun = nullptr;
    return status;
}

} // namespace game
