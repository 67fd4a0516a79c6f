// The version table in memory, its binary format, reading against an old table, diffs and the
// cached table file.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "resources/table_codec.h"
#include "resources/table_diff.h"
#include "resources/tests/cache_fixture.h"

namespace game::testing {
namespace {

// These tests drive the version table through the same calls the program uses: rows built in
// memory with Set, turned into bytes by WriteTableBytes, read back by ReadABConfigData and
// compared. Where the writer cannot produce an input, such as a duplicate row or an absurd count,
// the bytes are put together by hand. The second half makes a TableDiff from two tables, applies
// it with ReadABConfigDataWithDiff and checks both the table and the cached file. Reader failures
// show up as a null result plus a log entry, writer failures as HostError.
class TableTest : public CacheFixture {};

std::vector<std::string> Urls(const VersionTable& t)
{
    std::vector<std::string> v;
    for (const auto& r : t)
        v.push_back(r->url);
    return v;
}

// The rows cover no flag, each flag alone, both flags together, a dependency list and a key
// outside ASCII, so a round trip of this table touches each part of the row format.
VersionTable SampleTable()
{
    VersionTable t;
    t.Set(Row("ui/loadingview.ab", "h1", 120, {"ui/common.ab", "fonts/main.ab"}, ResInfo::TAG_DOWNLOADED));
    t.Set(Row("ui/common.ab", "h2", 3000));
    t.Set(Row("raw/tiles/3/5_2.ab", "h3", 77, {}, ResInfo::TAG_RAW));
    t.Set(Row("tsbytes/root.ab", "h4", 4, {}, ResInfo::TAG_RAW | ResInfo::TAG_DOWNLOADED));
    t.Set(Row("图片/地图.ab", "h5", 1));
    return t;
}

TEST_F(TableTest, EnumeratesInInsertionOrderAndReplacedKeyKeepsPlace)
{
    VersionTable t = SampleTable();
    // Replacing a row must not move it, while removing a key and setting it again below puts it
    // last. The two cases differ because a removed key gives up its slot.
    t.Set(Row("ui/common.ab", "h2-new", 1));
    EXPECT_EQ(Urls(t), (std::vector<std::string>{"ui/loadingview.ab", "ui/common.ab", "raw/tiles/3/5_2.ab",
                                                 "tsbytes/root.ab", "图片/地图.ab"}));
    EXPECT_EQ(t.Find("ui/common.ab")->hashCode, "h2-new");
    EXPECT_TRUE(t.Remove("ui/loadingview.ab"));
    EXPECT_FALSE(t.Remove("ui/loadingview.ab"));
    t.Set(Row("ui/loadingview.ab", "h1", 1));
    EXPECT_EQ(Urls(t).back(), "ui/loadingview.ab");
    EXPECT_EQ(t.Count(), 5u);
}

// Runs random edits on the table and on a plain vector side by side. About half the steps set a
// row, a quarter remove one and a quarter look one up, so removed places, reused keys and index
// growth mix in ways the small tests do not reach.
TEST_F(TableTest, EditsMatchAnOrderedModelAcrossReadsRemovalsAndRegrowth)
{
    // A model of the table: keys in insertion order with their hash texts.
    std::vector<std::pair<std::string, std::string>> model;
    auto modelFind = [&](const std::string& k) {
        return std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == k; });
    };
    // The fixed seed makes every run take the same steps, so a failing step can be reproduced.
    std::mt19937 gen(17);
    VersionTable t;
    for (int step = 0; step < 6000; ++step) {
        // With only 700 keys over 6000 steps, keys keep coming back, which exercises replacement
        // and re-adding after removal.
        std::string key = "k/" + std::to_string(gen() % 700) + ".ab";
        std::string hash = std::to_string(step);
        switch (gen() % 4) {
        case 0:
        case 1:
            t.Set(Row(key, hash));
            if (auto it = modelFind(key); it != model.end())
                it->second = hash;
            else
                model.emplace_back(key, hash);
            break;
        case 2:
            // The model is asked before its entry is erased below, since Remove must report
            // whether the key was there beforehand.
            EXPECT_EQ(t.Remove(key), modelFind(key) != model.end());
            if (auto it = modelFind(key); it != model.end())
                model.erase(it);
            break;
        default: {
            // Round trip through the file format now and then: rows then live in the bytes.
            if (step % 50 == 0) {
                auto back = ReadABConfigData(WriteTableBytes(t), nullptr);
                ASSERT_TRUE(back);
                // From here on the table holds rows backed by file bytes, and later Set calls add
                // rows with their own keys beside them. This also exercises move assignment onto a
                // filled table.
                t = std::move(*back);
            }
            ResInfo* r = t.Find(key);
            auto it = modelFind(key);
            ASSERT_EQ(r != nullptr, it != model.end()) << key;
            if (r) {
                EXPECT_EQ(r->hashCode, it->second);
            }
        }
        }
        ASSERT_EQ(t.Count(), model.size());
    }
    // The checks inside the loop cover membership, hashes and the count; only this full walk
    // compares the order.
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& row : t)
        seen.emplace_back(row->url, row->hashCode);
    EXPECT_EQ(seen, model);
}

