#pragma once
// The host's logging facade, used by host code and by scripts ("Game.Log").
//
// `log` and `logWarning` go to the output panel as an ordinary or a warning entry; while no
// panel is connected (or before it is built) they go to the engine's ordinary or warning log.
// `logError` writes to the engine's error log with the version prefix of `appendVerInfo`, from
// where every subscriber of the engine's log-message event (the panel among them) receives it.
//
// The resource version belongs to the resources layer, above this one: that layer registers a
// source with `SetResourceVersionSource`; until then the version reads 0. Any thread may log;
// the hooks are called on the logging thread, outside the lock that guards them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "stage/engine_log.h"
#include "stage/object.h"

namespace game {

class Log {
public:
    // The build number shown in error messages (set by scripts).
    static inline std::atomic<int> svnver{0};

    static void log(std::string_view message);
    static void logWarning(std::string_view message);
    static void logError(std::string_view message);
    // With a context object: its type and name travel as the entry's stack-trace text, the
    // message itself is the same as without one.
    static void logError(std::string_view message, const stage::Object* context);
    // "<v:{0}.{1}>{2}": the resource version, `svnver`, the message.
    static std::string appendVerInfo(std::string_view message);

    // The resource version (the current table's version); an empty function removes it.
    using VersionSource = std::function<std::int32_t()>;
    static void SetResourceVersionSource(VersionSource source);

    // Where `log` and `logWarning` go instead of the engine log: the output panel connects here
    // (message and type: Log or Warning). An empty function disconnects it.
    using PanelSink = std::function<void(const std::string& message, stage::LogType type)>;
    static void SetPanelSink(PanelSink sink);
};

} // namespace game
