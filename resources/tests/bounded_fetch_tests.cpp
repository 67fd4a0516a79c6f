// Every fetch from the resource server ends in bounded time and memory: a trickling server fails
// the minimum rate or the deadline, an endless one the size cap of what it was asked for. And a
// download pass reports its progress.
#include "resources/fetch_limits.h"
#include "resources/tests/loader_fixture.h"

namespace game::testing {
namespace {

// The limits are global state that each test shortens. They are saved before the test and restored
// in TearDown, which runs even after a failed ASSERT, so no later test inherits them.
class BoundedFetch : public LoaderFixture {
public:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        saved = FetchLimits::current;
    }
    void TearDown() override
    {
        FetchLimits::current = saved;
        LoaderFixture::TearDown();
    }

    // Short windows, so a stall shows within a second or two.
    static void QuickLimits()
    {
        // Anything slower than 100 bytes per second over a one-second window counts as stalled.
        FetchLimits::current.minBytesPerSecond = 100;
        FetchLimits::current.minRateWindow = 1;
    }

    static std::vector<std::uint8_t> Noise(std::size_t n, unsigned seed)
    {
        // A fixed seed gives the same bytes on every run, so sizes and hashes repeat. Random bytes
        // hardly compress, which keeps the downloads large enough to report progress.
        std::mt19937 gen(seed);
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(gen());
        return v;
    }

    Item a{"ui/a.ab", B("alpha"), false, {}};
    Item r{"raw/r.ab", B("raw bytes"), true, {}};
    FetchLimits saved;
};

// The cached table is version 0 and the server offers version 4. Each case spoils one of the two
// fetches on the way there and expects an error with the client still at version 0.
TEST_F(BoundedFetch, TricklingOrEndlessTableFetchesFail)
{
    struct Case {
        const char* name;
        std::function<void(BoundedFetch&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"version trickles", [](BoundedFetch& t) { t.server.Trickle(RemotePath("version.txt")); }, "  url:"},
        {"version endless", [](BoundedFetch& t) { t.server.Endless(RemotePath("version.txt")); },
         "response larger than 1024 bytes"},
        {"table endless",
         [](BoundedFetch& t) { t.server.Endless(RemotePath("assetbundleconfiglist_4.ab")); },
         "response larger than"},
        {"table trickles past the deadline",
         [](BoundedFetch& t) {
             // The rate check is out of reach; the deadline from the table cap ends it.
             FetchLimits::current.minBytesPerSecond = 1;
             FetchLimits::current.minRateWindow = 600;
             // These small values bring the deadline down to seconds, long before the 600-second
             // rate window can close.
             FetchLimits::current.deadlineBaseSeconds = 1;
             FetchLimits::current.maxTableBytes = 1000;
             FetchLimits::current.deadlineBytesPerSecond = 1000;
             t.server.Trickle(RemotePath("assetbundleconfiglist_4.ab"));
         },
         "Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases spoil this file and change the limits, so each case starts from a good
        // version file and the saved limits.
        server.Put(RemotePath("version.txt"), B("4"));
        SeedCache(0, {a}, {});
        FetchLimits::current = saved;
        QuickLimits();
        // The cap is 1 MiB for every case but the last, which lowers it to 1000 bytes. That is why
        // spoil has to run after this line.
        FetchLimits::current.maxTableBytes = 1 << 20;
        c.spoil(*this);
        RestartManager();
        // The cached table loads without the server, so the failure can only come from the second
        // LoadConfig.
        ASSERT_EQ(LoadConfig(true), "");
        const std::string error = LoadConfig(false);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(ResLoader::assetbundleVersion, 0);
        // The bound is 64 MiB, well above the caps so that buffered data fits, yet an endless body
        // that was read on would pass it.
        EXPECT_LT(server.FedBytes(), std::size_t(64) << 20) << "memory stays bounded";
    }
}

// A failed download must leave no trace: the cached table still says not downloaded, and no file
// stands under the final name. Otherwise a later start would take a partial file for a complete
// one.
TEST_F(BoundedFetch, TricklingOrEndlessDownloadsFailAndMarkNothing)
{
    struct Case {
        const char* name;
        Item item;
        bool endless;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"bundle trickles", a, false, "url:"},
        {"raw file trickles", r, false, "url:"},
        {"bundle endless", a, true, "response larger than"},
        {"raw file endless", r, true, "response larger than " + std::to_string(ServedOf(r).size()) + " bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeedCache(3, {c.item}, {});
        // Each case publishes version 3 again with a different item, so the editions of the
        // previous case are dropped first.
        editions.clear();
        Publish(3, {c.item});
        // The server stores a file under its key with the content hash added, so this is the name
        // to spoil, not the bare key.
        const std::string served = RemotePath(AssetCaching::AppendHash(c.item.key, RowOf(c.item).hashCode));
        if (c.endless)
            server.Endless(served);
        else
            server.Trickle(served);
        QuickLimits();
        RestartManager();
        ASSERT_EQ(LoadConfig(true), "");
        ASSERT_EQ(LoadConfig(false), "");
        // Requests name an asset without its extension: ui/a.ab has 7 characters, and the first 4
        // give ui/a.
        auto request = Load({c.item.key.substr(0, c.item.key.size() - 3)});
        EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
        EXPECT_FALSE(CachedTable()->Find(c.item.key)->downloaded);
        EXPECT_FALSE(std::filesystem::exists(Data(c.item.key)));
    }
}

TEST_F(BoundedFetch, DownloadPassReportsMonotonicProgressUpToTheTotal)
{
    std::vector<Item> items;
    // Sizes run from 20000 to 45000 bytes, and the even ones are raw files, so one pass mixes both
    // kinds.
    for (int i = 0; i < 6; ++i)
        items.push_back(Item{"pack/f" + std::to_string(i) + ".ab", Noise(20000 + i * 5000, i), i % 2 == 0, {}});
    // Only f1 is cached. It makes the first report start above zero.
    SeedCache(3, items, {"pack/f1.ab"});
    Publish(3, items);
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    ASSERT_EQ(LoadConfig(false), "");

    std::int64_t expectedTotal = 0;
    // All six rows count, the cached one included, because a download request measures everything
    // it was asked for.
    for (const auto& item : items)
        expectedTotal += RowOf(item).size;
    std::vector<DownloadRequest::PassProgress> seen;
    DownloadRequest::onPassProgress = [&](const DownloadRequest&, const DownloadRequest::PassProgress& p) {
        seen.push_back(p);
    };
    std::vector<std::optional<std::string>> paths;
    for (const auto& item : items)
        paths.emplace_back(item.key.substr(0, item.key.size() - 3));
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, paths, true);
    bool called = false;
    ResLoader::BeginDownloadRequest(request, [&](DownloadRequest&) { called = true; });
    ASSERT_TRUE(Pump([&] { return called; }));
    // The callback writes to the local `seen`, so it is removed before any ASSERT below can leave
    // the test.
    DownloadRequest::onPassProgress = nullptr;

    ASSERT_EQ(request->error(), "");
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].total, expectedTotal) << "the total is known from the start";
        EXPECT_EQ(seen[i].filesTotal, 6);
        if (i > 0) {
            EXPECT_GE(seen[i].done, seen[i - 1].done) << "never goes back";
            EXPECT_GE(seen[i].filesDone, seen[i - 1].filesDone);
        }
    }
    EXPECT_EQ(seen.front().done, RowOf(items[1]).size) << "the cached row counts as done";
    EXPECT_EQ(seen.back().done, expectedTotal);
    EXPECT_EQ(seen.back().filesDone, 6);

    // The terminal shows the same, ending with the whole.
    std::vector<std::string> lines;
    {
        // Log lines may arrive from other threads, so the list is read under its lock.
        std::lock_guard lock(logLock);
        for (const auto& l : infos)
            if (l.rfind("下载资源: ", 0) == 0)
                lines.push_back(l);
    }
    // At least an opening and a closing line are expected; how many come between depends on timing
    // and is not checked.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.back().find("6/6 files"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(std::to_string(expectedTotal) + "/" + std::to_string(expectedTotal) + " bytes, 100%) done"),
              std::string::npos)
        << lines.back();
}