TEST_F(TableTest, LaterDuplicateInAFileReplacesTheEarlierInItsPlace)
{
    // The file is written by hand as format version 2 with three rows, because a table in memory
    // cannot hold the same key twice.
    Bytes b;
    AppendInt32(b, 2);
    AppendInt32(b, 3);
    for (auto [url, hash] : {std::pair{"a.ab", "1"}, std::pair{"b.ab", "2"}, std::pair{"a.ab", "3"}}) {
        AppendString(b, url);
        AppendString(b, hash);
        AppendInt32(b, 1);
        AppendByte(b, 0);
        AppendByte(b, 0);
    }
    auto t = ReadABConfigData(b, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Count(), 2u);
    EXPECT_EQ(Urls(*t), (std::vector<std::string>{"a.ab", "b.ab"}));
    EXPECT_EQ(t->Find("a.ab")->hashCode, "3");
    // The row's tag offset is the later row's.
    EXPECT_EQ(t->Find("a.ab")->tagPos, static_cast<std::int32_t>(b.size() - 2));
}

TEST_F(TableTest, WrittenTableReadsBackWithTagOffsetsAndFlags)
{
    VersionTable t = SampleTable();
    Bytes bytes = WriteTableBytes(t);
    // Written tables are deterministic.
    EXPECT_EQ(bytes, WriteTableBytes(SampleTable()));
    auto back = ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(back);
    ASSERT_EQ(Urls(*back), Urls(t));
    for (const auto& row : *back) {
        const ResInfo* orig = t.Find(row->url);
        EXPECT_TRUE(ResInfo::IsSame(*orig, *row)) << row->url;
        // IsSame leaves the downloaded flag out, so it has to be compared separately.
        EXPECT_EQ(row->downloaded, orig->downloaded);
        // The tag byte really is at tagPos.
        EXPECT_EQ(bytes[static_cast<std::size_t>(row->tagPos)], orig->GetNewTag()) << row->url;
    }
    EXPECT_EQ(back->Find("ui/loadingview.ab")->dependencies,
              (std::vector<std::string>{"ui/common.ab", "fonts/main.ab"}));
    EXPECT_TRUE(back->Find("tsbytes/root.ab")->raw);
    EXPECT_TRUE(back->Find("tsbytes/root.ab")->downloaded);
    EXPECT_FALSE(back->Find("ui/common.ab")->raw);
}

TEST_F(TableTest, OtherFormatVersionsAreRejectedWithoutLog)
{
    for (std::int32_t v : {1, 3, 0, -2}) {
        Bytes bytes = WriteTableBytes(SampleTable());
        // Overwrites the four version bytes, low byte first: 3 becomes 03 00 00 00 and -2 becomes
        // FE FF FF FF. The rest of the table stays valid, so only the version can cause the
        // refusal.
        bytes[0] = static_cast<std::uint8_t>(v);
        bytes[1] = bytes[2] = bytes[3] = v < 0 ? 0xFF : 0;
        EXPECT_FALSE(ReadABConfigData(bytes, nullptr)) << v;
    }
    // A different format version is an expected case and stays silent, unlike damaged content,
    // which logs a warning.
    EXPECT_EQ(LogCount(), 0u);
}

