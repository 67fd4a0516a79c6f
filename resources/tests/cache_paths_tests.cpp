// Cache paths and URLs, the local "version.txt", the freeze list and in-place tag updates of the
// cached table file.
#include <gtest/gtest.h>

#include "resources/tests/cache_fixture.h"
#include "resources/version_file.h"
#include "util/host_error.h"

namespace game::testing {
namespace {

class CacheTest : public CacheFixture {};

TEST_F(CacheTest, UrlsJoinTheRootWithHashedOrPlainKeys)
{
    // The root ends with a slash and the joined URLs below still have a single one there.
    AssetCaching::SetRemoteResUrl("http://127.0.0.1:9/res/");
    EXPECT_EQ(AssetCaching::remoteAssetBundleRoot(), "http://127.0.0.1:9/res/assets/android");
    // The hash goes between the name and the extension, not at the end, so the file keeps its
    // ".ab" ending.
    EXPECT_EQ(AssetCaching::GetUrl("ui/loadingview.ab", "abc"),
              "http://127.0.0.1:9/res/assets/android/ui/loadingview_abc.ab");
    EXPECT_EQ(AssetCaching::GetUrl("ui/loadingview.ab"), "http://127.0.0.1:9/res/assets/android/ui/loadingview.ab");
    EXPECT_EQ(AssetCaching::AppendHash("assetbundleconfiglist.ab", "37"), "assetbundleconfiglist_37.ab");
    // Text characters of a key are percent-encoded, so the URL stays well formed.
    EXPECT_EQ(AssetCaching::GetUrl("ui/loading view.ab", "abc"),
              "http://127.0.0.1:9/res/assets/android/ui/loading%20view_abc.ab");
    // Each UTF-8 byte is encoded on its own: this one character is E5 9B BE. Slashes between
    // folders stay as they are.
    EXPECT_EQ(AssetCaching::GetUrl("图.ab"), "http://127.0.0.1:9/res/assets/android/%E5%9B%BE.ab");
    // Ticks since the year 1 are far beyond the Unix epoch's 621355968000000000.
    EXPECT_GT(std::stoll(AssetCaching::TimeStamp()), 621355968000000000LL);
}

TEST_F(CacheTest, IsCachedAndDeleteFromCacheOfAbsentOrUnsafeKeysDoNothing)
{
    EXPECT_FALSE(AssetCaching::IsCached("ui/none.ab"));
    AssetCaching::DeleteFromCache("ui/none.ab");
    WriteFile(Data("ui/there.ab"), {1, 2});
    EXPECT_TRUE(AssetCaching::IsCached("ui/there.ab"));
    AssetCaching::DeleteFromCache("ui/there.ab");
    EXPECT_FALSE(AssetCaching::IsCached("ui/there.ab"));
    // A file beside the data folder is never reached through a key.
    WriteFile((root / "outside.ab").string(), {1});
    // IsCached and DeleteFromCache treat a key that leaves the data folder like an absent file,
    // whereas the path makers below throw for it. A caller that builds a path itself must
    // therefore be ready for HostError.
    EXPECT_FALSE(AssetCaching::IsCached("../outside.ab"));
    AssetCaching::DeleteFromCache("../outside.ab");
    EXPECT_TRUE(std::filesystem::exists(root / "outside.ab"));
    EXPECT_THROW(AssetCaching::CachePath("../outside.ab"), HostError);
    EXPECT_THROW(AssetCaching::BuildinPath("/abs.ab"), HostError);
}

TEST_F(CacheTest, VersionTextParsing)
{
    struct Case {
        const char* text;
        std::int32_t remote;
    };
    // Surrounding white space and a sign are accepted. Anything else that is not wholly a number
    // gives 0, as does a value beyond 32 bits: 2147483647 is the largest that passes, and
    // 99999999999 becomes 0 rather than being cut down.
    for (auto c : std::initializer_list<Case>{{"37", 37},
                                              {" \t37\r\n", 37},
                                              {"+5", 5},
                                              {"-3", -3},
                                              {"", 0},
                                              {"abc", 0},
                                              {"12a", 0},
                                              {"99999999999", 0},
                                              {"2147483647", 2147483647}})
        EXPECT_EQ(VersionFile::ParseRemote(c.text), c.remote) << c.text;

    Bytes withBom = VersionFile::WriteLocal(42);
    // The local file starts with the UTF-8 byte order mark, followed by the digits. Reading
    // accepts it with or without the mark.
    EXPECT_EQ(withBom, (Bytes{0xEF, 0xBB, 0xBF, '4', '2'}));
    EXPECT_EQ(VersionFile::ParseLocal(withBom), 42);
    EXPECT_EQ(VersionFile::ParseLocal(Bytes{'4', '2'}), 42);
    // A mark with no digits throws, while an empty text from the server counts as 0.
    EXPECT_THROW(VersionFile::ParseLocal(Bytes{0xEF, 0xBB, 0xBF}), HostError);
}

TEST_F(CacheTest, LocalVersionFileRoundTripsAndMissingReadsZeroWithWarning)
{
    EXPECT_EQ(AssetCaching::GetVersion(), 0);
    EXPECT_TRUE(Warned("首次启动或者版本文件被删除"));
    AssetCaching::SetVersion(37);
    EXPECT_EQ(ReadFile(Data("version.txt")), VersionFile::WriteLocal(37));
    EXPECT_EQ(AssetCaching::GetVersion(), 37);
    // GetVersion does not pass a parse failure on: a file that holds no number reads as 0, just
    // like a missing one.
    WriteFile(Data("version.txt"), {'x'});
    EXPECT_EQ(AssetCaching::GetVersion(), 0);
}

TEST_F(CacheTest, FreezeListMatchesTrimmedTextItemsExactly)
{
    // White space is removed from the ends of the whole text before it is split at the commas, so
    // the line break after the last item does no harm.
    EXPECT_TRUE(VersionFile::IsFrozen("  1.0.1,1.0.2\n", "1.0.2"));
    EXPECT_TRUE(VersionFile::IsFrozen("1.0.1", "1.0.1"));
    EXPECT_FALSE(VersionFile::IsFrozen("1.0.1, 1.0.2", "1.0.2"));  // items are not trimmed
    // Items are compared whole, so "1.0.10" does not freeze "1.0.1".
    EXPECT_FALSE(VersionFile::IsFrozen("1.0.10", "1.0.1"));
    // An empty list freezes nothing, not even an empty version.
    EXPECT_FALSE(VersionFile::IsFrozen("", ""));
    EXPECT_EQ(VersionFile::ParseFreezeList(VersionFile::WriteFreezeList({"a", "b"})),
              (std::vector<std::string>{"a", "b"}));
}

TEST_F(CacheTest, SetFileDownloadedRewritesOneTagByteInPlace)
{
    VersionTable t;
    t.Set(Row("a.ab", "1"));
    t.Set(Row("raw.ab", "2", 5, {}, ResInfo::TAG_RAW));
    std::string error;
    auto bytes = WriteMD5ConfigFile(t, error);
    ASSERT_TRUE(bytes);
    // The table is read back from its bytes because a row learns its tagPos only by being read;
    // the rows put into `t` do not have one.
    auto table = ReadABConfigData(*bytes, nullptr);
    ASSERT_TRUE(table);

    ResInfo* raw = table->Find("raw.ab");
    // Update changes the row in memory and SetFileDownloaded changes the byte on disk. Both are
    // needed, in this order, as GetNewTag gives the tag for the row's new state.
    raw->Update(true);
    AssetCaching::SetFileDownloaded(raw->tagPos, raw->GetNewTag());
    EXPECT_TRUE(AssetCaching::IsTableFileOpen());
    Bytes file = ReadFile(Data("assetbundleconfiglist.ab"));
    ASSERT_EQ(file.size(), bytes->size());
    // The raw flag must survive, since the whole byte is replaced and not just the downloaded bit.
    EXPECT_EQ(file[static_cast<std::size_t>(raw->tagPos)], ResInfo::TAG_RAW | ResInfo::TAG_DOWNLOADED);
    auto reread = ReadABConfigData(file, nullptr);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->Find("raw.ab")->downloaded);
    EXPECT_TRUE(reread->Find("raw.ab")->raw);
    EXPECT_FALSE(reread->Find("a.ab")->downloaded);

