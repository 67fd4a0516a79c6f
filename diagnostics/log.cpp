/*
 * Routes messages to a connected panel or to the engine log. Ordinary messages and warnings try
 * the panel hook first and fall back to the engine; errors go straight to the engine log, prefixed
 * with the resource version and build number. Both hooks can be replaced while other threads are
 * logging.
 */
#include "diagnostics/log.h"

#include "stage/asset_object.h"
#include "stage/component.h"
#include "stage/scenode.h"

#include <mutex>

namespace game {

namespace {

// Guards the two hooks; they are copied out and called after the lock is released, so a hook
// may log again.
std::mutex hookLock;
Log::VersionSource versionSource;
Log::PanelSink panelSink;

// Returns a copy, so a sink being called stays alive even if `SetPanelSink` replaces it during the
// call.
Log::PanelSink CurrentPanel()
{
    std::lock_guard lock(hookLock);
    return panelSink;
}

void ToPanelOrEngine(std::string_view message, stage::LogType type)
{
    if (Log::PanelSink panel = CurrentPanel()) {
        panel(std::string(message), type);
        return;
    }
    stage::EngineLog::Write(type, message);
}

} // namespace

void Log::log(std::string_view message)
{
    ToPanelOrEngine(message, stage::LogType::Log);
}

void Log::logWarning(std::string_view message)
{
    ToPanelOrEngine(message, stage::LogType::Warning);
}

void Log::logError(std::string_view message)
{
    stage::EngineLog::Write(stage::LogType::Error, appendVerInfo(message));
}

void Log::logError(std::string_view message, const stage::Object* context)
{
    std::string where;
    if (context != nullptr) {
        where = std::string("context: ") + context->GetType().Name();
        // Tested before the casts below, so a name is read only from an object that is not
        // destroyed.
        if (context->IsDestroyed())
            where += " (destroyed)";
        else if (context->Is<stage::Scenode>())
            where += " \"" + static_cast<const stage::Scenode*>(context)->name() + "\"";
        else if (context->Is<stage::Component>())
            where += " on \"" + static_cast<const stage::Component*>(context)->name() + "\"";
        else if (context->Is<stage::AssetObject>())
            where += " \"" + static_cast<const stage::AssetObject*>(context)->name + "\"";
    }
    stage::EngineLog::Write(stage::LogType::Error, appendVerInfo(message), where);
}

std::string Log::appendVerInfo(std::string_view message)
{
    VersionSource source;
    {
        std::lock_guard lock(hookLock);
        source = versionSource;
    }
    // With resource version 12 and `svnver` 345, "x" becomes "<v:12.345>x"; without a source it
    // becomes "<v:0.345>x".
    std::int32_t version = source ? source() : 0;
    std::string out = "<v:";
    out += std::to_string(version);
    out += '.';
    // Relaxed order is enough because the number stands alone and publishes no other data.
    out += std::to_string(svnver.load(std::memory_order_relaxed));
    out += '>';
    out += message;
    return out;
}

void Log::SetResourceVersionSource(VersionSource source)
{
    std::lock_guard lock(hookLock);
    versionSource = std::move(source);
}

void Log::SetPanelSink(PanelSink sink)
{
    std::lock_guard lock(hookLock);
    panelSink = std::move(sink);
}

} // namespace game