TEST_F(TableTest, ZeroAndNegativeStringCountsReadAsNoString)
{
    for (std::int16_t count : {std::int16_t(0), std::int16_t(-1), std::int16_t(-300)}) {
        Bytes b;
        AppendInt32(b, 2);
        AppendInt32(b, 1);
        AppendString(b, "a.ab");
        // A count of zero or less must consume just its own two bytes. If the reader skipped more,
        // the size of 99 checked below would come out wrong.
        AppendInt16(b, count);  // hashCode: no string, nothing more consumed
        AppendInt32(b, 99);
        AppendByte(b, 0xFD);  // other bits are ignored
        AppendByte(b, 1);
        AppendInt16(b, 0);
        auto t = ReadABConfigData(b, nullptr);
        ASSERT_TRUE(t) << count;
        const ResInfo* r = t->Find("a.ab");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->hashCode, "");
        EXPECT_EQ(r->size, 99);
        EXPECT_TRUE(r->downloaded);
        EXPECT_FALSE(r->raw);
        // 0xFD has every bit set except 0x02. Only the downloaded bit survives, because the tag is
        // rebuilt from the two flags and not kept as read.
        EXPECT_EQ(r->GetNewTag(), 0x01);
        // The empty string still counts as one dependency; it is not dropped from the list.
        EXPECT_EQ(r->dependencies, (std::vector<std::string>{""}));
    }
}

// Each key is one case: same hash and downloaded, different hash, same hash but not downloaded,
// raw as well as downloaded, and absent from the old table.
TEST_F(TableTest, ReadingAgainstOldTableCarriesDownloadedBitOnlyForSameHash)
{
    VersionTable old;
    old.Set(Row("same.ab", "h", 1, {}, ResInfo::TAG_DOWNLOADED));
    old.Set(Row("changed.ab", "old", 1, {}, ResInfo::TAG_DOWNLOADED));
    old.Set(Row("notdownloaded.ab", "h", 1));
    old.Set(Row("raw.ab", "r", 1, {}, ResInfo::TAG_DOWNLOADED | ResInfo::TAG_RAW));
    VersionTable fresh;
    fresh.Set(Row("same.ab", "h", 1));
    fresh.Set(Row("changed.ab", "new", 1));
    fresh.Set(Row("notdownloaded.ab", "h", 1));
    fresh.Set(Row("raw.ab", "r", 1, {}, ResInfo::TAG_RAW));
    fresh.Set(Row("added.ab", "x", 1));
    Bytes bytes = WriteTableBytes(fresh);
    // Passing a named vector picks the overload that takes a span, which also writes the carried
    // bits into `bytes`. An rvalue would be taken over instead, and the second read below would
    // have nothing to check.
    auto t = ReadABConfigData(bytes, &old);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Find("same.ab")->downloaded);
    EXPECT_FALSE(t->Find("changed.ab")->downloaded);
    EXPECT_FALSE(t->Find("notdownloaded.ab")->downloaded);
    EXPECT_TRUE(t->Find("raw.ab")->downloaded);
    EXPECT_TRUE(t->Find("raw.ab")->raw);
    EXPECT_FALSE(t->Find("added.ab")->downloaded);
    // The input bytes carry the new bits, so storing them keeps the flags.
    auto again = ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(again);
    for (const auto& row : *t)
        EXPECT_EQ(again->Find(row->url)->GetNewTag(), row->GetNewTag()) << row->url;
}

TEST_F(TableTest, EveryTruncationFailsWithWarningAndNeverCrashes)
{
    Bytes full = WriteTableBytes(SampleTable());
    // Cuts shorter than four bytes end inside the version number, so the warning names version 0.
    // Longer cuts have already read the version and report 2. Both messages are checked after the
    // loop.
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ReadABConfigData(cut, nullptr)) << n;
    }
    EXPECT_TRUE(Warned("版本文件内容异常，可能是写入不正确:  version:0 message:"));
    EXPECT_TRUE(Warned("版本文件内容异常，可能是写入不正确:  version:2 message:"));
}

