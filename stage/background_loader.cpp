/*
 * Runs posted jobs one at a time on a single worker thread and lets other threads poll or wait for
 * an operation's end. Post() queues under the lock and wakes the worker, which takes the top job
 * and runs it unlocked. A LoadOperation signals its own end through Complete(); the loader knows
 * nothing of operations, only of functions.
 */
#include "stage/background_loader.h"

#include <queue>
#include <thread>
#include <vector>

namespace stage {

const char* ToString(LoadPriority priority)
{
    switch (priority) {
    case LoadPriority::Low: return "Low";
    case LoadPriority::BelowNormal: return "BelowNormal";
    case LoadPriority::Normal: return "Normal";
    case LoadPriority::High: return "High";
    }
    return "Unknown";
}

const std::string& LoadOperation::error() const
{
    static const std::string NONE;
    // Until `done` is seen, the worker may still be writing errorText, so a shared empty string is
    // returned instead.
    return isDone() ? errorText : NONE;
}

void LoadOperation::Wait() const
{
    std::unique_lock<std::mutex> guard(waitLock);
    waitSignal.wait(guard, [this] { return done.load(std::memory_order_acquire); });
}

void LoadOperation::Complete(std::string failure)
{
    errorText = std::move(failure);
    {
        std::lock_guard<std::mutex> guard(waitLock);
        // Setting the flag under the lock closes the gap between a waiter's check and its sleep;
        // otherwise the notify could fall in that gap and Wait() would go on blocking.
        done.store(true, std::memory_order_release);
    }
    waitSignal.notify_all();
}

struct BackgroundLoader::State {
    struct Job {
        LoadPriority priority;
        std::uint64_t sequence;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const
        {
            // The queue keeps its greatest element on top, so true means `a` runs after `b`. High
            // with sequence 7 runs before Normal with sequence 5; of two Normal jobs, 5 runs
            // before 6.
            if (a.priority != b.priority)
                return a.priority < b.priority;
            return a.sequence > b.sequence;
        }
    };

    mutable std::mutex locker;
    std::condition_variable signal;
    std::priority_queue<Job, std::vector<Job>, Later> jobs; // guarded by `locker`
    std::uint64_t nextSequence = 0;                          // guarded by `locker`
    bool stopping = false;                                   // guarded by `locker`
    std::thread worker;

    void Run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(locker);
                signal.wait(guard, [this] { return stopping || !jobs.empty(); });
                // Tested before the queue is looked at, so jobs not yet started at shutdown are
                // dropped.
                if (stopping)
                    return;
                // top() returns a const reference, so the cast is what allows a move instead of a
                // copy. The ordering fields stay intact for pop(), and running after the lock is
                // released lets a job call Post() itself.
                job = std::move(const_cast<Job&>(jobs.top()).run);
                jobs.pop();
            }
            // Jobs report their own failures; one that throws anyway must not end the worker.
            try {
                job();
            } catch (...) {
            }
        }
    }
};

BackgroundLoader& BackgroundLoader::Instance()
{
    static BackgroundLoader instance;
    return instance;
}

BackgroundLoader::BackgroundLoader() : state(std::make_unique<State>())
{
    state->worker = std::thread([s = state.get()] { s->Run(); });
}

BackgroundLoader::~BackgroundLoader()
{
    {
        std::lock_guard<std::mutex> guard(state->locker);
        state->stopping = true;
    }
    state->signal.notify_all();
    // Waits for a job in progress. The worker holds a raw pointer to the state, so it must end
    // before the state is freed.
    state->worker.join();
}

void BackgroundLoader::Post(LoadPriority priority, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> guard(state->locker);
        state->jobs.push({priority, state->nextSequence++, std::move(job)});
    }
    state->signal.notify_one();
}

std::size_t BackgroundLoader::PendingCount() const
{
    std::lock_guard<std::mutex> guard(state->locker);
    return state->jobs.size();
}

} // namespace stage
