#pragma once
// The output panel's log store: entries formatted with their local time and a colour by type,
// kept in chunks of fewer than `MaxOneLogLen` characters (at most `MaxLogsCnt` chunks, the
// oldest dropped), and the first three errors kept apart in one chunk.
//
// Threads: `log` may be called from any thread (the engine's log event arrives on the logging
// thread); `locker` guards `logs`, `errlogs`, `errorTimes` and `loggerDirty`. The panel's UI
// reads a snapshot on the main thread with `TakeIfDirty`, holding the lock only to copy.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/engine_log.h"

namespace game {

enum class PanelType { LOGGER = 0, ERRLOGGER = 1, PROFILER = 2, MAX = 3 };

class PanelLog {
public:
    static constexpr std::size_t MaxOneLogLen = 5000;
    static constexpr std::size_t MaxLogsCnt = 4;

    PanelLog();

    // Formats the entry and adds it to the chunks (and to the error chunk for errors, asserts
    // and exceptions while fewer than three were kept); marks the store dirty.
    void log(std::string_view message, stage::LogType type);
    // Adds an entry already formatted.
    void Add(std::string entry, stage::LogType type);

    // "\n<size=14>[h:m:s.ms]</size>" with the numbers as plain decimals (no leading zeros),
    // then the message coloured red (error, assert, exception), yellow (warning) or white.
    static std::string Format(std::string_view message, stage::LogType type, int hour, int minute, int second,
                              int millisecond);
    // Length as the panel counts it: characters (code points of the UTF-8 text).
    static std::size_t Length(std::string_view text);

    // The chunks of a tab (LOGGER or ERRLOGGER) when there is new text since the last take,
    // clearing the mark; none otherwise.
    std::optional<std::vector<std::string>> TakeIfDirty(PanelType tab);
    // Marks the store dirty (a tab change shows the contents at once).
    void MarkDirty();
    // Copies for inspection.
    std::vector<std::string> Logs() const;
    std::string ErrorLog() const;

private:
    void PushToLog(std::string entry, std::size_t length);
    void PushToErrorLog(const std::string& entry, stage::LogType type);

    mutable std::mutex locker;
    std::vector<std::string> logs;           // guarded by locker
    std::vector<std::size_t> logLengths;     // guarded by locker: characters of each chunk
    std::vector<std::string> errlogs;        // guarded by locker
    int errorTimes = 3;                      // guarded by locker
    bool loggerDirty = false;                // guarded by locker
};

} // namespace game