    raw->Update(false);
    AssetCaching::SetFileDownloaded(raw->tagPos, raw->GetNewTag());
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab"))[static_cast<std::size_t>(raw->tagPos)], ResInfo::TAG_RAW);
    // The file stays open between tag updates, and OnDestroy is what closes it.
    AssetCaching::OnDestroy();
    EXPECT_FALSE(AssetCaching::IsTableFileOpen());
}

TEST_F(CacheTest, SetFileDownloadedOutsideTheFileOrWithoutFileOnlyWarns)
{
    // There is no table file yet, so the call can only warn; it must not create one.
    AssetCaching::SetFileDownloaded(20, 1);
    EXPECT_TRUE(Warned("SetFileDownloaded:"));
    VersionTable t;
    t.Set(Row("a.ab", "1"));
    std::string error;
    auto bytes = WriteMD5ConfigFile(t, error);
    ASSERT_TRUE(bytes);
    // Offset 0 is what a row from a diff has before the table is read again: it must never
    // overwrite the file header; nor may an offset past the end grow the file.
    for (std::int32_t offset : {0, 3, static_cast<std::int32_t>(bytes->size()), 1 << 20}) {
        AssetCaching::SetFileDownloaded(offset, 1);
        EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), *bytes) << offset;
    }
}

TEST_F(CacheTest, WholeTableWriteClosesTheInPlaceHandleFirst)
{
    VersionTable t;
    t.Set(Row("a.ab", "1"));
    std::string error;
    auto bytes = WriteMD5ConfigFile(t, error);
    ASSERT_TRUE(bytes);
    auto table = ReadABConfigData(*bytes, nullptr);
    // Updating a tag leaves the file open for the next update, which sets up the conflict with the
    // whole write below.
    AssetCaching::SetFileDownloaded(table->Find("a.ab")->tagPos, 1);
    ASSERT_TRUE(AssetCaching::IsTableFileOpen());
    t.Set(Row("b.ab", "2"));
    // If the old handle stayed open across the rewrite, later tag updates could go through a
    // handle that belongs to the former content.
    ASSERT_TRUE(WriteMD5ConfigFile(t, error));
    EXPECT_FALSE(AssetCaching::IsTableFileOpen());
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), WriteTableBytes(t));
}

TEST_F(CacheTest, CleanCacheRemovesSubFoldersAndKeepsTopFilesOutsideTheEditor)
{
    WriteFile(Data("ui/a.ab"), {1});
    WriteFile(Data("raw/tiles/1/2_3.ab"), {1});
    WriteFile(Data("version.txt"), {'1'});
    // Without an argument the top-level files stay, so the version is still known after cleaning.
    // Passing true removes them as well.
    AssetCaching::CleanCache();
    EXPECT_FALSE(std::filesystem::exists(Data("ui")));
    EXPECT_FALSE(std::filesystem::exists(Data("raw")));
    EXPECT_TRUE(std::filesystem::exists(Data("version.txt")));
    AssetCaching::CleanCache(true);
    EXPECT_FALSE(std::filesystem::exists(Data("version.txt")));
}

} // namespace
} // namespace game::testing
