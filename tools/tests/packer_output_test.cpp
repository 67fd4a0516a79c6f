// The packer's output under failure and odd input: write and rename failures part-way through a
// run, a file system that refuses to grow files, damaged served files, symbolic links, and
// dependency graphs far larger than any stack.
#include <sys/mount.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <map>
#include <random>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/content_digest.h"
#include "resources/version_file.h"
#include "tools/packer/dependency_graph.h"
#include "tools/tests/packer_fixture.h"

using namespace packer_test;

namespace {

// Every file below `dir` with its bytes.
std::map<std::string, Bytes> Snapshot(const fs::path& dir)
{
    std::map<std::string, Bytes> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            out[entry.path().lexically_relative(dir).generic_string()] = Read(entry.path());
    return out;
}

// Reads the output as the host would and checks it hangs together: the server's "version.txt"
// names a table whose every row is served with its digest; the package's index names the
// package's table and lists rows whose files are the served bundles decompressed. Returns the
// server's version (0 after a failure).
std::int32_t CheckReadable(const fs::path& out)
{
    const fs::path server = out / "server" / "assets" / "android";
    const fs::path package = out / "package";
    const std::int32_t version = VersionFile::ParseLocal(Read(server / "version.txt"));
    EXPECT_GT(version, 0);
    auto table = ReadTable(server / AssetCaching::AppendHash("assetbundleconfiglist.ab", std::to_string(version)));
    if (!table) {
        ADD_FAILURE() << "no table for version " << version;
        return 0;
    }
    for (const auto& row : *table) {
        const fs::path file = server / AssetCaching::AppendHash(row->url, row->hashCode);
        EXPECT_EQ(ContentDigest(Read(file)), row->hashCode) << file;
    }
    const BuildinIndex::Entries index = BuildinIndex::Read(Read(package / "buildin.bytes"));
    std::map<std::string, std::string> listed(index.begin(), index.end());
    EXPECT_EQ(listed["assetbundleconfiglist.ab"], std::to_string(version));
    EXPECT_EQ(Read(package / "assetbundleconfiglist.ab"), Read(server / AssetCaching::AppendHash("assetbundleconfiglist.ab", std::to_string(version))));
    for (const auto& [key, hash] : listed) {
        if (key == "assetbundleconfiglist.ab")
            continue;
        const ResInfo* row = table->Find(key);
        if (!row) {
            ADD_FAILURE() << key << " is built in but not in the table";
            continue;
        }
        EXPECT_EQ(row->hashCode, hash) << key;
        std::string error;
        auto plain = DecodeLzmaContainer(Read(server / AssetCaching::AppendHash(key, hash)), error);
        EXPECT_TRUE(plain) << key << ": " << error;
        if (plain) {
            EXPECT_EQ(Read(package / key), *plain) << key;
        }
    }
    return version;
}

// The second edition of the small game: a changed config, a changed built-in template, a new
// picture.
void ChangeContent(const fs::path& content)
{
    Write(content / "data" / "config.json", "{\"a\":2}");
    Write(content / "ui" / "LoadingView.prefab", "template 1\nobject LoadingView\n  object caption\n  end\nend\n");
    Write(content / "images" / "icon.png", Png(3, 3, 77));
}

// Writes without syncing: for the runs whose renames are under test, which need not wait for
// the disk.
bool WriteUnsynced(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string&)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return true;
}

} // namespace

TEST(PackerOutput, AWriteFailureAtAnyPointLeavesTheOldOutputWholeAndReadable)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    ASSERT_TRUE(Pack(Options(dir, 1)).ok);
    const fs::path out = dir.path / "out";
    const auto before = Snapshot(out);
    ChangeContent(dir.path / "content");

    // Fail the first write, then the second, ... until a run gets through.
    for (int failAt = 0;; ++failAt) {
        int calls = 0;
        PackOptions options = Options(dir, 2);
        options.writeFile = [&](const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
            if (calls++ == failAt) {
                // Part of the file reaches the disk before the disk is full.
                std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size() / 2));
                error = "cannot write " + path + ": No space left on device";
                return false;
            }
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
            return true;
        };
        const PackResult result = Pack(options);
        if (result.ok) {
            EXPECT_EQ(calls, failAt) << "every write was tried once";
            EXPECT_GE(failAt, 8); // the row files, the table, a diff, both indexes, the package, the state
            break;
        }
        SCOPED_TRACE("write " + std::to_string(failAt) + " failed");
        EXPECT_NE(Joined(result.errors).find("No space left on device; nothing was written"), std::string::npos)
            << Joined(result.errors);
        EXPECT_TRUE(result.written.empty()) << Joined(result.written);
        EXPECT_FALSE(result.notWritten.empty());
        EXPECT_EQ(Snapshot(out), before) << "not a file changed, added or left behind";
        EXPECT_EQ(CheckReadable(out), 1);
        ASSERT_LT(failAt, 50);
    }
    EXPECT_EQ(CheckReadable(out), 2);
}

