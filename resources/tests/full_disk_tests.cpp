// The table update on a full file system: a small tmpfs filled to the brim when the test may
// mount one, and a fault hook that fails file writes like ENOSPC at each step (write, sync,
// close). Either way the update reports the failure, the old table and version stay whole on
// disk and in memory, and once there is room again the same update succeeds.
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>

#include "resources/tests/loader_fixture.h"
#include "util/stream.h"

namespace game::testing {
namespace {

// Plays one failed-then-retried table update against four ways of running out of room. Each pass
// seeds edition 3 locally, publishes edition 4, fills the disk, expects the update to fail without
// a trace, then frees the disk and expects the same call to reach edition 4. The filling is either
// a real file on a mounted tmpfs or a process-wide hook on FileStream, so set-up, filling and
// tear-down all branch on the parameter or on whether the mount succeeded.
enum class Disk { Tmpfs, FailWrite, FailSync, FailClose };

std::string DiskName(const ::testing::TestParamInfo<Disk>& info)
{
    switch (info.param) {
    case Disk::Tmpfs: return "SmallTmpfs";
    case Disk::FailWrite: return "WriteFails";
    case Disk::FailSync: return "SyncFails";
    case Disk::FailClose: return "CloseFails";
    }
    return "Unknown";
}

class FullDisk : public LoaderFixture, public ::testing::WithParamInterface<Disk> {
public:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        if (GetParam() == Disk::Tmpfs) {
            // Mounts over the data folder, so the base set-up has to come first. On a skip the
            // test body does not run but TearDown still does, and `mounted` stays false so nothing
            // is unmounted.
            if (::mount("tmpfs", Data().c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); the hook variants run";
            mounted = true;
        }
    }
    void TearDown() override
    {
        // The hook is static and would go on failing writes in later tests.
        FileStream::SetFaultHook(nullptr);
        ResLoader::ResetState();
        AssetCaching::OnDestroy();
        // Unmounting comes before the base tear-down because a folder that is still a mount point
        // cannot be removed. MNT_DETACH works even while a file in it is open.
        if (mounted)
            ::umount2(Data().c_str(), MNT_DETACH);
        LoaderFixture::TearDown();
    }

    // Leaves no room for another file.
    void FillDisk()
    {
        if (GetParam() == Disk::Tmpfs) {
            std::FILE* f = std::fopen(Data("filler").c_str(), "wb");
            ASSERT_TRUE(f);
            std::vector<char> chunk(4096, 'f');
            // The flush after each chunk makes the lack of room show up here instead of staying in
            // the stdio buffer. With 256k in all, at most 64 chunks of 4096 bytes fit before the
            // loop ends.
            while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
            return;
        }
        const FileStream::Op failing = GetParam() == Disk::FailWrite  ? FileStream::Op::Write
                                       : GetParam() == Disk::FailSync ? FileStream::Op::Sync
                                                                      : FileStream::Op::Close;
        const std::string folder = Data();
        // The folder is captured by value because the hook outlives this call. `rfind(folder, 0)
        // == 0` is a prefix test, so only files in the data folder fail, and only at the chosen
        // step: with FailSync a write still gets 0 and the sync gets ENOSPC.
        FileStream::SetFaultHook([folder, failing](const std::string& path, FileStream::Op op) {
            return path.rfind(folder, 0) == 0 && op == failing ? ENOSPC : 0;
        });
    }
    void FreeDisk()
    {
        // Both steps suit every variant: clearing an unset hook changes nothing, and removing a
        // missing file just returns false.
        FileStream::SetFaultHook(nullptr);
        std::filesystem::remove(Data("filler"));
    }
    std::vector<std::string> Temporaries()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Data()))
            if (e.path().extension() == ".tmp")
                names.push_back(e.path().filename().string());
        return names;
    }

    Item a{"ui/a.ab", B("alpha"), false, {"common/c.ab"}};
    Item c{"common/c.ab", B("gamma"), false, {}};
    // Same key as `a` with other content, so edition 4 changes this row, keeps `c` as it was and
    // adds `d`.
    Item a2{"ui/a.ab", B("alpha, second edition"), false, {"common/c.ab"}};
    Item d{"ui/d.ab", B("delta"), false, {}};
    bool mounted = false;
};

TEST_P(FullDisk, TableUpdateFailsWholeAndKeepsTheOldTable)
{
    for (bool viaDiff : {true, false}) {
        SCOPED_TRACE(viaDiff ? "diff" : "whole table");
        SeedCache(3, {a, c}, {"common/c.ab"});
        // Publish makes a diff from every edition listed here, so the second pass must forget
        // those of the first.
        editions.clear();
        Publish(3, {a, c});
        Publish(4, {a2, c, d}, viaDiff);
        // The diff put on the server by the first pass is still there; without removing it the
        // update could take it instead of the whole table.
        if (!viaDiff)
            server.Remove(RemotePath("vupdates/4/3.ab"));
        const auto tableBefore = ReadFile(Data("assetbundleconfiglist.ab"));
        const auto versionBefore = ReadFile(Data("version.txt"));
        RestartManager();
        ASSERT_EQ(LoadConfig(true), "");
        auto backup = ResLoader::assetbundlePathDictionary;

        // Filled only after the restart and the local load, so the update alone meets the full
        // disk.
        FillDisk();
        const std::string error = LoadConfig(false);
        EXPECT_EQ(error.rfind("写入配置数据失败:", 0), 0u) << error;
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
        EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), tableBefore) << "the old table stays whole";
        EXPECT_EQ(ReadFile(Data("version.txt")), versionBefore);
        EXPECT_EQ(ResLoader::assetbundlePathDictionary, backup);
        EXPECT_EQ(ResLoader::assetbundleVersion, 3);
        EXPECT_TRUE(Temporaries().empty());

        // The cached table still works: a mark lands in place.
        auto request = Load({"common/c"});
        EXPECT_EQ(request->error(), "");

        FreeDisk();
        // Retried without a restart, so the failed attempt must leave nothing behind that blocks
        // the next one.
        EXPECT_EQ(LoadConfig(false), "");
        EXPECT_EQ(ResLoader::assetbundleVersion, 4);
        EXPECT_EQ(AssetCaching::GetVersion(), 4);
        auto cached = CachedTable();
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->Count(), 3u);
        // The downloaded mark of `c` carries over from the seeded table because its content did
        // not change; `a` was never downloaded.
        EXPECT_TRUE(cached->Find("common/c.ab")->downloaded);
        EXPECT_FALSE(cached->Find("ui/a.ab")->downloaded);
        EXPECT_TRUE(Temporaries().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDisk,
                         ::testing::Values(Disk::Tmpfs, Disk::FailWrite, Disk::FailSync, Disk::FailClose), DiskName);

} // namespace
} // namespace game::testing
