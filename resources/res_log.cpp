#include "resources/res_log.h"

#include <cstdio>
#include <mutex>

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
    static const char* prefix[] = {"", "[warning] ", "[error] "};
    std::fprintf(stderr, "%s%s\n", prefix[static_cast<int>(level)], message.c_str());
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