TEST(PackerOutput, ARenameFailurePartWayPutsBackWhatWasSwitchedIn)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    ASSERT_TRUE(Pack(Options(dir, 1)).ok);
    const fs::path out = dir.path / "out";
    const auto before = Snapshot(out);
    ChangeContent(dir.path / "content");
    const fs::path first = dir.path / "first";
    fs::copy(out, first, fs::copy_options::recursive);
    auto restart = [&] {
        fs::remove_all(out);
        fs::copy(first, out, fs::copy_options::recursive);
    };

    // One rename fails, at each point in turn; the renames that put files back work.
    int planned = 0;
    for (int failAt = 0;; ++failAt) {
        restart();
        int calls = 0;
        PackOptions options = Options(dir, 2);
        options.writeFile = WriteUnsynced;
        options.renameFile = [&](const std::string& from, const std::string& to, std::string& error) {
            if (calls++ == failAt) {
                error = "cannot rename " + from + ": Input/output error";
                return false;
            }
            fs::rename(from, to);
            return true;
        };
        const PackResult result = Pack(options);
        if (result.ok) {
            planned = static_cast<int>(result.written.size());
            break;
        }
        SCOPED_TRACE("rename " + std::to_string(failAt) + " failed");
        EXPECT_NE(Joined(result.errors).find("Input/output error; the " + std::to_string(failAt) +
                                             " files switched in before it were put back: nothing was written"),
                  std::string::npos)
            << Joined(result.errors);
        EXPECT_TRUE(result.written.empty()) << Joined(result.written);
        EXPECT_EQ(Snapshot(out), before) << "not a file changed, added or left behind";
        EXPECT_EQ(CheckReadable(out), 1);
        ASSERT_LT(failAt, 50);
    }
    EXPECT_GE(planned, 8);
    EXPECT_EQ(CheckReadable(out), 2);

    // The disk breaks for good part-way: the files that cannot be put back are named as written,
    // their old content kept beside them, and the server's index, renamed last, still names a
    // version the server holds whole.
    for (int failAt = 1; failAt < planned; ++failAt) {
        restart();
        std::vector<std::string> renamed;
        PackOptions options = Options(dir, 2);
        options.writeFile = WriteUnsynced;
        options.renameFile = [&](const std::string& from, const std::string& to, std::string& error) {
            if (static_cast<int>(renamed.size()) >= failAt) {
                error = "Input/output error";
                return false;
            }
            renamed.push_back(fs::path(to).lexically_relative(out).generic_string());
            fs::rename(from, to);
            return true;
        };
        const PackResult result = Pack(options);
        ASSERT_FALSE(result.ok);
        SCOPED_TRACE("renames from " + std::to_string(failAt) + " on failed");
        // New files are removed without a rename; the newest replaced file cannot be put back,
        // so it and everything switched in before it stay.
        std::vector<std::string> kept = renamed;
        while (!kept.empty() && !before.count(kept.back()))
            kept.pop_back();
        EXPECT_EQ(result.written, kept);
        if (!kept.empty()) {
            EXPECT_NE(Joined(result.errors).find("putting back " + kept.back() + " failed too"), std::string::npos)
                << Joined(result.errors);
        }
        for (const std::string& name : kept)
            if (before.count(name)) {
                EXPECT_EQ(Read(out / (name + ".packer-old")), before.at(name)) << name;
            }
        const fs::path server = out / "server" / "assets" / "android";
        const std::int32_t version = VersionFile::ParseLocal(Read(server / "version.txt"));
        auto table = ReadTable(server / AssetCaching::AppendHash("assetbundleconfiglist.ab", std::to_string(version)));
        ASSERT_TRUE(table) << version;
        for (const auto& row : *table)
            EXPECT_EQ(ContentDigest(Read(server / AssetCaching::AppendHash(row->url, row->hashCode))), row->hashCode);
        // The next run completes the output and clears what the failed one left.
        ASSERT_TRUE(Pack(Options(dir, 2)).ok);
        EXPECT_EQ(CheckReadable(out), 2);
        for (const auto& entry : fs::recursive_directory_iterator(out))
            EXPECT_FALSE(entry.path().string().ends_with(".packer-old") || entry.path().string().ends_with(".packer-tmp"))
                << entry.path();
    }
}

