/*
 * Keeps rows keyed by url in insertion order and converts them to and from the binary table
 * format. `slots` holds the order, `buckets` is an open-addressed hash index into it, and `rows`
 * caches row objects. ReadTable checks all bytes in one pass, records offsets through
 * AppendFromSource and then calls IndexAppended; before that, lookups do not see the new rows.
 * RowAt decodes a row from `source` when it is first asked for, so `source` must be kept as long
 * as slots point into it. Keys added through Set live in `ownedKeys` instead.
 */
#include "resources/version_table.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "resources/asset_caching.h"
#include "resources/key_check.h"
#include "resources/res_log.h"
#include "resources/table_codec.h"
#include "util/host_error.h"

namespace game {

// Smallest row: two empty strings, size, tag and dependency count.
static constexpr std::size_t MIN_ROW_SIZE = 2 + 2 + 4 + 1 + 1;

namespace {
// Marks a bucket whose row was removed. A bucket with slot 0 was never used and ends a search,
// while a tomb is stepped over so that keys placed beyond it stay reachable. Live buckets hold the
// slot index plus one, which keeps index 0 distinct from empty.
constexpr std::uint32_t TOMB = 0xFFFFFFFFu;
// A word-at-a-time multiplicative hash: keys are short paths, and this is most of a table read.
std::uint32_t HashKey(std::string_view key)
{
    const char* p = key.data();
    const std::size_t size = key.size();
    std::size_t n = size;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    // Leaves one to eight bytes of any non-empty key for the last step. A 12-byte key takes bytes
    // 0 to 7 here and bytes 4 to 11 below, which avoids a byte loop for all but keys under eight
    // bytes.
    while (n > 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    std::uint64_t w = 0;
    if (size >= 8) {
        // The last eight bytes, overlapping the words already taken.
        std::memcpy(&w, key.data() + size - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Buckets are kept at most three quarters full.
bool NeedsGrowth(std::size_t used, std::size_t buckets) { return (used + 1) * 4 > buckets * 3; }
} // namespace

VersionTable::VersionTable(VersionTable&& other) noexcept
    : source(std::move(other.source)), slots(std::move(other.slots)), rows(std::move(other.rows)),
      ownedKeys(std::move(other.ownedKeys)),
      buckets(std::move(other.buckets)),
      liveCount(std::exchange(other.liveCount, 0)), usedBuckets(std::exchange(other.usedBuckets, 0))
{
    // Leaves the moved-from table empty and usable, whatever state the moves left its vectors in.
    other.Clear();
}

VersionTable& VersionTable::operator=(VersionTable&& other) noexcept
{
    if (this != &other) {
        source = std::move(other.source);
        slots = std::move(other.slots);
        rows = std::move(other.rows);
        ownedKeys = std::move(other.ownedKeys);
        buckets = std::move(other.buckets);
        liveCount = std::exchange(other.liveCount, 0);
        usedBuckets = std::exchange(other.usedBuckets, 0);
        other.Clear();
    }
    return *this;
}

// Makes room for `rows` rows in total; the parameter hides the member of that name. Bucket counts
// are powers of two because searches wrap with a mask. 11 rows fit in 16 buckets, since 12 * 4 is
// not above 16 * 3, while 12 rows need 32.
void VersionTable::Reserve(std::size_t rows)
{
    slots.reserve(rows);
    std::size_t want = 16;
    while (NeedsGrowth(rows, want))
        want *= 2;
    if (want > buckets.size())
        Rehash(want);
}

// `keyOffset` has two meanings: a byte offset into `source` for rows read from a file, and an
// index into `ownedKeys` for rows added by Set.
std::string_view VersionTable::KeyOf(const Slot& slot) const
{
    if (slot.fromSource)
        return std::string_view(reinterpret_cast<const char*>(source.data()) + slot.keyOffset, slot.keyLength);
    const std::string& key = *ownedKeys[slot.keyOffset];
    return key;
}

std::size_t VersionTable::FindSlot(std::string_view url) const { return FindSlot(url, HashKey(url)); }

// Probes linearly from the hash's home bucket. The loop needs at least one empty bucket to end on
// a missing key, which the three-quarters limit provides because tombs count as used. Comparing
// stored hashes first avoids most key comparisons.
std::size_t VersionTable::FindSlot(std::string_view url, std::uint32_t hash) const
{
    if (buckets.empty())
        return NONE;
    std::size_t mask = buckets.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& b = buckets[i];
        if (b.slot == 0)
            return NONE;
        if (b.slot != TOMB && b.hash == hash && KeyOf(slots[b.slot - 1]) == url)
            return b.slot - 1;
    }
}

void VersionTable::InsertIndex(std::size_t slot)
{
    if (NeedsGrowth(usedBuckets, buckets.size()))
        Rehash(std::max<std::size_t>(16, buckets.size() * 2));
    std::size_t mask = buckets.size() - 1;
    std::uint32_t hash = slots[slot].hash;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (buckets[i].slot == 0)
            ++usedBuckets;
        if (buckets[i].slot == 0 || buckets[i].slot == TOMB) {
            buckets[i] = Bucket{static_cast<std::uint32_t>(slot + 1), hash};
            return;
        }
    }
}

// Rebuilds the index from the stored hashes without reading the keys again, and clears all tombs
// on the way. Dropping dead slots renumbers the ones behind them, so a slot index taken before the
// call may no longer fit afterwards.
void VersionTable::Rehash(std::size_t bucketCount)
{
    // Dead slots are dropped here, so their count never outgrows the live rows for long.
    if (slots.size() > liveCount) {
        std::vector<Slot> kept;
        std::vector<Row> keptRows;
        kept.reserve(std::max(slots.capacity(), liveCount));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i].live)
                continue;
            kept.push_back(slots[i]);
            // `rows` is either empty, when no row object was ever asked for, or runs parallel to
            // `slots`, so both must be compacted together.
            if (!rows.empty())
                keptRows.push_back(std::move(rows[i]));
        }
        slots = std::move(kept);
        rows = std::move(keptRows);
    }
    while (NeedsGrowth(liveCount, bucketCount))
        bucketCount *= 2;
    buckets.assign(bucketCount, Bucket{});
    usedBuckets = 0;
    std::size_t mask = bucketCount - 1;
    for (std::size_t n = 0; n < slots.size(); ++n) {
        std::size_t i = slots[n].hash & mask;
        while (buckets[i].slot != 0)
            i = (i + 1) & mask;
        buckets[i] = Bucket{static_cast<std::uint32_t>(n + 1), slots[n].hash};
        ++usedBuckets;
    }
}

