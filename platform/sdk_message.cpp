#include "platform/sdk_message.h"

#include <limits>

namespace game {

namespace {

// White space as the pattern's \s sees it in text of bytes.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// The pattern "msgtype"\s*:\s*(\d+) matched by a scan rather than std::regex: the library's
// matcher recurses once per repeated character, so a message with a long run of blanks or
// digits would overflow the stack. The scan has the same leftmost-match result in linear time.
std::int32_t GetMsgType(std::string_view msg)
{
    static constexpr std::string_view KEY = "\"msgtype\"";
    for (std::size_t at = msg.find(KEY); at != std::string_view::npos; at = msg.find(KEY, at + 1)) {
        std::size_t i = at + KEY.size();
        while (i < msg.size() && IsSpace(msg[i]))
            ++i;
        if (i >= msg.size() || msg[i] != ':')
            continue;
        ++i;
        while (i < msg.size() && IsSpace(msg[i]))
            ++i;
        if (i >= msg.size() || !IsDigit(msg[i]))
            continue;
        // The first match decides; digits beyond 32 bits give no type rather than a wrapped one.
        std::int64_t value = 0;
        for (; i < msg.size() && IsDigit(msg[i]); ++i) {
            value = value * 10 + (msg[i] - '0');
            if (value > std::numeric_limits<std::int32_t>::max())
                return 0;
        }
        return static_cast<std::int32_t>(value);
    }
    return 0;
}

} // namespace game