// Unlike the download request above, an asset request counts only what it has to fetch. g0 is
// cached, so the pass shows three files out of the four requested.
TEST_F(BoundedFetch, AssetRequestThatDownloadsShowsItsPassOnTheTerminal)
{
    std::vector<Item> items;
    std::vector<std::string> paths;
    std::int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        items.push_back(Item{"pack/g" + std::to_string(i) + ".ab", Noise(30000, 40 + i), false, {}});
        paths.push_back("pack/g" + std::to_string(i));
    }
    SeedCache(3, items, {"pack/g0.ab"});
    Publish(3, items);
    // Starts at 1 to leave out the cached g0, whose size is no part of this pass.
    for (std::size_t i = 1; i < items.size(); ++i)
        total += RowOf(items[i]).size;
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    ASSERT_EQ(LoadConfig(false), "");
    auto request = Load(paths);
    ASSERT_EQ(request->error(), "");

    std::vector<std::string> lines;
    {
        std::lock_guard lock(logLock);
        for (const auto& l : infos)
            if (l.rfind("下载资源: ", 0) == 0)
                lines.push_back(l);
    }
    ASSERT_GE(lines.size(), 2u);
    // The first line comes before any file is finished, so it shows the pass from its start.
    EXPECT_NE(lines.front().find("0/3 files"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("3/3 files"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(std::to_string(total) + "/" + std::to_string(total) + " bytes, 100%) done"),
              std::string::npos)
        << lines.back();
}

} // namespace
} // namespace game::testing
