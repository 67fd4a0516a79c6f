/*
 * Passes the first error of a run to the log, its trace mapped to the script sources, and drops
 * later ones.
 */
#include "script_host/bug_report.h"

#include "diagnostics/log.h"
#include "script_host/source_map.h"

namespace game {

bool BugReport::happened = false;

std::function<void(const std::string&)> BugReport::logError = [](const std::string& message) {
    Log::logError(message);
};

void BugReport::Report(const std::string& error)
{
    if (happened)
        return;
    // Set before logging, so an error raised by the logging itself is dropped.
    happened = true;
    if (logError)
        logError(SourceMaps::MapTrace(error));
}

} // namespace game