// Brings `rows` up to the length of `slots` on first use. It does so from const methods, so even a
// lookup can modify the table, and threads sharing one table need a lock for reading too.
VersionTable::Row& VersionTable::RowSlot(std::size_t index) const
{
    if (rows.size() < slots.size())
        rows.resize(slots.size());
    return rows[index];
}

// An empty entry for a live slot means the row is still only in `source`, since Set stores its
// object at once. Decoding reads the tag byte as it is now, including bits changed by ReadTable.
const VersionTable::Row& VersionTable::RowAt(std::size_t index) const
{
    Row& row = RowSlot(index);
    if (!row) {
        // The bytes were checked when the table was read, so this cannot run short.
        std::size_t offset = slots[index].rowOffset;
        row = std::make_shared<ResInfo>(ReadTableRow(source, offset));
    }
    return row;
}

std::size_t VersionTable::NextLive(std::size_t index) const
{
    while (index < slots.size() && !slots[index].live)
        ++index;
    return index;
}

// The pointer belongs to the table and ends with the row's replacement or removal. FindRow shares
// ownership, for callers that keep a row longer.
ResInfo* VersionTable::Find(std::string_view url) const
{
    std::size_t i = FindSlot(url);
    return i == NONE ? nullptr : RowAt(i).get();
}

VersionTable::Row VersionTable::FindRow(std::string_view url) const
{
    std::size_t i = FindSlot(url);
    return i == NONE ? nullptr : RowAt(i);
}

void VersionTable::Set(ResInfo row) { Set(std::make_shared<ResInfo>(std::move(row))); }

