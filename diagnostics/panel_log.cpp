/*
 * Turns messages into coloured, time-stamped entries and keeps them for a reader that polls. An
 * entry goes from log through Format to Add, which under one lock offers it to the error chunk,
 * appends it to the rolling chunks and raises the dirty flag. TakeIfDirty lowers the flag and
 * returns copies, so the reader can use them after the lock is released.
 */
#include "diagnostics/panel_log.h"

#include <chrono>
#include <ctime>

namespace game {

// Both lists start with one empty chunk, because back() and front() are called on them without an
// emptiness check.
PanelLog::PanelLog()
{
    logs.emplace_back();
    logLengths.push_back(0);
    errlogs.emplace_back();
}

std::size_t PanelLog::Length(std::string_view text)
{
    std::size_t n = 0;
    // Skips bytes of the form 10xxxxxx, which continue a UTF-8 character: "é" is C3 A9 and counts
    // as 1.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string PanelLog::Format(std::string_view message, stage::LogType type, int hour, int minute, int second,
                             int millisecond)
{
    std::string out;
    out.reserve(message.size() + 64);
    out += "\n<size=14>[";
    out += std::to_string(hour);
    out += ':';
    out += std::to_string(minute);
    out += ':';
    out += std::to_string(second);
    out += '.';
    out += std::to_string(millisecond);
    out += "]</size>";
    switch (type) {
    case stage::LogType::Error:
    case stage::LogType::Assert:
    case stage::LogType::Exception: out += "<color=red>"; break;
    case stage::LogType::Warning: out += "<color=yellow>"; break;
    default: out += "<color=white>"; break;
    }
    out += message;
    out += "</color>";
    return out;
}

void PanelLog::log(std::string_view message, stage::LogType type)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    Add(Format(message, type, local.tm_hour, local.tm_min, local.tm_sec, ms), type);
}

void PanelLog::Add(std::string entry, stage::LogType type)
{
    const std::size_t length = Length(entry);  // counted outside the lock
    std::lock_guard lock(locker);
    // The error chunk comes first, since PushToLog moves the entry away.
    PushToErrorLog(entry, type);
    PushToLog(std::move(entry), length);
    loggerDirty = true;
}

void PanelLog::PushToLog(std::string entry, std::size_t length)
{
    // At 4990 characters an entry of 9 still fits (4999), while one of 10 opens a new chunk.
    // Entries are not split.
    if (logLengths.back() + length < MaxOneLogLen) {
        logs.back() += entry;
        logLengths.back() += length;
        return;
    }
    if (logs.size() >= MaxLogsCnt) {
        logs.erase(logs.begin());
        logLengths.erase(logLengths.begin());
    }
    logs.push_back(std::move(entry));
    logLengths.push_back(length);
}

void PanelLog::PushToErrorLog(const std::string& entry, stage::LogType type)
{
    if (type != stage::LogType::Error && type != stage::LogType::Assert && type != stage::LogType::Exception)
        return;
    // Three errors take the counter from 3 to 0; a fourth makes it -1 and the reset below restores
    // 0.
    if (errorTimes-- > 0)
        errlogs.back() += entry;
    if (errorTimes < 0)
        errorTimes = 0;  // stays at zero however many errors follow
}

std::optional<std::vector<std::string>> PanelLog::TakeIfDirty(PanelType tab)
{
    std::lock_guard lock(locker);
    // One flag serves both tabs: a take for one leaves nothing new for the other until the next
    // entry or MarkDirty.
    if (!loggerDirty)
        return std::nullopt;
    loggerDirty = false;
    return tab == PanelType::ERRLOGGER ? errlogs : logs;
}

void PanelLog::MarkDirty()
{
    std::lock_guard lock(locker);
    loggerDirty = true;
}

std::vector<std::string> PanelLog::Logs() const
{
    std::lock_guard lock(locker);
    return logs;
}

std::string PanelLog::ErrorLog() const
{
    std::lock_guard lock(locker);
    return errlogs.front();
}

} // namespace game
