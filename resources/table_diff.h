#pragma once
// Table diffs: the change from one table edition to the next, in the (decompressed) layout
//   int32 count, added rows | int32 count, changed rows | int32 count, removed url strings
// with rows in the table row layout.
#include <optional>
#include <string>
#include <vector>

#include "resources/version_table.h"

namespace game {

struct TableDiff {
    std::vector<ResInfo> added;
    std::vector<ResInfo> changed;
    std::vector<std::string> removed;

    // The diff that turns `from` into `to`: rows only in `to` are added, rows in both that are
    // not `ResInfo::IsSame` are changed, rows only in `from` are removed; each list in the
    // enumeration order of its table.
    static TableDiff Make(const VersionTable& from, const VersionTable& to);
    // Throws HostError / EndOfDataError on short or corrupt input.
    static TableDiff Read(std::span<const std::uint8_t> bytes);
    Bytes Write() const;
};

// Applies a decompressed diff to `table` in place (`ReadABConfigDataWithDiff`), writes the merged
// table to the cached table file and makes the re-read file the table (so every row has its
// `tagPos`). Returns the empty text on success, else the error text. A changed row whose url is
// not in the table, a row with a refused key, or bytes after the removed urls fail the whole
// diff. The rows' downloaded flags are the old table's (same url and hash), never the diff's.
// With `version`, the local "version.txt" is replaced together with the table file.
std::string ReadABConfigDataWithDiff(std::unique_ptr<VersionTable>& table,
                                     std::span<const std::uint8_t> bytes,
                                     std::optional<std::int32_t> version = std::nullopt);

} // namespace game
