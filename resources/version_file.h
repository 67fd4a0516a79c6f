#pragma once
// The small text files beside the table: "version.txt" (the table version) and "tishen.txt"
// (the application versions that must not update their table from the server).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

using Bytes = std::vector<std::uint8_t>;

struct VersionFile {
    // Remote "version.txt": a decimal 32-bit integer, surrounding white space allowed; anything
    // that does not parse (or overflows) counts as 0.
    static std::int32_t ParseRemote(std::string_view text);
    // Local "version.txt" bytes, with or without the UTF-8 byte-order mark. Throws HostError when
    // the text is not a decimal 32-bit integer.
    static std::int32_t ParseLocal(std::span<const std::uint8_t> bytes);
    // The local form: the UTF-8 byte-order mark, then the decimal number.
    static Bytes WriteLocal(std::int32_t version);

    // "tishen.txt": the whole text trimmed of surrounding white space, split at ",".
    static std::vector<std::string> ParseFreezeList(std::string_view text);
    // The running application's version is listed (items compared exactly).
    static bool IsFrozen(std::string_view freezeListText, std::string_view appVersion);
    // The packer's form: the versions joined by ",".
    static std::string WriteFreezeList(const std::vector<std::string>& versions);
};

} // namespace game
