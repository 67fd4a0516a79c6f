#pragma once
// Error and warning logging for the map's components.
#include <iostream>
#include <string_view>

namespace game {

inline void MapLogError(std::string_view text) { std::cerr << text << '\n'; }
inline void MapLogWarning(std::string_view text) { std::cerr << text << '\n'; }

} // namespace game
