#include "resources/version_table.h"

#include <filesystem>
#include <fstream>

#include "resources/asset_caching.h"
#include "resources/res_log.h"
#include "resources/table_codec.h"
#include "util/host_error.h"

namespace game {

// Smallest row: two empty strings, size, tag and dependency count.
static constexpr std::size_t MIN_ROW_SIZE = 2 + 2 + 4 + 1 + 1;

ResInfo* VersionTable::Find(const std::string& url) const
{
    auto it = index.find(url);
    return it == index.end() ? nullptr : it->second->get();
}

VersionTable::Row VersionTable::FindRow(const std::string& url) const
{
    auto it = index.find(url);
    return it == index.end() ? nullptr : *it->second;
}

void VersionTable::Set(ResInfo row) { Set(std::make_shared<ResInfo>(std::move(row))); }

void VersionTable::Set(Row row)
{
    auto [it, inserted] = index.try_emplace(row->url);
    if (inserted) {
        rows.push_back(std::move(row));
        it->second = std::prev(rows.end());
    } else {
        *it->second = std::move(row);
    }
}

bool VersionTable::Remove(const std::string& url)
{
    auto it = index.find(url);
    if (it == index.end())
        return false;
    rows.erase(it->second);
    index.erase(it);
    return true;
}

void VersionTable::Clear()
{
    rows.clear();
    index.clear();
}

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
    out.reserve(8 + table.Count() * 96);
    AppendInt32(out, VersionTable::FORMAT_VERSION);
    AppendInt32(out, static_cast<std::int32_t>(table.Count()));
    for (const auto& row : table)
        WriteTableRow(out, *row);
    return out;
}

std::unique_ptr<VersionTable> ReadABConfigData(std::span<std::uint8_t> bytes, const VersionTable* oldCheck)
{
    std::int32_t formatVersion = 0;
    try {
        TableReader r(bytes);
        formatVersion = r.ReadInt32("format version");
        if (formatVersion != VersionTable::FORMAT_VERSION)
            return nullptr;
        std::int32_t count = r.ReadCount("row count", MIN_ROW_SIZE);
        auto table = std::make_unique<VersionTable>();
        std::size_t offset = r.Position();
        for (std::int32_t i = 0; i < count; ++i) {
            auto row = std::make_shared<ResInfo>(ReadTableRow(bytes, offset));
            if (!AssetCaching::IsSafeKey(row->url)) {
                res_log::Error("version table row refused: key \"" + row->url +
                               "\" is not a safe relative path");
                continue;
            }
            if (oldCheck != nullptr) {
                const ResInfo* old = oldCheck->Find(row->url);
                if (old != nullptr && old->downloaded && old->hashCode == row->hashCode) {
                    row->downloaded = true;
                    bytes[static_cast<std::size_t>(row->tagPos)] |= ResInfo::TAG_DOWNLOADED;
                }
            }
            table->Set(std::move(row));
        }
        return table;
    } catch (const std::exception& e) {
        res_log::Warning("版本文件内容异常，可能是写入不正确:  version:" + std::to_string(formatVersion) +
                         " message:" + e.what());
        return nullptr;
    }
}

std::optional<Bytes> WriteMD5ConfigFile(const VersionTable& table, std::string& error)
{
    try {
        Bytes bytes = WriteTableBytes(table);
        AssetCaching::WriteTableFile(bytes);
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
