#pragma once
// The one script engine instance of a run: the library context, the module protocol behind the
// scripts' `require`, and the unreference queue through which other threads give back script
// references (they are freed on the main thread at the next fixed step).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rix/rix.h"
#include "script_host/common_args.h"
#include "util/safe_queue.h"

namespace game {

// The signature of every host function handed to the library.
using cs_function = rix_cfunction;

class Engine {
public:
    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current instance: set as the last step of a successful Create.
    static Engine* engine;

    // The library context; zero before Create and after Release. Atomic because host callbacks
    // let go of their references on any thread and check it first; the context itself is used
    // on the main thread only.
    std::atomic<rix_state*> ctx{nullptr};
    std::shared_ptr<CommonArgs> args;
    // Made once with the instance (other threads may enqueue at any time); Create empties it.
    const std::unique_ptr<SafeQueue<std::int32_t>> unRefQueue = std::make_unique<SafeQueue<std::int32_t>>();
    // The binding finalizer, passed to every class registration.
    cs_function bindingFinalizer = nullptr;
    // Wall-clock seconds one call from the host into scripts may run before the watchdog
    // interrupts it (see rix_setbudget); generous, for a stuck script and not a slow one.
    static constexpr double DEFAULT_CALL_BUDGET_SECONDS = 10.0;

    bool Create(const std::string& workSpace, const std::string& ext, deleg_readscript readScript,
                deleg_bug_report bugReport);

    // Runs the module `filename` through the scripts' own `require`.
    bool LoadFile(const std::string& filename);
    // Reads `filename` + "." + ext from the workspace and runs it as one chunk.
    bool EvalFile(const std::string& filename);
    bool EvalFile_src(const std::string& path, const std::vector<std::uint8_t>& src);
    bool EvalFile_byteCode(const std::vector<std::uint8_t>& src);

    // Each fixed step: frees queued references, then paces the collector.
    void Update();
    // Queues a reference for release; safe from any thread.
    void unRef(std::int32_t r);
    void checkUnRef();

    // Drops queued references, clears the binding tables, releases the context.
    void OnDestroy();
    void Release();
};

} // namespace game