TEST_F(TableTest, HugeCountsAreRefusedBeforeAllocating)
{
    Bytes b;
    AppendInt32(b, 2);
    // The count is the largest 32-bit integer with a single key behind it, so it must be refused
    // against the data left before any space is reserved for rows.
    AppendInt32(b, 0x7FFFFFFF);
    AppendString(b, "a.ab");
    EXPECT_FALSE(ReadABConfigData(b, nullptr));
    EXPECT_TRUE(Warned("row count 2147483647 exceeds"));

    Bytes neg;
    AppendInt32(neg, 2);
    AppendInt32(neg, -1);
    EXPECT_FALSE(ReadABConfigData(neg, nullptr));
    EXPECT_TRUE(Warned("negative row count"));

    Bytes deps;
    AppendInt32(deps, 2);
    AppendInt32(deps, 1);
    AppendString(deps, "a.ab");
    AppendString(deps, "h");
    AppendInt32(deps, 1);
    AppendByte(deps, 0);
    // Only the 6 bytes of "b.ab" follow this count. Even empty strings take two bytes each, so at
    // most 3 dependencies could fit, not 255.
    AppendByte(deps, 255);
    AppendString(deps, "b.ab");
    EXPECT_FALSE(ReadABConfigData(deps, nullptr));
    EXPECT_TRUE(Warned("dependency count 255"));
}

TEST_F(TableTest, RowsWithKeysEscapingTheCacheAreRefused)
{
    const char* bad[] = {"../outside.ab", "/etc/passwd.ab", "a/../../b.ab", "a\\..\\b.ab", "c:/x.ab",
                         "a//b.ab", "./a.ab", "a/", "", "x?.ab", "x#y.ab", "%2e%2e/x.ab", "a\nb.ab"};
    VersionTable t;
    t.Set(Row("good/one.ab", "h"));
    // The writer does not check keys, so the bad rows do reach the bytes and the reader has to
    // drop them. The good rows on either side show that reading goes on after a refused one.
    for (const char* k : bad)
        t.Set(Row(k, "h"));
    t.Set(Row("good/two.ab", "h"));
    Bytes bytes = WriteTableBytes(t);
    auto back = ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(Urls(*back), (std::vector<std::string>{"good/one.ab", "good/two.ab"}));
    EXPECT_TRUE(Errored("key \"../outside.ab\" is not a safe relative path"));
    for (const char* k : bad)
        EXPECT_FALSE(AssetCaching::IsSafeKey(k)) << k;
    // Dots are refused only as a whole path segment; "..a" and "b...ab" are ordinary names.
    for (const char* k : {"a.ab", "ui/loading view.ab", "图片/地图.ab", "a.b/c-d_e.ab", "..a/b...ab"})
        EXPECT_TRUE(AssetCaching::IsSafeKey(k)) << k;
}

TEST_F(TableTest, WriterRefusesMoreThan255DependenciesAndOverlongStrings)
{
    VersionTable t;
    // The dependency count is one byte, so 256 is the first size that does not fit; 255 is checked
    // further down as the largest that does.
    t.Set(Row("a.ab", "h", 1, std::vector<std::string>(256, "d.ab")));
    EXPECT_THROW(WriteTableBytes(t), HostError);
    VersionTable u;
    // String lengths are signed 16-bit numbers with a maximum of 32767, so this key is one
    // character too long.
    u.Set(Row(std::string(32768, 'a'), "h"));
    EXPECT_THROW(WriteTableBytes(u), HostError);
    VersionTable ok;
    ok.Set(Row("a.ab", "h", 1, std::vector<std::string>(255, "d.ab")));
    Bytes okBytes = WriteTableBytes(ok);
    auto back = ReadABConfigData(okBytes, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Find("a.ab")->dependencies.size(), 255u);
}

