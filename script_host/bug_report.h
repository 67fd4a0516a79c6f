#pragma once
// The first-error reporter: the first script error of a run is logged as an error, later ones
// are dropped (a broken script tends to fail every frame).
#include <functional>
#include <string>

namespace game {

class BugReport {
public:
    static bool happened;

    static void Report(const std::string& error);

    // Where the report goes: the log's error level. The diagnostics layer sits beside this one,
    // so whoever wires the run (the launcher, the script runner) sets it; by default the report
    // is written to the standard error stream.
    static std::function<void(const std::string&)> logError;
};

} // namespace game
