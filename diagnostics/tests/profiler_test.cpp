#include "diagnostics/profiler.h"

#include <gtest/gtest.h>

#include "stage/player.h"

namespace game {
namespace {

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        clock = &stage::Player::UseVirtualClock();
        clock->Advance(10); // well past the first report interval
        profiler.SetSampling(true);
    }
    void TearDown() override { stage::Player::Reset(); }

    void Section(const char* name, double ms)
    {
        profiler.Push(name);
        clock->Advance(ms / 1000.0);
        profiler.Pop();
    }

    Profiler profiler;
    stage::VirtualClock* clock = nullptr;
};

TEST_F(ProfilerTest, HiddenTabChangesNothing)
{
    profiler.SetSampling(false);
    Section("a", 2);
    profiler.SetSampling(true);
    EXPECT_EQ(profiler.Dump(), std::string());
}

TEST_F(ProfilerTest, AccumulatesCallsAndTimeWithinAPeriod)
{
    for (int i = 0; i < 3; ++i)
        Section("step", 2);
    EXPECT_EQ(profiler.Dump(), std::string("[step] cnt:3, time:6, maxc:0, maxt:0\n"));
    // The first period never sets a maximum; later ones do.
    Section("step", 1.2);
    clock->Advance(1);
    EXPECT_EQ(profiler.Dump(), std::string("[step] cnt:1, time:1.2, maxc:1, maxt:1.2\n"));
}

TEST_F(ProfilerTest, ReportsAtMostOncePerSecond)
{
    Section("a", 1);
    EXPECT_TRUE(profiler.Dump().has_value());
    clock->Advance(0.5);
    EXPECT_FALSE(profiler.Dump().has_value());
}

TEST_F(ProfilerTest, NestsChildrenAndLimitsTheDepth)
{
    profiler.Push("outer");
    Section("inner", 1);
    profiler.Pop();
    EXPECT_EQ(profiler.Dump(), std::string("[outer] cnt:1, time:1, maxc:0, maxt:0\n. [inner] cnt:1, time:1, maxc:0, maxt:0\n"));
    profiler.SetLevel(1);
    clock->Advance(1);
    profiler.Push("outer");
    Section("inner", 1);
    profiler.Pop();
    const auto text = profiler.Dump();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("inner"), std::string::npos);
}

TEST_F(ProfilerTest, ExtraPopAtTheRootClearsTheTree)
{
    Section("a", 1);
    profiler.Pop();
    EXPECT_EQ(profiler.Dump(), std::string());
}

TEST_F(ProfilerTest, TheTreeStaysBalancedWhenSamplingFlipsInsideASection)
{
    // Switched on inside a section: its Pop closes nothing, and the next section is a top node.
    profiler.SetSampling(false);
    profiler.Push("outer");
    profiler.SetSampling(true);
    Section("inner", 1);
    profiler.Pop();
    Section("next", 1);
    EXPECT_EQ(profiler.Dump(), std::string("[inner] cnt:1, time:1, maxc:0, maxt:0\n[next] cnt:1, time:1, maxc:0, maxt:0\n"));
    // Switched off inside a section: its Pop still closes it, so later sections are not nested.
    clock->Advance(1);
    profiler.Push("outer");
    profiler.SetSampling(false);
    profiler.Pop();
    profiler.SetSampling(true);
    Section("next", 1);
    EXPECT_EQ(profiler.Dump(), std::string("[inner] cnt:0, time:0, maxc:0, maxt:0\n[next] cnt:1, time:1, maxc:1, maxt:1\n"
                                            "[outer] cnt:1, time:0, maxc:0, maxt:0\n"));
    // A Reset inside an open section: its Pop closes nothing more and does not clear again.
    clock->Advance(1);
    profiler.Push("a");
    profiler.Reset();
    Section("b", 1);
    profiler.Pop();
    EXPECT_EQ(profiler.Dump(), std::string("[b] cnt:1, time:1, maxc:1, maxt:1\n"));
}

} // namespace
} // namespace game
