#pragma once
// Where the resources code writes its warnings and errors: the engine's log. A sink can be set
// to see the lines as well (tests do); it may be called from any thread.
#include <functional>
#include <string>

namespace game::res_log {

enum class Level { Info, Warning, Error };

void Warning(const std::string& message);
void Error(const std::string& message);
void Info(const std::string& message);

// Receives every line besides the engine's log; an empty function removes it.
void SetSink(std::function<void(Level, const std::string&)> sink);

} // namespace game::res_log
