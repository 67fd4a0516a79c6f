#pragma once
// The compressed container in which tables, table diffs and bundles travel:
//   offset 0  5 bytes  LZMA coder properties
//   offset 5  8 bytes  uncompressed length, signed 64-bit, big-endian
//   offset 13 rest     raw LZMA stream
// Decoding goes through liblzma's raw LZMA1 decoder.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/stream.h"

namespace game {

using Bytes = std::vector<std::uint8_t>;

struct LzmaContainerHeader {
    static constexpr std::size_t SIZE = 13;
    std::uint8_t properties[5] = {};
    std::int64_t length = 0;
};

// Reads the header; throws HostError for a short header or a length outside 0 … 2^31 - 1.
LzmaContainerHeader ReadLzmaHeader(std::span<const std::uint8_t> data);

// `DecompressLZMA`: the decoded bytes of a container, or none with the error in the engine's
// error log. A container declaring more than `maxLength` bytes is refused before any decoding.
std::optional<Bytes> DecompressLZMA(std::span<const std::uint8_t> data, std::int64_t maxLength = 0x7FFFFFFF);

// As DecompressLZMA, but with the error text handed back instead of logged.
std::optional<Bytes> DecodeLzmaContainer(std::span<const std::uint8_t> data, std::string& error,
                                         std::int64_t maxLength = 0x7FFFFFFF);

// Decodes a container into `out` in fixed-size chunks, so the decoded content is never held in
// memory whole. Throws HostError on any fault (bad header, corrupt or short stream).
void DecodeLzmaContainerTo(std::span<const std::uint8_t> data, Stream& out);

// Builds a container (the writer the packer uses). `preset` is the xz preset 0 … 9.
Bytes CompressLZMA(std::span<const std::uint8_t> data, std::uint32_t preset = 6);

} // namespace game
