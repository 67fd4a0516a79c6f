// The content packer end to end on a temporary content folder: what it writes is read back with
// the host's own readers (table, container, diff, built-in index, bundles).
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "resources/table_diff.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "stage/bundle.h"
#include "stage/file_access.h"
#include "stage/object_template.h"
#include "stage/text_asset.h"
#include "stage/texture.h"
#include "stage/web_request.h"
#include "tools/dev_server/dev_server.h"
#include "tools/packer/packer.h"
#include "tools/packer/sample_map.h"
#include "tools/packer/sample_pictures.h"
#include "tools/tests/packer_fixture.h"

using namespace game;
namespace fs = std::filesystem;

using namespace packer_test;

// The host finds a bundle by a key computed from its path, so packer and host must agree on these
// results exactly. In the cases here the path is lowercased, the file name is cut at its first dot
// and ".ab" is added.
TEST(Packer, KeysFollowTheHostsPathRules)
{
    EXPECT_EQ(ContentKey("ui/LoadingView.prefab"), "ui/loadingview.ab");
    // "UI/Main.Panel.png" loses ".Panel.png" as a whole, not just ".png". Such a name still has a
    // key here, though a pack run refuses file names with more than one dot.
    EXPECT_EQ(ContentKey("UI/Main.Panel.png"), "ui/main.ab");
    EXPECT_EQ(ContentKey("raw/tiles/1/0_0.bytes"), "raw/tiles/1/0_0.ab");
    EXPECT_EQ(ContentKey("tsbytes/root.bytes"), "tsbytes/root.ab");
    // Scripts in a folder below "tsbytes" share one row named after that folder, so "ui/main" and
    // "ui/login" both land in "tsbytes/ui.ab". A script directly in "tsbytes", like "root", keeps
    // a row of its own.
    EXPECT_EQ(ContentKey("tsbytes/ui/main.bytes"), "tsbytes/ui.ab");
    EXPECT_EQ(ContentKey("tsbytes/ui/sub/x.bytes"), "tsbytes/ui/sub.ab");
}