// A real refusal by the kernel: files may not grow past a limit (EFBIG), as on a full disk the
// first files fit and a larger one is cut off.
TEST(PackerOutput, AFileSystemRefusingToGrowAFileLeavesTheOldOutputWhole)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    std::mt19937 random(7);
    std::string noise(300 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    Write(dir.path / "content" / "raw" / "big.bytes", noise.substr(0, 1000));
    ASSERT_TRUE(Pack(Options(dir, 1)).ok);
    const fs::path out = dir.path / "out";
    const auto before = Snapshot(out);
    ChangeContent(dir.path / "content"); // "data/config.ab" is written before "raw/big.ab"
    Write(dir.path / "content" / "raw" / "big.bytes", noise);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 128 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const PackResult result = Pack(Options(dir, 2));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    const std::string errors = Joined(result.errors);
    EXPECT_NE(errors.find("raw/big"), std::string::npos) << errors;
    EXPECT_NE(errors.find(std::strerror(EFBIG)), std::string::npos) << errors;
    EXPECT_NE(errors.find("nothing was written"), std::string::npos) << errors;
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(Snapshot(out), before);
    EXPECT_EQ(CheckReadable(out), 1);
    // With room again the same run goes through.
    ASSERT_TRUE(Pack(Options(dir, 2)).ok);
    EXPECT_EQ(CheckReadable(out), 2);
}

// A real full disk: a small tmpfs, where the test may mount one (as root with the right to mount).
TEST(PackerOutput, AFullDiskLeavesTheOldOutputWhole)
{
    TempDir dir;
    const fs::path disk = dir.path / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the write hook and file size limit tests stand in";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    MakeContent(dir.path / "content", dir.path / "scripts");
    PackOptions options = Options(dir, 1);
    options.outDir = (disk / "out").string();
    ASSERT_TRUE(Pack(options).ok);
    const auto before = Snapshot(disk / "out");
    ChangeContent(dir.path / "content");
    std::mt19937 random(11);
    std::string noise(240 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    Write(dir.path / "content" / "raw" / "big.bytes", noise);
    options.version = 2;
    const PackResult result = Pack(options);
    EXPECT_FALSE(result.ok);
    const std::string errors = Joined(result.errors);
    EXPECT_NE(errors.find(std::string(std::strerror(ENOSPC)) + "; nothing was written"), std::string::npos) << errors;
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(Snapshot(disk / "out"), before);
    EXPECT_EQ(CheckReadable(disk / "out"), 1);
}

TEST(PackerOutput, DamagedFilesAreBuiltAgainEvenAtTheirOwnSize)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    const PackResult first = Pack(Options(dir, 1));
    ASSERT_TRUE(first.ok) << Joined(first.errors);
    const fs::path out = dir.path / "out";
    auto table = ReadTable(fs::path(first.serverRoot) / "assetbundleconfiglist_1.ab");
    const std::string served =
        "server/assets/android/" + AssetCaching::AppendHash("data/config.ab", table->Find("data/config.ab")->hashCode);
    const std::string builtin = "package/ui/loadingview.ab";
    for (const std::string& name : {served, builtin}) {
        Bytes bytes = Read(out / name);
        bytes[bytes.size() / 2] ^= 0x40; // same size, other content
        std::ofstream(out / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    const PackResult again = Pack(Options(dir, 1));
    ASSERT_TRUE(again.ok) << Joined(again.errors);
    std::vector<std::string> written = again.written;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{builtin, served}));
    EXPECT_NE(Joined(again.warnings).find(served + " does not match its digest"), std::string::npos)
        << Joined(again.warnings);
    EXPECT_EQ(CheckReadable(out), 1);
}