TEST_F(TableTest, IsSameComparesUrlRawSizeHashAndDependencyOrder)
{
    ResInfo a = Row("a.ab", "h", 1, {"x.ab", "y.ab"});
    // The rows differ only in the downloaded flag, which describes the local copy and not the
    // content, so they count as the same.
    EXPECT_TRUE(ResInfo::IsSame(a, Row("a.ab", "h", 1, {"x.ab", "y.ab"}, ResInfo::TAG_DOWNLOADED)));
    EXPECT_FALSE(ResInfo::IsSame(a, Row("a.ab", "h", 1, {"y.ab", "x.ab"})));
    EXPECT_FALSE(ResInfo::IsSame(a, Row("a.ab", "h", 2, {"x.ab", "y.ab"})));
    EXPECT_FALSE(ResInfo::IsSame(a, Row("a.ab", "g", 1, {"x.ab", "y.ab"})));
    EXPECT_FALSE(ResInfo::IsSame(a, Row("a.ab", "h", 1, {"x.ab", "y.ab"}, ResInfo::TAG_RAW)));
    EXPECT_FALSE(ResInfo::IsSame(a, Row("b.ab", "h", 1, {"x.ab", "y.ab"})));
    // Holds because Row fills in a size of 10 and no dependencies when they are left out.
    EXPECT_TRUE(ResInfo::IsSame(Row("a.ab", "h"), Row("a.ab", "h", 10, {})));
}

TEST_F(TableTest, BuiltInTestComparesListedHashOnceAndRemembers)
{
    // "a.ab" is listed with the row's hash, "b.ab" with another one, and "c.ab" is not listed, so
    // only the first counts as built in.
    BuildinIndex::Assign({{"a.ab", "h"}, {"b.ab", "other"}});
    ResInfo a = Row("a.ab", "h");
    ResInfo b = Row("b.ab", "h");
    ResInfo c = Row("c.ab", "h");
    // The first call settles the answer inside the row. It has to come before the index is cleared
    // below, or there would be nothing to remember.
    EXPECT_TRUE(a.isBuildin());
    EXPECT_TRUE(a.localCached());
    EXPECT_FALSE(b.isBuildin());
    EXPECT_FALSE(c.localCached());
    BuildinIndex::Clear();
    EXPECT_TRUE(a.isBuildin());  // remembered
}

TEST_F(TableTest, WriteMD5ConfigFileWritesTheCacheFileAndReturnsIt)
{
    std::string error;
    auto bytes = WriteMD5ConfigFile(SampleTable(), error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(*bytes, WriteTableBytes(SampleTable()));
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), *bytes);

    // A data folder that cannot hold the file gives the merge error.
    std::filesystem::remove_all(Data());
    // A plain file now stands where the folder was, so the table file cannot be created beneath
    // it.
    WriteFile(root / "data", {1});
    auto failed = WriteMD5ConfigFile(SampleTable(), error);
    EXPECT_FALSE(failed);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("merge error:", 0), 0u) << error;
}

class DiffTest : public CacheFixture {};

