#pragma once
// Application version numbers "a.b.c.d" as one comparable 64-bit value, and URL joining and
// checking for the package update.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class VersionComparer {
public:
    // Exactly four "."-separated parts, else -1. Each part is read as a 64-bit integer (a part
    // that does not read as one counts 0); the value is
    // part0 x 10^11 + part1 x 10^8 + part2 x 10^5 + part3, saturated at the 64-bit limits
    // instead of wrapping.
    static std::int64_t GetVersion(std::string_view ver);
    // GetVersion(ver1) - GetVersion(ver2), saturated; negative when ver1 is older.
    static std::int64_t Compare(std::string_view ver1, std::string_view ver2);
};

class UrlUtil {
public:
    // The parts in order, with "/" after every part but the last unless the text so far already
    // ends with "/".
    static std::string Combineurl(const std::vector<std::string>& parts);
    // True for an absolute http:// or https:// URL with a host and without blanks or control
    // characters: the only URLs a package description may send the player to.
    static bool IsHttpUrl(std::string_view url);
};

} // namespace game
