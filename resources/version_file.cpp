/*
 * Converts the version number and the freeze list between text and values. Both integer parsers
 * share ParseInt32 and differ in failure: the remote form falls back to 0, the local form throws.
 */
#include "resources/version_file.h"

#include <charconv>

#include "util/host_error.h"

namespace game {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A decimal 32-bit integer with an optional sign; false when the text is anything else.
bool ParseInt32(std::string_view s, std::int32_t& value)
{
    s = Trim(s);
    // std::from_chars accepts a leading minus but not a plus, so the plus is taken off first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests are needed: "12a" converts without error but stops at the "a", and an overflowing
    // number sets the error code.
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::int32_t VersionFile::ParseRemote(std::string_view text)
{
    std::int32_t v = 0;
    return ParseInt32(text, v) ? v : 0;
}

std::int32_t VersionFile::ParseLocal(std::span<const std::uint8_t> bytes)
{
    std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The mark is not white space to Trim, so it has to go before the number is parsed.
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    std::int32_t v = 0;
    if (!ParseInt32(s, v))
        throw HostError("version text \"" + std::string(s.substr(0, 64)) + "\" is not a number");
    return v;
}

Bytes VersionFile::WriteLocal(std::int32_t version)
{
    std::string s = "\xEF\xBB\xBF" + std::to_string(version);
    return Bytes(s.begin(), s.end());
}

std::vector<std::string> VersionFile::ParseFreezeList(std::string_view text)
{
    std::vector<std::string> items;
    text = Trim(text);
    // Without this, splitting empty text would give one empty item.
    if (text.empty())
        return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        // Items are not trimmed: "1.0, 1.1" gives "1.0" and " 1.1", and the second does not match
        // "1.1".
        items.emplace_back(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return items;
}

bool VersionFile::IsFrozen(std::string_view freezeListText, std::string_view appVersion)
{
    for (const auto& item : ParseFreezeList(freezeListText))
        if (item == appVersion)
            return true;
    return false;
}

std::string VersionFile::WriteFreezeList(const std::vector<std::string>& versions)
{
    std::string out;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        if (i)
            out += ',';
        out += versions[i];
    }
    return out;
}

} // namespace game