TEST(PackerOutput, SymbolicLinksInsideAreFollowedOutsideSkippedWithAWarning)
{
    TempDir dir;
    const fs::path content = dir.path / "content";
    MakeContent(content, dir.path / "scripts");
    Write(dir.path / "outside.json", "{\"secret\":1}");
    fs::create_symlink("../images/loadingPage/0.png", content / "data" / "picture.png");
    fs::create_directory_symlink("data", content / "more");
    fs::create_symlink(dir.path / "outside.json", content / "data" / "outside.json");
    const PackResult result = Pack(Options(dir, 1));
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    auto table = ReadTable(fs::path(result.serverRoot) / "assetbundleconfiglist_1.ab");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Find("data/picture.ab"));
    EXPECT_TRUE(table->Find("more/config.ab"));
    EXPECT_TRUE(table->Find("more/picture.ab"));
    EXPECT_FALSE(table->Find("data/outside.ab"));
    EXPECT_FALSE(table->Find("more/outside.ab"));
    const std::string warnings = Joined(result.warnings);
    EXPECT_NE(warnings.find("skipping " + (content / "data" / "outside.json").string() +
                            ": a symbolic link to " + fs::canonical(dir.path / "outside.json").string() +
                            ", outside the folder packed"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(CheckReadable(dir.path / "out"), 1);
}

TEST(PackerOutput, LoopingAndBrokenSymbolicLinksAreErrorsAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& content)> link;
        const char* says;
    } cases[] = {
        {"a link to itself", [](const fs::path& c) { fs::create_symlink("self.json", c / "data" / "self.json"); },
         "self.json: a loop of symbolic links"},
        {"two links to each other",
         [](const fs::path& c) {
             fs::create_symlink("b.json", c / "data" / "a.json");
             fs::create_symlink("a.json", c / "data" / "b.json");
         },
         "a.json: a loop of symbolic links"},
        {"a folder link to its own folder", [](const fs::path& c) { fs::create_directory_symlink("..", c / "ui" / "up"); },
         "up: a loop of symbolic links (it leads back to"},
        {"a broken link", [](const fs::path& c) { fs::create_symlink("gone.json", c / "data" / "dangling.json"); },
         "dangling.json: a broken symbolic link"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        MakeContent(dir.path / "content", dir.path / "scripts");
        c.link(dir.path / "content");
        PackResult result;
        EXPECT_NO_THROW(result = Pack(Options(dir, 1))) << c.what;
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(Joined(result.errors).find(c.says), std::string::npos) << c.what << ":\n" << Joined(result.errors);
        EXPECT_FALSE(fs::exists(dir.path / "out")) << c.what;
    }
}

TEST(PackerOutput, DependencyChecksWalkA100000RowChainAndSharedLayersOnce)
{
    constexpr int ROWS = 100000;
    auto key = [](int i) {
        std::string digits = std::to_string(i);
        return "k" + std::string(6 - digits.size(), '0') + digits + ".ab";
    };
    DependencyMap chain;
    for (int i = 0; i < ROWS; ++i)
        chain[key(i)] = i + 1 < ROWS ? std::vector<std::string>{key(i + 1)} : std::vector<std::string>{};
    EXPECT_TRUE(FindDependencyCycles(chain).empty());
    EXPECT_EQ(DependencyClosure(chain, {key(0)}).size(), static_cast<std::size_t>(ROWS));
    EXPECT_EQ(DependencyClosure(chain, {key(ROWS - 3)}), (std::set<std::string>{key(ROWS - 3), key(ROWS - 2), key(ROWS - 1)}));

    // Closing the chain makes one cycle, told in short.
    chain[key(ROWS - 1)] = {key(0)};
    const std::vector<std::string> cycles = FindDependencyCycles(chain);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0], "dependency cycle: k000000.ab -> k000001.ab -> k000002.ab -> k000003.ab -> k000004.ab -> "
                         "k000005.ab -> k000006.ab -> k000007.ab -> ... (99988 more rows) -> k099996.ab -> "
                         "k099997.ab -> k099998.ab -> k099999.ab -> k000000.ab");

    // 40 layers of 2 rows, each row needing both rows of the next layer: 2^40 paths, 80 rows.
    DependencyMap layers;
    for (int layer = 0; layer < 40; ++layer)
        for (int side = 0; side < 2; ++side)
            layers[key(layer * 2 + side)] =
                layer + 1 < 40 ? std::vector<std::string>{key(layer * 2 + 2), key(layer * 2 + 3)} : std::vector<std::string>{};
    EXPECT_TRUE(FindDependencyCycles(layers).empty());
    EXPECT_EQ(DependencyClosure(layers, {key(0)}).size(), 79u);

    // Many cycles: the first ones are told, the rest counted; unknown keys are left alone.
    DependencyMap pairs;
    for (int i = 0; i < 50; ++i) {
        pairs[key(2 * i)] = {key(2 * i + 1), "missing.ab"};
        pairs[key(2 * i + 1)] = {key(2 * i)};
    }
    const std::vector<std::string> many = FindDependencyCycles(pairs, 20);
    ASSERT_EQ(many.size(), 21u);
    EXPECT_EQ(many[0], "dependency cycle: k000000.ab -> k000001.ab -> k000000.ab");
    EXPECT_EQ(many[20], "... and 30 more dependency cycles");
}
