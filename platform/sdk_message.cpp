#include "platform/sdk_message.h"

#include <charconv>
#include <regex>
#include <string>

namespace game {

namespace {

const std::regex& MsgTypeRe()
{
    static const std::regex re(R"re("msgtype"\s*:\s*(\d+))re", std::regex::ECMAScript | std::regex::optimize);
    return re;
}

} // namespace

std::int32_t GetMsgType(std::string_view msg)
{
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_search(msg.begin(), msg.end(), m, MsgTypeRe()))
        return 0;
    const auto digits = m[1];
    std::int32_t value = 0;
    const char* first = &*digits.first;
    const char* last = first + digits.length();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last)
        return 0;
    return value;
}

} // namespace game
