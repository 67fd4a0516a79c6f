#pragma once
// Background loading: the priority of work done off the main thread, the operation base that the
// main thread polls, and the worker that runs file reads and bundle decoding.
//
// The worker is one thread. Jobs run highest priority first and, within a priority, in the order
// they were posted. A job never runs on the main thread, so decoding a large bundle costs the
// frame loop nothing; the main thread sees the result by polling `isDone()`.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "stage/object.h"
#include "stage/routine.h"

namespace stage {

// The engine's background-load priority. Higher values run first.
enum class LoadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 3 };

const char* ToString(LoadPriority priority);

// An operation that runs in the background and is polled from the main thread (or awaited by a
// routine: `co_await request;`). The worker writes the results, then publishes `done` with
// release order; readers check `isDone()` (acquire) before they read any result.
class LoadOperation : public AsyncOp {
    STAGE_OBJECT(LoadOperation, AsyncOp)
public:
    explicit LoadOperation(LoadPriority priority) : loadPriority(priority) {}

    bool isDone() const override { return done.load(std::memory_order_acquire); }
    // 0 ... 1; 1 once done.
    float progress() const override
    {
        return isDone() ? 1.0f : progressValue.load(std::memory_order_relaxed);
    }
    LoadPriority priority() const { return loadPriority; }
    // Empty on success and while running; the failure text once done.
    const std::string& error() const;

    // Blocks the calling thread until the operation is done. For callers that must have the
    // result now (disposal of a pending open, tools); frame code polls instead.
    void Wait() const;

protected:
    void SetProgress(float value) { progressValue.store(value, std::memory_order_relaxed); }
    // Publishes the end. Results must be written before this call.
    void Complete(std::string failure = {});

private:
    LoadPriority loadPriority;
    std::string errorText; // written before `done`
    std::atomic<float> progressValue{0.0f};
    std::atomic<bool> done{false};
    mutable std::mutex waitLock;
    mutable std::condition_variable waitSignal;
};

class BackgroundLoader {
public:
    static BackgroundLoader& Instance();

    // Queues `job` to run on the worker thread.
    void Post(LoadPriority priority, std::function<void()> job);
    // Jobs queued and not yet started (for tests and statistics).
    std::size_t PendingCount() const;

    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

private:
    BackgroundLoader();
    ~BackgroundLoader();
    struct State;
    std::unique_ptr<State> state; // defined in the .cpp to keep <thread> and the queue out of here
};

} // namespace stage
