#pragma once
// The one field the host reads from an SDK message: "msgtype". The rest of the JSON text is
// agreed between the platform SDK and the scripts and is passed on unchanged.
#include <cstdint>
#include <string_view>

namespace game {

// The digits of the first match of "msgtype"\s*:\s*(\d+) as a 32-bit integer; 0 when there is
// no match, and also when the digits do not fit 32 bits (no message type rather than a wrapped
// one). The text is not otherwise parsed.
std::int32_t GetMsgType(std::string_view msg);

} // namespace game
