/*
 * Sends each line to the engine's log where one is compiled in, then to the sink if one is set.
 * The three level functions share one path, and one mutex covers both replacing the sink and
 * calling it, so a sink must not log or call SetSink itself.
 */
#include "resources/res_log.h"

#include <mutex>

#ifdef QUVANE_RESOURCES_NO_ENGINE
#include <cstdio>
#else
#include "diagnostics/log.h"
#endif

namespace game::res_log {
namespace {

std::mutex& SinkLock()
{
    static std::mutex m;
    return m;
}

std::function<void(Level, const std::string&)>& Sink()  // guarded by SinkLock()
{
    static std::function<void(Level, const std::string&)> sink;
    return sink;
}

void Emit(Level level, const std::string& message)
{
#ifdef QUVANE_RESOURCES_NO_ENGINE
    // Builds without the engine (the fuzz targets) print nothing: a fuzzer logs millions of lines.
#else
    switch (level) {
    case Level::Info: Log::log(message); break;
    case Level::Warning: Log::logWarning(message); break;
    case Level::Error: Log::logError(message); break;
    }
#endif
    // Held through the call, so once SetSink returns no thread is still running the old sink.
    std::lock_guard lock(SinkLock());
    if (Sink())
        Sink()(level, message);
}

} // namespace

void Warning(const std::string& message) { Emit(Level::Warning, message); }
void Error(const std::string& message) { Emit(Level::Error, message); }
void Info(const std::string& message) { Emit(Level::Info, message); }

void SetSink(std::function<void(Level, const std::string&)> sink)
{
    std::lock_guard lock(SinkLock());
    Sink() = std::move(sink);
}

} // namespace game::res_log
