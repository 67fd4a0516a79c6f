// A cached file that is there but damaged heals: its downloaded bit is cleared when the read
// finds the damage, and the next request fetches it again.
#include "resources/tests/loader_fixture.h"

namespace game::testing {
namespace {

class CacheHealing : public LoaderFixture {};

TEST_F(CacheHealing, DamagedCachedFileIsFetchedAgainOnTheNextRequest)
{
    const Item bundle{"ui/panel.ab", B("the panel, intact"), false, {}};
    const Item raw{"raw/tile.ab", B("tile bytes, intact"), true, {}};
    struct Case {
        const char* name;
        Item item;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The flipped bit leaves the length as it was, so a size check alone would not find it. The
    // other cases change the length: to half, to nothing, or by the last three bytes.
    const std::vector<Case> cases = {
        {"bundle cut short", bundle, [](auto& b) { b.erase(b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2), b.end()); }},
        {"bundle with a flipped bit", bundle, [](auto& b) { b[b.size() / 2] ^= 0x10; }},
        {"bundle emptied", bundle, [](auto& b) { b.clear(); }},
        {"raw file cut short", raw, [](auto& b) { b.erase(b.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, b.size())), b.end()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editions.clear();
        // Marks the item as downloaded. The damaged bytes are written over the file afterwards, so
        // the table vouches for a file that is no longer good.
        SeedCache(3, {c.item}, {c.item.key});
        auto stored = StoredOf(c.item);
        c.damage(stored);
        WriteFile(Data(c.item.key), stored);
        // Publishes the version the cache already has, so the table update changes nothing and the
        // downloaded bit lasts until the file is read.
        Publish(3, {c.item});
        RestartManager();
        ASSERT_EQ(LoadConfig(true), "");
        ASSERT_EQ(LoadConfig(false), "");
        // Several cases share one key and the server keeps counting, so hits are compared with
        // this starting value.
        const int hitsBefore = Hits(c.item);
        {
            // Messages can be logged from other threads, hence the lock. Clearing the list lets
            // the check below count only what this read says.
            std::lock_guard lock(logLock);
            warnings.clear();
        }

        // Requests name an asset without the ".ab" ending: "ui/panel.ab" is asked for as
        // "ui/panel".
        const std::string path = c.item.key.substr(0, c.item.key.size() - 3);
        auto first = Load({path});
        // A search from position 0 makes this a prefix test. The first request fails instead of
        // fetching by itself; it only clears the bit, which makes the next request download.
        EXPECT_EQ(first->error().rfind("file miss", 0), 0u) << first->error();
        EXPECT_EQ(Hits(c.item), hitsBefore) << "the damage is found by the read, not by a download";
        {
            std::lock_guard lock(logLock);
            ASSERT_EQ(warnings.size(), 1u) << "said once";
            EXPECT_NE(warnings[0].find("asset:" + c.item.key + " is damaged in the cache"), std::string::npos)
                << warnings[0];
        }
        EXPECT_FALSE(CachedTable()->Find(c.item.key)->downloaded) << "the bit is cleared in the table file";
        EXPECT_FALSE(ResLoader::IsDownloaded(path));

        auto second = Load({path});
        EXPECT_EQ(second->error(), "");
        EXPECT_EQ(Hits(c.item), hitsBefore + 1) << "fetched again";
        EXPECT_EQ(ReadFile(Data(c.item.key)), StoredOf(c.item)) << "the cache holds the good file again";
        EXPECT_TRUE(CachedTable()->Find(c.item.key)->downloaded);
        if (c.item.raw)
            EXPECT_EQ(second->mainAsset->bytes, c.item.content);
        else
            EXPECT_EQ(SourceText(second->mainAsset), "the panel, intact");
    }
}

} // namespace
} // namespace game::testing