TEST(Packer, WritesAServerTreeAndPackageTheHostReads)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    PackOptions options = Options(dir, 7);
    std::vector<std::string> progress;
    // Called once per row, counting up to the total. The lines collected are compared further
    // down, so their wording here and there must stay the same.
    options.onProgress = [&](int done, int total, const std::string& key, bool rebuilt) {
        progress.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + key + (rebuilt ? " built" : ""));
    };
    const PackResult result = Pack(options);
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    const fs::path server = result.serverRoot;
    EXPECT_EQ(server, dir.path / "out" / "server" / "assets" / "android");

    // version.txt carries the byte-order mark and reads back both ways.
    const Bytes versionText = Read(server / "version.txt");
    // Stops the test on a shorter file, because the first byte is indexed next.
    ASSERT_GE(versionText.size(), 3u);
    EXPECT_EQ(versionText[0], 0xEF);
    EXPECT_EQ(VersionFile::ParseLocal(versionText), 7);
    EXPECT_TRUE(fs::exists(server / "tishen.txt"));

    // The table is served under its version where other rows carry their digest:
    // "assetbundleconfiglist_7.ab" for version 7. A host that knows only the number from
    // version.txt can therefore build the name.
    auto table = ReadTable(server / "assetbundleconfiglist_7.ab");
    ASSERT_TRUE(table);
    std::vector<std::string> keys;
    for (const auto& row : *table)
        keys.push_back(row->url);
    // Seven source files make six rows, since the two scripts under "ui" share one. The comparison
    // also fixes the order of the table, which is sorted by key; packer.txt itself makes no row.
    EXPECT_EQ(keys, (std::vector<std::string>{"data/config.ab", "images/loadingpage/0.ab", "raw/tiles/1/0_0.ab",
                                              "tsbytes/root.ab", "tsbytes/ui.ab", "ui/loadingview.ab"}));
    EXPECT_EQ(progress.size(), 6u);
    // Rows are reported in table order, so the last line names the last key. On a first run there
    // is nothing to take over, hence "built".
    EXPECT_EQ(progress.back(), "6/6 ui/loadingview.ab built");

    for (const auto& row : *table) {
        const fs::path file = server / AssetCaching::AppendHash(row->url, row->hashCode);
        ASSERT_TRUE(fs::exists(file)) << file;
        const Bytes served = Read(file);
        // Size and digest both describe the file as served, that is the compressed container for a
        // bundle and the plain file for a raw row. Measuring the decompressed bundle here would
        // give other numbers.
        EXPECT_EQ(static_cast<std::int32_t>(served.size()), row->size) << row->url;
        EXPECT_EQ(ContentDigest(served), row->hashCode) << row->url;
        EXPECT_FALSE(row->downloaded);
        EXPECT_EQ(row->raw, row->url == "raw/tiles/1/0_0.ab") << row->url;
    }
    const ResInfo* view = table->Find("ui/loadingview.ab");
    ASSERT_NE(view, nullptr);
    // packer.txt names the picture by its content path, "images/loadingPage/0.png"; the row must
    // hold the lowercased key instead, as that is what the table is searched by.
    EXPECT_EQ(view->dependencies, (std::vector<std::string>{"images/loadingpage/0.ab"}));
    const ResInfo* tile = table->Find("raw/tiles/1/0_0.ab");
    // A raw row is served byte for byte, with no container or bundle around it, so it is compared
    // with the source file directly.
    EXPECT_EQ(Read(server / AssetCaching::AppendHash(tile->url, tile->hashCode)),
              Read(dir.path / "content" / "raw" / "tiles" / "1" / "0_0.bytes"));

    // Bundles open with the engine and hold their objects under assets/assetsources/<path>.
    auto openServed = [&](const std::string& key) {
        // The key must be in the table, as the row is used unchecked. The served file is opened in
        // two steps: the container is decoded first, and the bundle is then loaded from the plain
        // bytes.
        const ResInfo* row = table->Find(key);
        std::string error;
        auto plain = DecodeLzmaContainer(Read(server / AssetCaching::AppendHash(key, row->hashCode)), error);
        EXPECT_TRUE(plain) << error;
        auto bundle = stage::Bundle::LoadFromMemory(*plain, error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    };
    auto viewBundle = openServed("ui/loadingview.ab");
    // Keys are lowercase, but object names inside a bundle keep the case of the source path, so
    // "LoadingView.prefab" is asked for as it was written.
    auto tmpl = viewBundle->LoadAsset<stage::ObjectTemplate>("assets/assetsources/ui/LoadingView.prefab");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->root.name, "LoadingView");
    auto scripts = openServed("tsbytes/ui.ab");
    ASSERT_TRUE(scripts->LoadAsset<stage::TextAsset>("assets/assetsources/tsbytes/ui/main.bytes"));
    EXPECT_EQ(scripts->LoadAsset<stage::TextAsset>("assets/assetsources/tsbytes/ui/login.bytes")->text(),
              "export const login = 2;");
    auto picture = openServed("images/loadingpage/0.ab")->LoadAsset<stage::Texture2D>("assets/assetsources/images/loadingPage/0.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 4);

    // The package: the index, the table as built, and the built-in rows (with the picture the
    // loading view depends on) decompressed under their keys.
    const fs::path package = result.packageRoot;
    // The package's table stays compressed, identical to the served one, unlike the bundles beside
    // it, which are stored decompressed.
    EXPECT_EQ(Read(package / "assetbundleconfiglist.ab"), Read(server / "assetbundleconfiglist_7.ab"));
    const BuildinIndex::Entries index = BuildinIndex::Read(Read(package / "buildin.bytes"));
    // Looking up a missing key with [] adds it with an empty digest. The comparisons below then
    // fail as they should, but a key meant to be absent has to be checked with count, as is done
    // for the config row.
    std::map<std::string, std::string> listed(index.begin(), index.end());
    EXPECT_EQ(listed["assetbundleconfiglist.ab"], "7");
    // packer.txt marks only "ui/" and "tsbytes/" as built in. The picture is in this list because
    // the loading view depends on it, so a built-in row brings its dependencies into the package.
    for (const std::string key : {"ui/loadingview.ab", "images/loadingpage/0.ab", "tsbytes/root.ab", "tsbytes/ui.ab"}) {
        EXPECT_EQ(listed[key], table->Find(key)->hashCode) << key;
        std::string error;
        auto plain = DecodeLzmaContainer(Read(server / AssetCaching::AppendHash(key, listed[key])), error);
        EXPECT_EQ(Read(package / key), *plain) << key;
    }
    EXPECT_FALSE(listed.count("data/config.ab"));
    EXPECT_FALSE(fs::exists(package / "data" / "config.ab"));
}

