#pragma once
// The version of the host and its tools, as `--version` prints it.
namespace util {
inline constexpr const char* QUVANE_VERSION_TEXT = "0.1.0";
} // namespace util
