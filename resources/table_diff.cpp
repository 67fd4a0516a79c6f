/*
 * Computes, reads, writes and applies the difference between two editions of the version table.
 * Write and Read keep the same order of added, changed and removed, so the bytes of one parse in
 * the other. Applying goes in fixed stages: parse and check the diff, merge it into the table in
 * memory, write the table file, then replace the table with the one read back from it.
 */
#include "resources/table_diff.h"

#include "resources/asset_caching.h"
#include "resources/res_log.h"
#include "resources/table_codec.h"
#include "util/host_error.h"

namespace game {

// The least a row can take, 10 bytes in all. With 25 bytes left ReadCount refuses a count of 3,
// because 25 / 10 allows only 2, so a corrupt count cannot cause a huge reserve.
static constexpr std::size_t MIN_ROW_SIZE = 2 + 2 + 4 + 1 + 1;

TableDiff TableDiff::Make(const VersionTable& from, const VersionTable& to)
{
    TableDiff diff;
    for (const auto& row : to) {
        const ResInfo* old = from.Find(row->url);
        if (old == nullptr)
            diff.added.push_back(*row);
        else if (!ResInfo::IsSame(*old, *row))
            diff.changed.push_back(*row);
    }
    for (const auto& row : from)
        if (!to.Contains(row->url))
            diff.removed.push_back(row->url);
    return diff;
}

TableDiff TableDiff::Read(std::span<const std::uint8_t> bytes)
{
    TableDiff diff;
    TableReader r(bytes);
    std::size_t offset = 0;
    auto readRows = [&](std::vector<ResInfo>& into, const char* what) {
        std::int32_t n = r.ReadCount(what, MIN_ROW_SIZE);
        // ReadTableRow advances `offset`, not `r`, so the position is handed over here and given
        // back to a new reader after the last row.
        offset = r.Position();
        into.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            into.push_back(ReadTableRow(bytes, offset));
            into.back().tagPos = 0;  // offsets inside a diff mean nothing in the table file
        }
        r = TableReader(bytes, offset);
    };
    readRows(diff.added, "added row count");
    readRows(diff.changed, "changed row count");
    // A url takes at least its two-byte length, even when empty.
    std::int32_t n = r.ReadCount("removed url count", 2);
    diff.removed.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        diff.removed.push_back(r.ReadString("removed url"));
    if (r.Remaining() != 0)
        throw HostError(std::to_string(r.Remaining()) + " bytes follow the end of the diff");
    return diff;
}

Bytes TableDiff::Write() const
{
    Bytes out;
    AppendInt32(out, static_cast<std::int32_t>(added.size()));
    for (const auto& row : added)
        WriteTableRow(out, row);
    AppendInt32(out, static_cast<std::int32_t>(changed.size()));
    for (const auto& row : changed)
        WriteTableRow(out, row);
    AppendInt32(out, static_cast<std::int32_t>(removed.size()));
    for (const auto& url : removed)
        AppendString(out, url);
    return out;
}

std::string ReadABConfigDataWithDiff(std::unique_ptr<VersionTable>& table, std::span<const std::uint8_t> bytes,
                                     std::optional<std::int32_t> version)
{
    if (!table)
        return "no table to apply the diff to";
    TableDiff diff;
    try {
        // The whole diff is read and checked before the table is touched, so a bad diff leaves
        // the table as it was: every row's key, and every changed row's presence.
        diff = TableDiff::Read(bytes);
        for (const auto* rows : {&diff.added, &diff.changed})
            for (const auto& row : *rows)
                if (!AssetCaching::IsSafeKey(row.url))
                    throw HostError("version table row refused: key \"" + row.url +
                                    "\" is not a safe relative path");
        for (const auto& row : diff.changed)
            if (!table->Contains(row.url))
                throw HostError("The given key '" + row.url + "' was not present in the table.");
    } catch (const std::exception& e) {
        return e.what();
    }

    // Downloaded flags from the server mean nothing here: a row is downloaded only when this
    // client's old row was, with the same content.
    auto carryOver = [&](ResInfo& row) {
        // Must run before Set replaces the old row. A downloaded row keeps its flag if the hash is
        // unchanged and loses it if the hash differs.
        const ResInfo* old = table->Find(row.url);
        row.downloaded = old != nullptr && old->downloaded && old->hashCode == row.hashCode;
    };
    for (auto& row : diff.added) {
        carryOver(row);
        table->Set(std::move(row));
    }
    for (auto& row : diff.changed) {
        carryOver(row);
        table->Set(std::move(row));
    }
    // Removals come last, so a url listed as both changed and removed ends up out of the table.
    for (const auto& url : diff.removed)
        table->Remove(url);

    std::string error;
    // An error from here on returns with the merge already made in `table`; only the checks above
    // leave it untouched.
    std::optional<Bytes> written = WriteMD5ConfigFile(*table, error, version);
    if (!written)
        return error;
    auto reread = ReadABConfigData(std::move(*written), nullptr);
    if (!reread)
        return "merge error:the written table could not be read back";
    table = std::move(reread);
    return {};
}

} // namespace game