// Runs build on the output of earlier ones: versions 1, 2 and 3 are packed into the same folder,
// and the later steps rely on the tables and the state left there. The order of the steps
// therefore matters.
TEST(Packer, IncrementalRunsRewriteNothingUnchangedAndDiffFromEveryEarlierVersion)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    ASSERT_TRUE(Pack(Options(dir, 1)).ok);
    const fs::path server = dir.path / "out" / "server" / "assets" / "android";
    auto v1 = ReadTable(server / "assetbundleconfiglist_1.ab");

    // The same content and version again: every row is taken over, nothing is written.
    PackResult again = Pack(Options(dir, 1));
    ASSERT_TRUE(again.ok) << Joined(again.errors);
    // Compared with the row count rather than a fixed number, so that adding a file to the sample
    // content does not break this check.
    EXPECT_EQ(again.rowsReused, again.rowCount);
    EXPECT_TRUE(again.written.empty()) << Joined(again.written);

    // One changed file: only its row file, the new table, the diff, version.txt and the state.
    Write(dir.path / "content" / "data" / "config.json", "{\"a\":2}");
    PackResult second = Pack(Options(dir, 2));
    ASSERT_TRUE(second.ok) << Joined(second.errors);
    EXPECT_EQ(second.rowsRebuilt, 1);
    auto v2 = ReadTable(server / "assetbundleconfiglist_2.ab");
    const std::string configFile = "server/assets/android/" + AssetCaching::AppendHash("data/config.ab", v2->Find("data/config.ab")->hashCode);
    std::vector<std::string> written = second.written;
    // The packer lists files in an order of its own, so the list is sorted before comparing; the
    // expected names below must be kept in sorted order too.
    std::sort(written.begin(), written.end());
    // The package's table and index appear although no built-in row changed, because both carry
    // the version number. The config bundle is absent from "package/" as it is not built in.
    EXPECT_EQ(written, (std::vector<std::string>{
                           "package/assetbundleconfiglist.ab", "package/buildin.bytes", "packer-state.txt",
                           "server/assets/android/assetbundleconfiglist_2.ab", configFile,
                           "server/assets/android/version.txt", "server/assets/android/vupdates/2/1.ab"}));
    // An unchanged row must keep its digest from one version to the next. The digest is part of
    // the served file name, so a new one would mean a new file for the same content.
    for (const auto& row : *v1) {
        if (row->url != "data/config.ab") {
            EXPECT_EQ(v2->Find(row->url)->hashCode, row->hashCode) << row->url;
        }
    }

    std::string error;
    // Diffs are filed as vupdates/<new version>/<old version>.ab, so this one leads from table 1
    // to table 2.
    auto diff = DecodeLzmaContainer(Read(server / "vupdates" / "2" / "1.ab"), error);
    ASSERT_TRUE(diff) << error;
    TableDiff d = TableDiff::Read(*diff);
    EXPECT_TRUE(d.added.empty());
    ASSERT_EQ(d.changed.size(), 1u);
    EXPECT_EQ(d.changed[0].url, "data/config.ab");
    EXPECT_TRUE(d.removed.empty());

    // A removed file and a new one: version 3 diffs from 1 and 2.
    fs::remove(dir.path / "content" / "raw" / "tiles" / "1" / "0_0.bytes");
    Write(dir.path / "content" / "images" / "icon.png", Png(2, 2, 9));
    PackResult third = Pack(Options(dir, 3));
    ASSERT_TRUE(third.ok) << Joined(third.errors);
    for (const char* from : {"1", "2"}) {
        auto bytes = DecodeLzmaContainer(Read(server / "vupdates" / "3" / (std::string(from) + ".ab")), error);
        ASSERT_TRUE(bytes) << error;
        TableDiff d3 = TableDiff::Read(*bytes);
        ASSERT_EQ(d3.added.size(), 1u) << from;
        EXPECT_EQ(d3.added[0].url, "images/icon.ab");
        EXPECT_EQ(d3.removed, (std::vector<std::string>{"raw/tiles/1/0_0.ab"})) << from;
    }
    // Applying the 1 -> 3 diff to table 1 gives table 3.
    auto v3 = ReadTable(server / "assetbundleconfiglist_3.ab");
    // The decoded result is used unchecked because the loop above has already decoded this same
    // file.
    auto d13 = TableDiff::Read(*DecodeLzmaContainer(Read(server / "vupdates" / "3" / "1.ab"), error));
    VersionTable merged;
    // Starts from a copy of table 1 and applies the three parts of the diff to it. Added and
    // changed rows both go through Set, which either inserts a row or replaces the one with the
    // same key.
    for (const auto& row : *v1)
        merged.Set(*row);
    for (const auto& r : d13.added)
        merged.Set(r);
    for (const auto& r : d13.changed)
        merged.Set(r);
    for (const auto& u : d13.removed)
        merged.Remove(u);
    // The count catches a row left over in the merged table, and the loop after it catches one
    // that is missing or differs. Neither check would be enough alone.
    EXPECT_EQ(merged.Count(), v3->Count());
    for (const auto& row : *v3)
        ASSERT_TRUE(merged.Find(row->url) && ResInfo::IsSame(*merged.Find(row->url), *row)) << row->url;

    // Version numbers only go up, and a version is never rebuilt from other content.
    PackResult older = Pack(Options(dir, 2));
    // The output already stands at version 3, so asking for 2 must fail whatever the content is.
    EXPECT_FALSE(older.ok);
    EXPECT_NE(Joined(older.errors).find("older than version 3"), std::string::npos) << Joined(older.errors);
    // Version 3 is asked for again with a different config. Accepting it would put two contents
    // under one number, and a host already at 3 would see no reason to update.
    Write(dir.path / "content" / "data" / "config.json", "{\"a\":3}");
    PackResult same = Pack(Options(dir, 3));
    EXPECT_FALSE(same.ok);
    EXPECT_NE(Joined(same.errors).find("already built from other content"), std::string::npos);
}

