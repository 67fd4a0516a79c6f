#include "script_host/bug_report.h"

#include <cstdio>

#include "script_host/source_map.h"

namespace game {

bool BugReport::happened = false;

std::function<void(const std::string&)> BugReport::logError = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
};

void BugReport::Report(const std::string& error)
{
    if (happened)
        return;
    happened = true;
    if (logError)
        logError(SourceMaps::MapTrace(error));
}

} // namespace game
