/*
 * Converts the package index between its byte form and a list of key and value pairs, and keeps
 * one process-wide map for lookups. `Read` only returns a list, so bytes that fail to parse leave
 * the map untouched; `Assign` then replaces the map's whole content.
 */
#include "resources/buildin_index.h"

#include "resources/table_codec.h"

namespace game {
namespace {

// `abList`: key → hash of every built-in file. Main thread only.
std::unordered_map<std::string, std::string>& AbList()
{
    static std::unordered_map<std::string, std::string> list = [] {
        std::unordered_map<std::string, std::string> m;
        m.reserve(1024);
        return m;
    }();
    return list;
}

} // namespace

BuildinIndex::Entries BuildinIndex::Read(std::span<const std::uint8_t> bytes)
{
    TableReader r(bytes);
    std::int32_t n = r.ReadCount("built-in entry count", 4);
    Entries entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // Key and value are read in separate statements because the order in which call arguments
        // are evaluated is not fixed.
        std::string key = r.ReadString("built-in key");
        std::string value = r.ReadString("built-in value");
        entries.emplace_back(std::move(key), std::move(value));
    }
    return entries;
}

Bytes BuildinIndex::Write(const Entries& entries)
{
    Bytes out;
    AppendInt32(out, static_cast<std::int32_t>(entries.size()));
    for (const auto& [k, v] : entries) {
        AppendString(out, k);
        AppendString(out, v);
    }
    return out;
}

void BuildinIndex::Assign(const Entries& entries)
{
    auto& list = AbList();
    // A key listed twice keeps its last value, so `Count` can be below the number of entries.
    list.clear();
    for (const auto& [k, v] : entries)
        list[k] = v;
}

void BuildinIndex::Clear() { AbList().clear(); }

const std::string* BuildinIndex::GetAssetHashCode(const std::string& key)
{
    auto& list = AbList();
    auto it = list.find(key);
    // The pointer refers into the map and must not be kept across `Assign` or `Clear`.
    return it == list.end() ? nullptr : &it->second;
}

std::size_t BuildinIndex::Count() { return AbList().size(); }

} // namespace game