// Each case spoils a good content folder in one way and looks for the matching error. To add a
// case, give it a change and a piece of the message that fits no other fault.
TEST(Packer, BadInputIsReportedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& content)> spoil;
        const char* says;
    } cases[] = {
        {"a dot in a folder name", [](const fs::path& c) { Write(c / "ui.v2" / "a.png", Png(1, 1, 0)); }, "folder name holds"},
        {"two dots in a file name", [](const fs::path& c) { Write(c / "data" / "a.b.json", "{}"); }, "more than one"},
        {"a blank in a key", [](const fs::path& c) { Write(c / "data" / "my file.json", "{}"); }, "blanks"},
        {"a dependency cycle",
         [](const fs::path& c) { Write(c / "packer.txt", "depend ui/loadingview.ab data/config.ab\ndepend data/config.ab ui/loadingview.ab\n"); },
         "dependency cycle: data/config.ab -> ui/loadingview.ab -> data/config.ab"},
        {"a missing dependency", [](const fs::path& c) { Write(c / "packer.txt", "depend ui/loadingview.ab images/none.png\n"); },
         "images/none.ab, which no content file makes"},
        {"a broken picture", [](const fs::path& c) { Write(c / "images" / "bad.png", "\x89PNG\r\n\x1a\nbroken"); }, "bad.png: corrupt PNG"},
        {"a broken template", [](const fs::path& c) { Write(c / "ui" / "Bad.prefab", "template 1\nobject A\n  field x y\nend\n"); },
         "Bad.prefab: line 3"},
        {"a bad manifest line", [](const fs::path& c) { Write(c / "packer.txt", "bundle everything\n"); }, "line 1"},
        {"a material naming a missing picture",
         [](const fs::path& c) { Write(c / "mat" / "ui.mat", "material 1\ntexture _MainTex assets/assetsources/images/none.png\n"); },
         "which the content does not have"},
        {"a material naming a text as its picture",
         [](const fs::path& c) { Write(c / "mat" / "ui.mat", "material 1\ntexture _MainTex data/config.json\n"); },
         "not a picture in a bundle"},
        {"two raw files on one key",
         [](const fs::path& c) { Write(c / "raw" / "tiles" / "1" / "0_0.jpg", "x"); }, "a raw row holds one file"},
    };
    for (const Case& c : cases) {
        // Made anew inside the loop, so the folder of the previous case is already deleted. The
        // path is the same each time, as it depends on the process and the test only.
        TempDir dir;
        MakeContent(dir.path / "content", dir.path / "scripts");
        // Runs after MakeContent so that a case may replace a file it wrote; those that write
        // packer.txt drop the usual built-in and dependency lines with it.
        c.spoil(dir.path / "content");
        const PackResult result = Pack(Options(dir, 1));
        EXPECT_FALSE(result.ok) << c.what;
        // The dependency cycle is told from its lowest key on: it starts at "data/config.ab"
        // although the manifest names "ui/loadingview.ab" first.
        EXPECT_NE(Joined(result.errors).find(c.says), std::string::npos) << c.what << ":\n" << Joined(result.errors);
        // Even the output folder must not exist, which shows that the input is checked before
        // anything is created.
        EXPECT_FALSE(fs::exists(dir.path / "out")) << c.what;
    }
    TempDir dir;
    // Two faults at once: version 0 without nextVersion, and a folder where MakeContent never ran.
    // Both must be reported by the same run instead of stopping at the first.
    PackOptions noContent = Options(dir, 0);
    const PackResult result = Pack(noContent);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(Joined(result.errors).find("version must be 1 or more"), std::string::npos);
    EXPECT_NE(Joined(result.errors).find("no content folder"), std::string::npos);
}

