/*
 * Prints log messages to stderr and hands them to subscribed handlers. The short logging methods
 * all end in Write, which prints under one mutex, then copies the pointer to the handler list
 * under a second one and calls the handlers with neither held. Adding or removing a handler builds
 * a new list and swaps that pointer, so a delivery already under way keeps walking the list it
 * started with.
 */
#include "stage/engine_log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace stage {

namespace {

using HandlerList = std::vector<std::pair<int, EngineLog::Handler>>;

struct LogState {
    std::mutex locker;
    // The list behind the pointer is replaced, not edited, which is what lets Write read it after
    // letting go of the lock.
    std::shared_ptr<const HandlerList> handlers = std::make_shared<HandlerList>(); // guarded by `locker`
    int nextId = 1;                                                                  // guarded by `locker`
    std::atomic<bool> print{true};
    std::mutex printLocker; // keeps printed lines whole
};

LogState& State()
{
    static LogState* state = new LogState(); // usable during static teardown
    return *state;
}

// Depth of delivery on this thread: a handler that logs does not reach the handlers again.
thread_local int deliveryDepth = 0;

const char* Label(LogType type)
{
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Log";
}

} // namespace

void EngineLog::Write(LogType type, std::string_view message, std::string_view stackTrace)
{
    LogState& s = State();
    if (s.print.load(std::memory_order_relaxed)) {
        std::lock_guard lock(s.printLocker);
        // A string_view need not end in a null, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", Label(type), static_cast<int>(message.size()),
                     message.data());
        if (!stackTrace.empty())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
    }
    if (deliveryDepth > 0)
        return;
    std::shared_ptr<const HandlerList> handlers;
    {
        std::lock_guard lock(s.locker);
        handlers = s.handlers;
    }
    if (handlers->empty())
        return;
    // Handlers take std::string references; the copies are made once for all of them, and only
    // when somebody is subscribed.
    std::string text(message), trace(stackTrace);
    ++deliveryDepth;
    for (const auto& h : *handlers) {
        try {
            h.second(text, trace, type);
        } catch (...) {
            // A failing subscriber must not break logging for the others.
        }
    }
    // The catch above swallows whatever a handler throws, so this line is reached and the thread
    // does not stay marked as delivering.
    --deliveryDepth;
}

void EngineLog::Log(std::string_view message)
{
    Write(LogType::Log, message);
}

void EngineLog::LogWarning(std::string_view message)
{
    Write(LogType::Warning, message);
}

void EngineLog::LogError(std::string_view message)
{
    Write(LogType::Error, message);
}

void EngineLog::LogAssert(std::string_view message)
{
    Write(LogType::Assert, message);
}

void EngineLog::LogException(const std::exception& error)
{
    Write(LogType::Exception, error.what());
}

void EngineLog::LogException(std::string_view message, std::string_view stackTrace)
{
    Write(LogType::Exception, message, stackTrace);
}

int EngineLog::AddLogHandler(Handler handler)
{
    LogState& s = State();
    std::lock_guard lock(s.locker);
    // Copied under the lock, so two threads subscribing at once cannot lose one another's entry.
    auto next = std::make_shared<HandlerList>(*s.handlers);
    int id = s.nextId++;
    next->emplace_back(id, std::move(handler));
    s.handlers = std::move(next);
    return id;
}

void EngineLog::RemoveLogHandler(int id)
{
    LogState& s = State();
    std::lock_guard lock(s.locker);
    auto next = std::make_shared<HandlerList>(*s.handlers);
    // An id that is not in the list matches nothing and leaves an equal copy.
    std::erase_if(*next, [id](const auto& h) { return h.first == id; });
    s.handlers = std::move(next);
}

void EngineLog::RemoveAllLogHandlers()
{
    LogState& s = State();
    std::lock_guard lock(s.locker);
    // nextId keeps counting, so an old id does not come to name a later handler.
    s.handlers = std::make_shared<HandlerList>();
}

void EngineLog::SetPrintToStderr(bool print)
{
    State().print.store(print, std::memory_order_relaxed);
}

bool EngineLog::printToStderr()
{
    return State().print.load(std::memory_order_relaxed);
}

} // namespace stage
