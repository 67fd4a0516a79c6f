#pragma once
// Digests. `ContentDigest` is what the packer writes as a row's `hashCode` and what downloads
// are checked against: the SHA-256 of the file as served (the compressed container for a bundle,
// the plain bytes for a raw file), as 64 lower-case hexadecimal digits.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

std::string ContentDigest(std::span<const std::uint8_t> data);

// MD5 of the UTF-8 bytes of `text` as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view text);

} // namespace game