TEST(Packer, OutputServedByTheDevServerChecksOut)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    const PackResult result = Pack(Options(dir, 5));
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    DevServer server;
    std::string error;
    // The packer's output folder as it is: the dev server serves its server tree.
    ASSERT_TRUE(server.Start((dir.path / "out").string(), 0, error)) << error;
    // The address is known only once the server has started, and the URLs built below depend on
    // it, so this call has to stay between Start and the first fetch.
    AssetCaching::SetRemoteResUrl(server.baseUrl());

    // Polls once per millisecond and gives up after 60000 rounds, about a minute or more. A
    // request that is still unfinished is returned as it is, and the checks at the call decide.
    auto fetch = [](const std::string& url) {
        auto r = stage::WebRequest::Get(url);
        for (int i = 0; i < 60000 && !r->isDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return r;
    };
    auto version = fetch(AssetCaching::remoteAssetBundleRoot() + "/version.txt?v=" + AssetCaching::TimeStamp());
    ASSERT_EQ(version->error(), "");
    EXPECT_EQ(VersionFile::ParseRemote(version->text()), 5);

    // The version "5" stands where a digest goes for other rows, which gives the same name the
    // packer wrote for the table.
    auto tableRequest = fetch(AssetCaching::GetUrl("assetbundleconfiglist.ab", "5"));
    ASSERT_EQ(tableRequest->error(), "");
    auto plain = DecodeLzmaContainer(tableRequest->bytes(), error);
    ASSERT_TRUE(plain) << error;
    auto table = ReadABConfigData(*plain, nullptr);
    ASSERT_TRUE(table);
    // Raw rows and bundles alike are checked on the bytes received, before any decoding, because
    // the digest covers the served form.
    for (const auto& row : *table) {
        auto file = fetch(AssetCaching::GetUrl(row->url, row->hashCode));
        ASSERT_EQ(file->error(), "") << row->url;
        EXPECT_EQ(ContentDigest(file->bytes()), row->hashCode) << row->url;
    }
}

