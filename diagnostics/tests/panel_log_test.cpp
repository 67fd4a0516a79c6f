// The output panel's log store: entry format, chunking at its boundary, the first errors, and
// logging from four threads while the main thread refreshes.
#include "diagnostics/panel_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace game {
namespace {

using stage::LogType;

TEST(PanelLogTest, EntriesCarryTheirTimeWithoutLeadingZerosAndTheColourOfTheirType)
{
    EXPECT_EQ(PanelLog::Format("hi", LogType::Log, 9, 5, 7, 42), "\n<size=14>[9:5:7.42]</size><color=white>hi</color>");
    EXPECT_EQ(PanelLog::Format("w", LogType::Warning, 23, 59, 0, 0), "\n<size=14>[23:59:0.0]</size><color=yellow>w</color>");
    for (LogType t : {LogType::Error, LogType::Assert, LogType::Exception})
        EXPECT_EQ(PanelLog::Format("e", t, 0, 0, 0, 999), "\n<size=14>[0:0:0.999]</size><color=red>e</color>");
    EXPECT_EQ(PanelLog::Length("中文ab"), 4u);
}

TEST(PanelLogTest, AnEntryThatReachesTheLimitStartsANewChunkAndFourChunksAreKept)
{
    // 4,999 characters and 2 more: a new chunk. 4,998 and 1 more: the same chunk.
    PanelLog store;
    store.Add(std::string(4999, 'a'), LogType::Log);
    store.Add("bb", LogType::Log);
    auto chunks = store.Logs();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 4999u);
    EXPECT_EQ(chunks[1], "bb");
    PanelLog joined;
    joined.Add(std::string(4998, 'a'), LogType::Log);
    joined.Add("b", LogType::Log);
    EXPECT_EQ(joined.Logs().size(), 1u);
    // Characters, not bytes: 2,499 Chinese characters and 2,500 more still fit below 5,000.
    PanelLog chinese;
    std::string han;
    for (int i = 0; i < 2499; ++i)
        han += "中";
    chinese.Add(han, LogType::Log);
    chinese.Add(std::string(2500, 'x'), LogType::Log);
    EXPECT_EQ(chinese.Logs().size(), 1u);

    // A huge entry is a chunk of its own; the oldest chunks are dropped past four.
    PanelLog big;
    for (int i = 0; i < 6; ++i)
        big.log(std::string(6000, static_cast<char>('0' + i)), LogType::Log);
    chunks = big.Logs();
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_NE(chunks[0].find("222"), std::string::npos);
    EXPECT_NE(chunks[3].find("555"), std::string::npos);
}

TEST(PanelLogTest, TheErrorTabKeepsTheFirstThreeErrorsOnly)
{
    PanelLog store;
    store.log("w", LogType::Warning);
    store.log("e1", LogType::Error);
    store.log("a2", LogType::Assert);
    store.log("x3", LogType::Exception);
    store.log("e4", LogType::Error);
    const std::string errors = store.ErrorLog();
    EXPECT_NE(errors.find("e1"), std::string::npos);
    EXPECT_NE(errors.find("x3"), std::string::npos);
    EXPECT_EQ(errors.find("e4"), std::string::npos);
    EXPECT_EQ(errors.find(">w<"), std::string::npos);
    // Every entry is in the log tab, and a take clears the mark.
    auto shown = store.TakeIfDirty(PanelType::LOGGER);
    ASSERT_TRUE(shown.has_value());
    EXPECT_NE(shown->back().find("e4"), std::string::npos);
    EXPECT_FALSE(store.TakeIfDirty(PanelType::LOGGER).has_value());
    store.MarkDirty();
    auto errTab = store.TakeIfDirty(PanelType::ERRLOGGER);
    ASSERT_TRUE(errTab.has_value());
    EXPECT_EQ(errTab->size(), 1u);
}

TEST(PanelLogTest, FourThreadsLogWhileTheMainThreadRefreshesAndNothingIsLost)
{
    PanelLog store;
    constexpr int PER_THREAD = 2000;
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i)
                store.log("t" + std::to_string(t) + ":" + std::to_string(i), LogType::Log);
            --running;
        });
    int refreshes = 0;
    while (running.load() > 0) {
        if (auto chunks = store.TakeIfDirty(PanelType::LOGGER)) {
            ++refreshes;
            EXPECT_LE(chunks->size(), PanelLog::MaxLogsCnt);
        }
        std::this_thread::yield();
    }
    for (auto& th : threads)
        th.join();
    // Each kept chunk is under the limit, each thread's entries keep their order, and the last
    // entry is some thread's last.
    const auto chunks = store.Logs();
    ASSERT_EQ(chunks.size(), PanelLog::MaxLogsCnt);
    std::string all;
    for (const auto& c : chunks) {
        EXPECT_LT(PanelLog::Length(c), PanelLog::MaxOneLogLen);
        all += c;
    }
    int last[4] = {-1, -1, -1, -1};
    std::size_t at = 0, entries = 0;
    while ((at = all.find("<color=white>t", at)) != std::string::npos) {
        at += 14;
        const int t = all[at] - '0';
        const int i = std::stoi(all.substr(at + 2));
        ASSERT_TRUE(t >= 0 && t < 4);
        EXPECT_GT(i, last[t]);
        last[t] = i;
        ++entries;
    }
    EXPECT_GT(entries, 100u);
    EXPECT_TRUE(last[0] == PER_THREAD - 1 || last[1] == PER_THREAD - 1 || last[2] == PER_THREAD - 1 ||
                last[3] == PER_THREAD - 1);
    (void)refreshes;
}

} // namespace
} // namespace game