void VersionTable::Set(Row row)
{
    std::uint32_t hash = HashKey(row->url);
    std::size_t i = FindSlot(row->url, hash);
    if (i != NONE) {
        // Only the row object changes; slot, key and index entry stay, which is what keeps the row
        // in its place.
        RowSlot(i) = std::move(row);
        return;
    }
    Slot s;
    s.keyOffset = static_cast<std::uint32_t>(ownedKeys.size());
    // The key is copied, so changing `url` through a pointer from Find does not disturb the index.
    ownedKeys.push_back(std::make_unique<std::string>(row->url));
    s.hash = hash;
    slots.push_back(s);
    RowSlot(slots.size() - 1) = std::move(row);
    ++liveCount;
    InsertIndex(slots.size() - 1);
}

// `key` must be a view into `source`, because its offset is computed from the two addresses. The
// slot counts as live at once, even if it repeats an earlier key; IndexAppended corrects that.
void VersionTable::AppendFromSource(std::string_view key, std::uint32_t rowOffset, std::uint32_t hash)
{
    Slot& s = slots.emplace_back();
    s.rowOffset = rowOffset;
    s.keyOffset = static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(key.data()) - source.data());
    s.keyLength = static_cast<std::uint16_t>(key.size());
    s.hash = hash;
    s.fromSource = true;
    if (!rows.empty())
        rows.emplace_back();
    ++liveCount;
}