TEST(Packer, NextVersionFollowsTheContent)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    // Version 0 would be refused on its own; with nextVersion set, the packer picks the number
    // from the state of the output.
    PackOptions options = Options(dir, 0);
    options.nextVersion = true;
    PackResult first = Pack(options);
    ASSERT_TRUE(first.ok) << Joined(first.errors);
    EXPECT_EQ(first.version, 1);
    PackResult same = Pack(options);
    ASSERT_TRUE(same.ok) << Joined(same.errors);
    // Unchanged content keeps its number, so repeating a run neither raises the version nor
    // touches a file.
    EXPECT_EQ(same.version, 1);
    EXPECT_TRUE(same.written.empty()) << Joined(same.written);
    Write(dir.path / "content" / "data" / "config.json", "{\"a\":9}");
    // A freeze list edited by hand on the server tree is kept; one given to the packer replaces it.
    Write(fs::path(first.serverRoot) / "tishen.txt", "1.0.3,1.0.4");
    PackResult changed = Pack(options);
    ASSERT_TRUE(changed.ok) << Joined(changed.errors);
    EXPECT_EQ(changed.version, 2);
    EXPECT_EQ(Read(fs::path(changed.serverRoot) / "tishen.txt"), (Bytes{'1', '.', '0', '.', '3', ',', '1', '.', '0', '.', '4'}));
    options.freezeVersions = {"2.0.0"};
    // Only the freeze list differs in this run. It is written out, yet the version stays at 2, as
    // the last check confirms: the list is not part of the content that counts.
    ASSERT_TRUE(Pack(options).ok);
    const Bytes frozen = Read(fs::path(changed.serverRoot) / "tishen.txt");
    EXPECT_EQ(std::string(frozen.begin(), frozen.end()), "2.0.0");
    const fs::path server = changed.serverRoot;
    EXPECT_TRUE(fs::exists(server / "vupdates" / "2" / "1.ab"));
    EXPECT_EQ(VersionFile::ParseLocal(Read(server / "version.txt")), 2);
}

TEST(Packer, AMaterialDependsOnTheRowsOfItsTextures)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    // The two textures are named in the two accepted ways, one with the "assets/assetsources/"
    // prefix and one by its path in the content folder. Both must lead to row keys.
    Write(dir.path / "content" / "mat" / "ui.mat",
          "material 1\nshader UI/Default\ntexture _MainTex assets/assetsources/images/loadingPage/0.png\n"
          "texture _Mask images/mask.png\n");
    Write(dir.path / "content" / "images" / "mask.png", Png(2, 2, 3));
    Write(dir.path / "content" / "mat" / "ui.png", Png(2, 2, 1)); // same row: no dependency on itself
    // "mat/own.mat" and "mat/own.png" both have the key "mat/own.ab", so the material names a
    // picture in its own bundle. Listing that would make the row depend on itself, which is a
    // cycle.
    Write(dir.path / "content" / "mat" / "own.mat", "material 1\ntexture _MainTex mat/own.png\n");
    Write(dir.path / "content" / "mat" / "own.png", Png(2, 2, 2));
    const PackResult result = Pack(Options(dir, 1));
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    auto table = ReadTable(fs::path(result.serverRoot) / "assetbundleconfiglist_1.ab");
    EXPECT_EQ(table->Find("mat/ui.ab")->dependencies,
              (std::vector<std::string>{"images/loadingpage/0.ab", "images/mask.ab"}));
    EXPECT_TRUE(table->Find("mat/own.ab")->dependencies.empty());
}

