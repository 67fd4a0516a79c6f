#pragma once
// The engine's log: information, warning, error and exception messages, and an event that hands
// every message to subscribers.
//
// Any thread may log. Subscribers are called on the logging thread, outside any lock, in
// subscription order; a subscriber that logs from inside its handler does not reach the
// subscribers again (the nested message is only printed), which keeps logging loops finite.
// Subscribing and unsubscribing are thread-safe; a handler removed while another thread is
// delivering a message may still receive that one message.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace stage {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class EngineLog {
public:
    using Handler =
        std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssert(std::string_view message);
    // The exception's what() as the message.
    static void LogException(const std::exception& error);
    static void LogException(std::string_view message, std::string_view stackTrace = {});
    // A message of any type.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Subscribes to every message; returns an id for removal.
    static int AddLogHandler(Handler handler);
    static void RemoveLogHandler(int id);
    static void RemoveAllLogHandlers();

    // Whether messages are also printed to stderr (on by default).
    static void SetPrintToStderr(bool print);
    static bool printToStderr();
};

} // namespace stage
