#pragma once
// The bundle version table in memory and its binary format (format version 2).
//
// Layout, little-endian; a string is an int16 byte count and that many UTF-8 bytes, a count of 0
// or less being no string:
//   int32 format version (2) | int32 row count | rows
//   row: url string | hashCode string | int32 size | tag byte (bit 0 downloaded, bit 1 raw) |
//        dependency count byte | that many strings
// The offset of a row's tag byte from the start of the file is its `tagPos`.
//
// The table enumerates its rows in insertion order; storing under an existing key replaces the
// row in its place. Written tables are therefore deterministic.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/res_info.h"

namespace game {

using Bytes = std::vector<std::uint8_t>;

class VersionTable {
public:
    // The table format version written and required.
    static constexpr std::int32_t FORMAT_VERSION = 2;
    using Row = std::shared_ptr<ResInfo>;
    using List = std::list<Row>;

    VersionTable() { index.reserve(4096); }
    VersionTable(const VersionTable&) = delete;
    VersionTable& operator=(const VersionTable&) = delete;
    VersionTable(VersionTable&&) = default;
    VersionTable& operator=(VersionTable&&) = default;

    // The row under `url`, or null.
    ResInfo* Find(const std::string& url) const;
    // The shared row under `url`, or null; callers that must outlive a table edit keep it.
    Row FindRow(const std::string& url) const;
    bool Contains(const std::string& url) const { return index.count(url) != 0; }
    // Stores a row under its url; a row already there is replaced in its place.
    void Set(ResInfo row);
    void Set(Row row);
    // Removes the row under `url`; absent keys are ignored. Returns whether one was removed.
    bool Remove(const std::string& url);
    void Clear();
    std::size_t Count() const { return index.size(); }

    // Rows in insertion order.
    List::const_iterator begin() const { return rows.begin(); }
    List::const_iterator end() const { return rows.end(); }

private:
    List rows;
    std::unordered_map<std::string, List::iterator> index;
};

// Writes `table` in the table format: version 2, the row count and every row in enumeration
// order with `GetNewTag()` as its tag. Refuses (HostError) a row with more than 255 dependencies
// or a string over 32767 bytes.
Bytes WriteTableBytes(const VersionTable& table);

// Appends one row in the row layout; returns the offset of its tag byte in `out`.
std::size_t WriteTableRow(Bytes& out, const ResInfo& row);

// Reads one row at `offset` of `data`, moving `offset` past it; throws EndOfDataError on a short
// read. `tagPos` is set to the tag byte's offset.
ResInfo ReadTableRow(std::span<const std::uint8_t> data, std::size_t& offset);

// Reads a table (`ReadABConfigData`). With `oldCheck`, a row whose old row was downloaded with
// the same hash gets bit 0 of its tag set, in the row and in `bytes` at its tag offset (so the
// caller can store the bytes with the carried-over flags). Returns none for a format version
// other than 2 (no log) and, with a warning, for any read error or a refused key.
std::unique_ptr<VersionTable> ReadABConfigData(std::span<std::uint8_t> bytes,
                                               const VersionTable* oldCheck);

} // namespace game

namespace game {

// Writes `table` as the cached table file (`WriteMD5ConfigFile`) and returns the file's content
// read back; on failure sets `error` to "merge error:" + the message and returns none.
std::optional<Bytes> WriteMD5ConfigFile(const VersionTable& table, std::string& error);

} // namespace game