TEST(Packer, PacksTheSampleGame)
{
    TempDir dir;
    // Climbs three levels from this source file, through "tests" and "tools" to the project's
    // root. Moving the file to another depth breaks the path, and the check below then stops the
    // test.
    const fs::path content = fs::path(__FILE__).parent_path().parent_path().parent_path() / "game" / "content";
    ASSERT_TRUE(fs::is_directory(content)) << content;
    std::string error;
    ASSERT_TRUE(WriteSamplePictures((dir.path / "pictures").string(), error)) << error;
    PackOptions options;
    options.contentDir = content.string();
    // The sample pictures are drawn at test time into a second folder, which is packed together
    // with the first as if they were one content tree.
    options.extraContentDirs = {(dir.path / "pictures").string()};
    options.outDir = (dir.path / "out").string();
    options.version = 1;
    options.lzmaPreset = 1;
    const PackResult result = Pack(options);
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    auto table = ReadTable(fs::path(result.serverRoot) / "assetbundleconfiglist_1.ab");
    ASSERT_TRUE(table);
    // The boot sequence's fixed paths all resolve to rows, and ship inside the package.
    const BuildinIndex::Entries index = BuildinIndex::Read(Read(fs::path(result.packageRoot) / "buildin.bytes"));
    std::map<std::string, std::string> listed(index.begin(), index.end());
    for (const char* path : {"ui/LoadingView.prefab", "ui/FixedMessageBox.prefab", "images/loadingPage/0.png"}) {
        const ResInfo* row = table->Find(ContentKey(path));
        ASSERT_NE(row, nullptr) << path;
        EXPECT_EQ(listed[row->url], row->hashCode) << path;
    }
    // The order counts here and is not alphabetical: confirm comes before cancel.
    EXPECT_EQ(table->Find("ui/fixedmessagebox.ab")->dependencies,
              (std::vector<std::string>{"images/common/btnconfirm.ab", "images/common/btncancel.ab"}));
    std::string bundleError;
    // The bundle is loaded straight from the file, with no container to decode, since package
    // files are stored decompressed.
    auto view = stage::Bundle::LoadFromFile((fs::path(result.packageRoot) / "ui" / "loadingview.ab").string(), bundleError);
    ASSERT_TRUE(view) << bundleError;
    auto tmpl = view->LoadAsset<stage::ObjectTemplate>("assets/assetsources/ui/LoadingView.prefab");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->root.name, "LoadingView");

    // The playable map: its picture cut into 10 × 7 raw WebP tile rows, served (not shipped)
    // with its small map, back layers, tile data and cell template; the picture itself not packed.
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 7; ++row) {
            const std::string key = "raw/tiles/1/" + std::to_string(col) + "_" + std::to_string(row) + ".ab";
            const ResInfo* tile = table->Find(key);
            ASSERT_NE(tile, nullptr) << key;
            EXPECT_TRUE(tile->raw) << key;
            // Uses count so that asking does not add the key to the map.
            EXPECT_EQ(listed.count(tile->url), 0u) << key << " ships inside the package";
        }
    // Columns run from 0 to 9 and rows from 0 to 6, so these two names lie just past the edge.
    // Together with the loop they pin the grid at its exact size.
    EXPECT_EQ(table->Find("raw/tiles/1/10_0.ab"), nullptr);
    EXPECT_EQ(table->Find("raw/tiles/1/0_7.ab"), nullptr);
    EXPECT_EQ(table->Find("maps/1.ab"), nullptr);
    for (const char* key : {"map/smallmap/1.ab", "map/backlayer/1_1.ab", "map/backlayer/1_2.ab", "map/cell.ab",
                            "images/unit/hero.ab", "images/unit/shadow.ab"}) {
        const ResInfo* row = table->Find(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_FALSE(row->raw) << key;
    }
    const ResInfo* data = table->Find("raw/map/1.ab");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->raw);
    // Four bytes of header and two for each tile. The row is raw, so its size is that of the plain
    // data and can be worked out in advance.
    EXPECT_EQ(data->size, 4 + SampleMap::COLUMNS * SampleMap::ROWS * 2);
}