// Enters the slots from `first` on into the index in file order. In ReadTable, Reserve has already
// sized the buckets for the whole row count, so the growth loop does nothing there.
void VersionTable::IndexAppended(std::size_t first)
{
    while (NeedsGrowth(usedBuckets + (slots.size() - first), buckets.size()))
        Rehash(std::max<std::size_t>(16, buckets.size() * 2));
    const std::size_t mask = buckets.size() - 1;
    // The buckets of a few rows ahead are fetched while this row is placed.
    constexpr std::size_t AHEAD = 8;
    for (std::size_t n = first; n < slots.size(); ++n) {
        if (n + AHEAD < slots.size())
            __builtin_prefetch(&buckets[slots[n + AHEAD].hash & mask]);
        const Slot& s = slots[n];
        std::string_view key = KeyOf(s);
        // The first tomb or empty bucket seen. The search still runs on past a tomb, because the
        // same key may sit further along.
        std::size_t place = NONE;
        bool duplicate = false;
        for (std::size_t i = s.hash & mask;; i = (i + 1) & mask) {
            Bucket& b = buckets[i];
            if (b.slot == 0) {
                if (place == NONE)
                    place = i;
                break;
            }
            if (b.slot == TOMB) {
                if (place == NONE)
                    place = i;
                continue;
            }
            if (b.hash == s.hash && KeyOf(slots[b.slot - 1]) == key) {
                // A later duplicate replaces the earlier row in its place.
                Slot& earlier = slots[b.slot - 1];
                earlier.rowOffset = s.rowOffset;
                earlier.keyOffset = s.keyOffset;
                earlier.keyLength = s.keyLength;
                earlier.fromSource = true;
                if (!rows.empty())
                    rows[b.slot - 1] = nullptr;
                // The later slot dies and the earlier one now points at the later bytes. For keys
                // a, b, a this leaves three slots, two of them live, with a still first.
                slots[n].live = false;
                --liveCount;
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue;
        // A reused tomb was already counted as used, so only a fresh bucket raises the number.
        if (buckets[place].slot == 0)
            ++usedBuckets;
        buckets[place] = Bucket{static_cast<std::uint32_t>(n + 1), s.hash};
    }
}

bool VersionTable::Remove(std::string_view url)
{
    if (buckets.empty())
        return false;
    std::uint32_t hash = HashKey(url);
    std::size_t mask = buckets.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint32_t b = buckets[i].slot;
        if (b == 0)
            return false;
        if (b == TOMB || buckets[i].hash != hash)
            continue;
        Slot& s = slots[b - 1];
        if (KeyOf(s) == url) {
            buckets[i].slot = TOMB;
            s.live = false;
            if (!rows.empty())
                rows[b - 1] = nullptr;
            --liveCount;
            // Compacts once more than half of the slots are dead, so walking the table does not
            // slow down after many removals. With 100 slots this happens when 49 rows are left, as
            // 100 is above 98. Tables of up to 64 slots are left alone.
            if (slots.size() > 64 && slots.size() > liveCount * 2)
                Rehash(buckets.size());
            return true;
        }
    }
}

// The buckets are emptied but keep their number, so a table that is filled again does not have to
// grow its index from nothing.
void VersionTable::Clear()
{
    slots.clear();
    rows.clear();
    ownedKeys.clear();
    source.clear();
    std::fill(buckets.begin(), buckets.end(), Bucket{});
    liveCount = 0;
    usedBuckets = 0;
}

// Returns where the tag byte was written. The dependency limit is checked before anything is
// appended, because the count is stored in a single byte.
std::size_t WriteTableRow(Bytes& out, const ResInfo& row)
{
    if (row.dependencies.size() > 255)
        throw HostError("row " + row.url + " has " + std::to_string(row.dependencies.size()) +
                        " dependencies; at most 255 fit the table format");
    AppendString(out, row.url);
    AppendString(out, row.hashCode);
    AppendInt32(out, row.size);
    std::size_t tagPos = out.size();
    AppendByte(out, row.GetNewTag());
    AppendByte(out, static_cast<std::uint8_t>(row.dependencies.size()));
    for (const auto& d : row.dependencies)
        AppendString(out, d);
    return tagPos;
}

// Reads the fields in the order WriteTableRow puts them. `offset` moves past the row only on
// success, and `tagPos` counts from the start of `data`, so `data` must be the whole table for it
// to be a file offset.
ResInfo ReadTableRow(std::span<const std::uint8_t> data, std::size_t& offset)
{
    TableReader r(data, offset);
    ResInfo row;
    row.url = r.ReadString("url");
    row.hashCode = r.ReadString("hashCode");
    row.size = r.ReadInt32("size");
    row.tagPos = static_cast<std::int32_t>(r.Position());
    row.UpdateTag(r.ReadByte("tag"));
    std::uint8_t depCount = r.ReadByte("dependency count");
    // Every dependency takes at least its two length bytes, so a larger count cannot be met and is
    // refused before space is reserved.
    if (depCount > r.Remaining() / 2)
        throw EndOfDataError("dependency count " + std::to_string(depCount) + " of row " + row.url +
                             " exceeds the data left");
    row.dependencies.reserve(depCount);
    for (unsigned i = 0; i < depCount; ++i)
        row.dependencies.push_back(r.ReadString("dependency"));
    offset = r.Position();
    return row;
}

Bytes WriteTableBytes(const VersionTable& table)
{
    Bytes out;
    // The 8 is the header; 96 bytes per row is only a guess that saves reallocations and does not
    // limit the size.
    out.reserve(8 + table.Count() * 96);
    AppendInt32(out, VersionTable::FORMAT_VERSION);
    AppendInt32(out, static_cast<std::int32_t>(table.Count()));
    for (const auto& row : table)
        WriteTableRow(out, *row);
    return out;
}

// Reads a table held in `bytes` (taken over). With `copyBack`, carried-over bits are also set in
// `callerBytes`, the caller's copy of the same bytes.
std::unique_ptr<VersionTable> ReadTable(Bytes&& bytes, const VersionTable* oldCheck, bool copyBack,
                                        std::span<std::uint8_t> callerBytes, TableSource from)
{
    // Declared outside the try block so the warning can name it; it stays 0 when the data ends
    // before the version is read.
    std::int32_t formatVersion = 0;
    try {
        TableReader r(bytes);
        formatVersion = r.ReadInt32("format version");
        if (formatVersion != VersionTable::FORMAT_VERSION)
            return nullptr;
        // Slots store offsets as 32-bit numbers.
        if (bytes.size() > 0xFFFFFFFFu)
            throw HostError("table of " + std::to_string(bytes.size()) + " bytes is too large");
        // The count is checked against the data left, at no less than 10 bytes a row, so a damaged
        // count cannot make Reserve allocate wildly.
        std::int32_t count = r.ReadCount("row count", MIN_ROW_SIZE);
        std::unique_ptr<VersionTable> table(new VersionTable(VersionTable::NoReserve{}));
        table->source = std::move(bytes);
        table->Reserve(static_cast<std::size_t>(count));
        // One checking pass over every row, then the index over them all; row objects are made
        // when first asked for.
        r = TableReader(table->source, r.Position());
        for (std::int32_t i = 0; i < count; ++i) {
            auto rowOffset = static_cast<std::uint32_t>(r.Position());
            // The views point into `table->source`. Tag bytes are changed in place below, but the
            // vector must not be resized during this loop.
            std::string_view url = r.ReadStringView("url");
            std::string_view hash = r.ReadStringView("hashCode");
            r.ReadInt32("size");
            std::size_t tagPos = r.Position();
            r.ReadByte("tag");
            std::uint8_t depCount = r.ReadByte("dependency count");
            if (depCount > r.Remaining() / 2)
                throw EndOfDataError("dependency count " + std::to_string(depCount) + " of row " + std::string(url) +
                                     " exceeds the data left");
            for (unsigned d = 0; d < depCount; ++d)
                r.ReadStringView("dependency");
            if (!IsSafeKeyInline(url)) {
                const std::string why =
                    "version table row refused: key \"" + std::string(url) + "\" is not a safe relative path";
                // One bad key refuses a whole remote table, whereas a local one just loses that
                // row.
                if (from == TableSource::Remote)
                    throw HostError(why);
                res_log::Error(why);
                continue;
            }
            if (from == TableSource::Remote) {
                // What this client holds is only its own table's business.
                table->source[tagPos] &= static_cast<std::uint8_t>(~ResInfo::TAG_DOWNLOADED);
                if (copyBack)
                    callerBytes[tagPos] &= static_cast<std::uint8_t>(~ResInfo::TAG_DOWNLOADED);
            }
            // This has to follow the clearing above, or a remote table would lose the bits just
            // carried over. An equal hash means the local file still has the right content; with a
            // new hash it has to be fetched again.
            if (oldCheck != nullptr) {
                const ResInfo* old = oldCheck->Find(url);
                if (old != nullptr && old->downloaded && old->hashCode == hash) {
                    table->source[tagPos] |= ResInfo::TAG_DOWNLOADED;
                    if (copyBack)
                        callerBytes[tagPos] |= ResInfo::TAG_DOWNLOADED;
                }
            }
            table->AppendFromSource(url, rowOffset, HashKey(url));
        }
        // Leftover bytes mean the count and the rows disagree, so the table is refused as a whole.
        if (r.Remaining() != 0)
            throw HostError(std::to_string(r.Remaining()) + " bytes follow the last of " + std::to_string(count) +
                            " rows");
        table->IndexAppended(0);
        return table;
    } catch (const std::exception& e) {
        res_log::Warning("版本文件内容异常，可能是写入不正确:  version:" + std::to_string(formatVersion) +
                         " message:" + e.what());
        return nullptr;
    }
}

// Works on a copy and leaves the caller's buffer in step with the table's tag bits, so the caller
// can store it as it is. The rvalue overload takes the buffer over and avoids the copy.
std::unique_ptr<VersionTable> ReadABConfigData(std::span<std::uint8_t> bytes, const VersionTable* oldCheck,
                                               TableSource source)
{
    return ReadTable(Bytes(bytes.begin(), bytes.end()), oldCheck, true, bytes, source);
}

std::unique_ptr<VersionTable> ReadABConfigData(Bytes&& bytes, const VersionTable* oldCheck, TableSource source)
{
    return ReadTable(std::move(bytes), oldCheck, false, {}, source);
}

// Returns the bytes read back from disk and not the ones just built, so the caller continues with
// what the file really holds. `error` is set only on failure.
std::optional<Bytes> WriteMD5ConfigFile(const VersionTable& table, std::string& error,
                                        std::optional<std::int32_t> version)
{
    try {
        Bytes bytes = WriteTableBytes(table);
        AssetCaching::WriteTableFile(bytes, version);
        std::string path = AssetCaching::persistentDataPath() + "/" + AssetCaching::TABLE_FILE_NAME;
        FileStream in(path, "rb");
        Bytes back(static_cast<std::size_t>(in.Length()));
        if (in.Read(back.data(), back.size()) != back.size())
            throw HostError("short read of " + path);
        return back;
    } catch (const std::exception& e) {
        error = std::string("merge error:") + e.what();
        return std::nullopt;
    }
}

} // namespace game
