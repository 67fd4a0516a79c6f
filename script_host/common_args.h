#pragma once
// The parameters of the script engine instance, made once by `Engine::Create` and shared by
// reference with the module searcher and the built-in functions.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Whole content of a script file by path; no value when the file is missing.
using deleg_readscript = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;
// The instance's error reporter.
using deleg_bug_report = std::function<void(const std::string& message)>;

struct CommonArgs {
    std::string workSpace; // prefix of every script path ("tsbytes/")
    std::string ext;       // script file extension without the dot ("bytes")
    deleg_readscript readScript;
    deleg_bug_report bugReport;

    // Reports through `bugReport` when one is set, traces mapped to the scripts' sources.
    void Report(const std::string& message) const;
};

} // namespace game
