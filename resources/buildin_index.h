#pragma once
// The index of the bundles shipped inside the application package ("buildin.bytes"):
//   int32 count | count times: key string, value string   (little-endian, table strings)
// Each value is the hash of the built-in file's content; the entry "assetbundleconfiglist.ab"
// holds the package table's version as decimal text instead.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

using Bytes = std::vector<std::uint8_t>;

class BuildinIndex {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Throws HostError / EndOfDataError on short or corrupt input.
    static Entries Read(std::span<const std::uint8_t> bytes);
    static Bytes Write(const Entries& entries);

    // The process-wide index (`abList`), filled by the unpack on every start.
    static void Assign(const Entries& entries);
    static void Clear();
    // The hash listed for `key`, or none.
    static const std::string* GetAssetHashCode(const std::string& key);
    static std::size_t Count();
};

} // namespace game
