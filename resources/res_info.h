#pragma once
// One row of the bundle version table: a file the game can load, the hash of its current
// content, its size, whether it is raw or a bundle, whether the cache holds it, and the keys of
// the bundles it needs.
//
// Strings follow the table format: a missing string (count 0) and the empty text are the same
// value, held here as the empty string.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct ResInfo {
    // Tag bits as stored in the table file.
    static constexpr std::uint8_t TAG_DOWNLOADED = 0x01;
    static constexpr std::uint8_t TAG_RAW = 0x02;

    ResInfo() = default;
    ResInfo(std::string url, std::string hashCode, std::int32_t size,
            std::vector<std::string> dependencies, std::int32_t tagPos, std::uint8_t tag);

    // Plain file (fetched and stored as it is, loaded as bytes) rather than a bundle.
    bool raw = false;
    std::string hashCode;
    // Byte size on the server.
    std::int32_t size = 0;
    // The table key: lower case, "/"-separated, ending in ".ab".
    std::string url;
    std::vector<std::string> dependencies;
    // The local cache holds this content.
    bool downloaded = false;
    // A download or load of this file is in flight (not stored).
    bool isDownloadOrLoad = false;
    // Offset of this row's tag byte in the cached table file; 0 for rows from a diff until the
    // table is read again.
    std::int32_t tagPos = 0;
    bool getBuildinHashCode = false;
    bool _isBuildin = false;

    void UpdateTag(std::uint8_t tag);
    void Update(bool isDownloaded) { downloaded = isDownloaded; }
    std::uint8_t GetNewTag() const;

    // The built-in index lists this url with this row's hash. Asked once, then remembered: the
    // index is complete before any table is read.
    bool isBuildin();
    // No download needed.
    bool localCached() { return downloaded || isBuildin(); }

    // Same url, raw flag, size, hash and dependency list (in order).
    static bool IsSame(const ResInfo& a, const ResInfo& b);
};

} // namespace game