// The sample map's tile data agrees with its picture: the start and the roads are walkable, the
// lake, the houses and the sea are not, and the island the start lies on is numbered 1.
TEST(SampleMap, TheTileDataMatchesThePicturesObstacles)
{
    // Drawn once and used for the checks below. Picture positions are in pixels, while the
    // walkable and island arrays hold one entry per tile, row after row.
    const SampleMap map = DrawSampleMap();
    ASSERT_EQ(map.picture.width, SampleMap::WIDTH);
    ASSERT_EQ(map.picture.height, SampleMap::HEIGHT);
    // Whole-number division by CELL turns a pixel into its tile, so any pixel of a tile gives the
    // same answer.
    auto walkable = [&](int px, int py) {
        return map.walkable[static_cast<std::size_t>(py / SampleMap::CELL) * SampleMap::COLUMNS + px / SampleMap::CELL] != 0;
    };
    // Four bytes per pixel with alpha last, hence the offset of 3.
    auto alpha = [&](int px, int py) { return map.picture.pixels[(static_cast<std::size_t>(py) * SampleMap::WIDTH + px) * 4 + 3]; };
    struct Place {
        const char* what;
        int x, y;
        bool walkable;
    };
    // Positions are pixels picked on the drawn features, so redrawing a feature means moving its
    // point here. The river's course is a sine: 600 / 190 is about 3.158, its sine about -0.016,
    // and 1060 - 2.4 is cut to x = 1057.
    const Place places[] = {{"the start", SampleMap::START_X, SampleMap::START_Y, true},
                            {"the east road by the shore", 2290, 968, true},
                            {"the village street", 1990, 528, true},
                            {"a bridge over the river", 1210, 992, true},
                            {"the lake", 820, 640, false},
                            {"a house", 1845, 448, false},
                            {"the open sea", 20, 20, false},
                            {"the river", static_cast<int>(1060 + 150 * std::sin(600 / 190.0)), 1300, false}};
    for (const Place& p : places)
        EXPECT_EQ(walkable(p.x, p.y), p.walkable) << p.what;
    EXPECT_EQ(alpha(20, 20), 0) << "the sea is transparent, for the back layer";
    EXPECT_EQ(alpha(SampleMap::START_X, SampleMap::START_Y), 255);
    const std::size_t start = static_cast<std::size_t>(SampleMap::START_Y / SampleMap::CELL) * SampleMap::COLUMNS +
                              SampleMap::START_X / SampleMap::CELL;
    EXPECT_EQ(map.islands[start], 1);
    // An island number of 0 has to mean exactly "not walkable", in both directions. The loop stops
    // at the first tile that differs, to avoid a flood of messages.
    for (std::size_t i = 0; i < map.walkable.size(); ++i)
        ASSERT_EQ(map.walkable[i] != 0, map.islands[i] != 0) << "tile " << i;
    const std::vector<std::uint8_t> data = map.TileData();
    ASSERT_EQ(data.size(), 4 + map.walkable.size() * 2);
    EXPECT_EQ((std::vector<std::uint8_t>(data.begin(), data.begin() + 4)), (std::vector<std::uint8_t>{0, 20, 0, 20}));
    // Tile n takes bytes 4 + 2n and 5 + 2n, so tile 0 has bytes 4 and 5. This reads the second
    // byte of the start tile's pair.
    EXPECT_EQ(data[4 + start * 2 + 1], 1);
}
