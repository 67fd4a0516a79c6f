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
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/res_info.h"

namespace game {

using Bytes = std::vector<std::uint8_t>;

// Where a table's bytes come from. The cache's own file holds the downloaded flags this client
// set; a table from the server (or a package) says nothing about what this client holds.
enum class TableSource {
    // A row with a refused key is left out with an error log; the flags are as stored.
    Cache,
    // Every downloaded flag starts cleared (in the rows and the bytes) before the old table's
    // flags carry over, and a refused row fails the whole table: a table that fails its checks
    // must never be stored under the server's version.
    Remote,
};

class VersionTable {
public:
    // The table format version written and required.
    static constexpr std::int32_t FORMAT_VERSION = 2;
    using Row = std::shared_ptr<ResInfo>;

    VersionTable() { Reserve(4096); }
    VersionTable(const VersionTable&) = delete;
    VersionTable& operator=(const VersionTable&) = delete;
    VersionTable(VersionTable&& other) noexcept;
    VersionTable& operator=(VersionTable&& other) noexcept;

    // The row under `url`, or null.
    ResInfo* Find(std::string_view url) const;
    // The shared row under `url`, or null; callers that must outlive a table edit keep it.
    Row FindRow(std::string_view url) const;
    bool Contains(std::string_view url) const { return FindSlot(url) != NONE; }
    // Stores a row under its url; a row already there is replaced in its place. A stored row's
    // `url` is its key and must not be changed afterwards.
    void Set(ResInfo row);
    void Set(Row row);
    // Removes the row under `url`; absent keys are ignored. Returns whether one was removed.
    bool Remove(std::string_view url);
    void Clear();
    std::size_t Count() const { return liveCount; }
    // The bytes the table was read from, with any carried-over downloaded bits set (empty for a
    // table built in memory). Rows changed since are not reflected here.
    const Bytes& SourceBytes() const { return source; }

    // Rows in insertion order.
    class Iterator {
    public:
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        const Row& operator*() const { return table->RowAt(index); }
        const Row* operator->() const { return &table->RowAt(index); }
        Iterator& operator++()
        {
            index = table->NextLive(index + 1);
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index == b.index; }

    private:
        friend class VersionTable;
        Iterator(const VersionTable* t, std::size_t i) : table(t), index(i) {}
        const VersionTable* table = nullptr;
        std::size_t index = 0;
    };
    Iterator begin() const { return Iterator(this, NextLive(0)); }
    Iterator end() const { return Iterator(this, slots.size()); }

private:
    friend std::unique_ptr<VersionTable> ReadTable(Bytes&& bytes, const VersionTable* oldCheck, bool copyBack,
                                                   std::span<std::uint8_t> callerBytes, TableSource from);
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // Rows read from a table file stay in its bytes (already checked) until first asked for;
    // rows stored with Set are held as objects from the start.
    struct Slot {
        std::uint32_t rowOffset = 0;    // the row in `source`, while no row object is made
        std::uint32_t keyOffset = 0;    // the key: in `source` when fromSource, else in ownedKeys
        std::uint16_t keyLength = 0;    // of a key in `source` (at most 32767 by the format)
        bool fromSource = false;
        bool live = true;
        std::uint32_t hash = 0;
    };
    struct NoReserve {};
    explicit VersionTable(NoReserve) {}

    void Reserve(std::size_t rows);
    std::string_view KeyOf(const Slot& slot) const;
    std::size_t FindSlot(std::string_view url) const;
    std::size_t FindSlot(std::string_view url, std::uint32_t hash) const;
    void InsertIndex(std::size_t slot);
    void Rehash(std::size_t bucketCount);
    // Stores the row at `rowOffset` of `source` under `key` (a view into `source`).
    // Appends a row of `source` (key at `key`, a view into `source`) without indexing it.
    void AppendFromSource(std::string_view key, std::uint32_t rowOffset, std::uint32_t hash);
    // Indexes the appended rows from slot `first` on; a later duplicate replaces the earlier row
    // in its place.
    void IndexAppended(std::size_t first);
    const Row& RowAt(std::size_t index) const;
    std::size_t NextLive(std::size_t index) const;

    Row& RowSlot(std::size_t index) const;

    Bytes source;                       // the table file bytes rows are read from
    std::vector<Slot> slots;            // insertion order; removed rows stay as dead slots
    // Row objects by slot, once made; empty until the first is made or stored.
    mutable std::vector<Row> rows;
    std::vector<std::unique_ptr<std::string>> ownedKeys;  // keys of rows stored with Set
    // Open addressing: slot 0 empty, TOMB removed, else slot index + 1; with the key's hash, so
    // probing past other keys never touches their slots.
    struct Bucket {
        std::uint32_t slot = 0;
        std::uint32_t hash = 0;
    };
    std::vector<Bucket> buckets;
    std::size_t liveCount = 0;
    std::size_t usedBuckets = 0;        // live entries and tombstones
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
// other than 2 (no log) and, with a warning, for any read error, bytes left after the last row,
// or (from the server) a refused key.
std::unique_ptr<VersionTable> ReadABConfigData(std::span<std::uint8_t> bytes,
                                               const VersionTable* oldCheck,
                                               TableSource source = TableSource::Cache);
// The same, taking the bytes over instead of copying them (the carried-over bits are set in the
// taken bytes).
std::unique_ptr<VersionTable> ReadABConfigData(Bytes&& bytes, const VersionTable* oldCheck,
                                               TableSource source = TableSource::Cache);

} // namespace game

namespace game {

// Writes `table` as the cached table file (`WriteMD5ConfigFile`), with `version` also the local
// "version.txt" (both replaced together, see AssetCaching::WriteTableFile), and returns the
// file's content read back; on failure sets `error` to "merge error:" + the message and returns
// none, the old files left whole.
std::optional<Bytes> WriteMD5ConfigFile(const VersionTable& table, std::string& error,
                                        std::optional<std::int32_t> version = std::nullopt);

} // namespace game