TEST_F(DiffTest, MadeDiffTurnsOldTableIntoNewAndCarriesBits)
{
    VersionTable oldT;
    oldT.Set(Row("keep.ab", "k", 1, {}, ResInfo::TAG_DOWNLOADED));
    oldT.Set(Row("change.ab", "c1", 1, {}, ResInfo::TAG_DOWNLOADED));
    oldT.Set(Row("deps.ab", "d", 1, {"keep.ab"}, ResInfo::TAG_DOWNLOADED));
    oldT.Set(Row("gone.ab", "g", 1, {}, ResInfo::TAG_DOWNLOADED));
    VersionTable newT;
    newT.Set(Row("keep.ab", "k", 1));
    newT.Set(Row("change.ab", "c2", 1));
    newT.Set(Row("deps.ab", "d", 1, {"keep.ab", "new.ab"}));
    newT.Set(Row("new.ab", "n", 5, {}, ResInfo::TAG_RAW));

    TableDiff diff = TableDiff::Make(oldT, newT);
    EXPECT_EQ(diff.added.size(), 1u);
    // "change.ab" has a new hash and "deps.ab" a longer dependency list. "keep.ab" differs only in
    // its downloaded flag and therefore stays out of the diff.
    EXPECT_EQ(diff.changed.size(), 2u);
    EXPECT_EQ(diff.removed, (std::vector<std::string>{"gone.ab"}));
    Bytes bytes = diff.Write();
    TableDiff back = TableDiff::Read(bytes);
    EXPECT_EQ(back.Write(), bytes);

    std::string error;
    auto written = WriteMD5ConfigFile(oldT, error);
    ASSERT_TRUE(written) << error;
    auto table = ReadABConfigData(*written, nullptr);
    ASSERT_TRUE(table);
    EXPECT_EQ(ReadABConfigDataWithDiff(table, bytes), "");
    // Changed rows keep their places, the removed row leaves no gap and the added row comes last.
    EXPECT_EQ(Urls(*table), (std::vector<std::string>{"keep.ab", "change.ab", "deps.ab", "new.ab"}));
    EXPECT_TRUE(table->Find("keep.ab")->downloaded);     // untouched
    EXPECT_FALSE(table->Find("change.ab")->downloaded);  // new content
    EXPECT_TRUE(table->Find("deps.ab")->downloaded);     // same hash, new dependency list
    EXPECT_TRUE(table->Find("new.ab")->raw);
    // The table is the re-read cache file: every row has its real tag offset.
    Bytes file = ReadFile(Data("assetbundleconfiglist.ab"));
    for (const auto& row : *table) {
        ASSERT_GT(row->tagPos, 0) << row->url;
        EXPECT_EQ(file[static_cast<std::size_t>(row->tagPos)], row->GetNewTag()) << row->url;
    }
}

TEST_F(DiffTest, ChangedRowMissingFromTableFailsAndLeavesTableAsItWas)
{
    auto table = std::make_unique<VersionTable>();
    table->Set(Row("a.ab", "1"));
    TableDiff diff;
    // The added row is valid, so if the diff were applied row by row it would already be in the
    // table when the missing row is found. The checks below demand all or nothing, in memory and
    // on disk.
    diff.added.push_back(Row("b.ab", "2"));
    diff.changed.push_back(Row("missing.ab", "3"));
    std::string error = ReadABConfigDataWithDiff(table, diff.Write());
    EXPECT_NE(error.find("missing.ab"), std::string::npos) << error;
    EXPECT_EQ(Urls(*table), (std::vector<std::string>{"a.ab"}));
    EXPECT_FALSE(std::filesystem::exists(Data("assetbundleconfiglist.ab")));
}

TEST_F(DiffTest, TruncatedDiffFailsWithReadError)
{
    auto table = std::make_unique<VersionTable>();
    table->Set(Row("a.ab", "1"));
    TableDiff diff;
    diff.added.push_back(Row("b.ab", "2"));
    diff.removed.push_back("a.ab");
    Bytes full = diff.Write();
    for (std::size_t n = 0; n < full.size(); ++n) {
        // The same table is used for every cut, so a change left behind by any one of them would
        // show in the check after the loop.
        std::string error = ReadABConfigDataWithDiff(table, std::span(full).first(n));
        EXPECT_FALSE(error.empty()) << n;
    }
    EXPECT_EQ(Urls(*table), (std::vector<std::string>{"a.ab"}));
    Bytes huge;
    // A lone count with no data behind it must fail on the count itself, which the word "exceeds"
    // in the error confirms.
    AppendInt32(huge, 0x40000000);
    EXPECT_NE(ReadABConfigDataWithDiff(table, huge).find("exceeds"), std::string::npos);
}

TEST_F(DiffTest, RemovedAbsentUrlsAreIgnored)
{
    auto table = std::make_unique<VersionTable>();
    table->Set(Row("a.ab", "1"));
    TableDiff diff;
    // One url is absent and one is present: the absent one causes no error and does not stop the
    // other from being removed.
    diff.removed = {"nothere.ab", "a.ab"};
    EXPECT_EQ(ReadABConfigDataWithDiff(table, diff.Write()), "");
    EXPECT_EQ(table->Count(), 0u);
}

} // namespace
} // namespace game::testing
