/*
 * Turns four-part version strings into 64-bit numbers that can be subtracted to order them, and
 * joins and checks URLs. Compare runs GetVersion on both strings; GetVersion splits at the dots,
 * reads the parts with PartValue and sums them, weighted, through SatMul and SatAdd. No state is
 * kept between calls.
 */
#include "launcher/version_comparer.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace game {

namespace {

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();

std::int64_t SatAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? MAX : MIN;
    return r;
}

std::int64_t SatMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? MIN : MAX;
    return r;
}

// A 64-bit integer with optional blanks around and an optional sign; 0 when it is not one.
std::int64_t PartValue(std::string_view part)
{
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
        part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
        part.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is dropped here; "+-5" keeps its plus
    // and therefore reads as 0.
    if (!part.empty() && part.front() == '+' && part.size() > 1 && part[1] != '-')
        part.remove_prefix(1);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The end check makes "12a" count 0 rather than 12; a number beyond 64 bits also counts 0, not
    // the limit.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        return 0;
    return v;
}

} // namespace

std::int64_t VersionComparer::GetVersion(std::string_view ver)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = ver.find('.', start);
        parts.push_back(ver.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 4)
        return -1;
    static constexpr std::int64_t SCALE[4] = {100000000000LL, 100000000LL, 100000LL, 1LL};
    std::int64_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = SatAdd(value, SatMul(PartValue(parts[i]), SCALE[i]));
    return value;
}

std::int64_t VersionComparer::Compare(std::string_view ver1, std::string_view ver2)
{
    const std::int64_t a = GetVersion(ver1);
    const std::int64_t b = GetVersion(ver2);
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return a > b ? MAX : MIN;
    return r;
}

std::string UrlUtil::Combineurl(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += parts[i];
        // An empty first part still gets its slash, so {"", "a"} gives "/a"; a slash opening the
        // next part is not merged, so {"a", "/b"} gives "a//b".
        if (i + 1 < parts.size() && (out.empty() || out.back() != '/'))
            out += '/';
    }
    return out;
}

bool UrlUtil::IsHttpUrl(std::string_view url)
{
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::size_t rest;
    if (lower(url.substr(0, 7)) == "http://")
        rest = 7;
    else if (lower(url.substr(0, 8)) == "https://")
        rest = 8;
    else
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    // A host (the authority up to the path, without user information) must follow.
    std::string_view authority = url.substr(rest);
    // Cutting at the path, query or fragment first means that an '@' further on does not reject
    // the URL.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos || authority.empty() || authority.front() == ':')
        return false;
    return authority.find('\\') == std::string_view::npos;
}

} // namespace game
