// Persistent scene objects: kept across scene loads until removed.
#include <gtest/gtest.h>

#include "launcher/donot_destroy_manager.h"
#include "stage/scene_manager.h"
#include "stage/tests/engine_fixture.h"

namespace game {
namespace {

// Puts objects into a static set, loads another scene and checks which objects are still there,
// then takes them out again and checks that they are destroyed. The test runs player frames
// between an action and the check of its effect. The set is static, so the teardown empties it to
// keep one test's objects out of the next.
class DonotDestroyManagerTest : public stage::testing::EngineTest {
protected:
    void TearDown() override
    {
        DonotDestroyManager::list.clear();
        stage::testing::EngineTest::TearDown();
    }
};

TEST_F(DonotDestroyManagerTest, AddedObjectsSurviveASceneLoadOnceEachUntilRemoved)
{
    auto a = stage::Scenode::Create("a");
    auto b = stage::Scenode::Create("b");
    auto plain = stage::Scenode::Create("plain");
    DonotDestroyManager::Add(a.Get());
    DonotDestroyManager::Add(a.Get());
    DonotDestroyManager::Add(b.Get());
    // Four calls leave two entries: the second a changes nothing and null is ignored.
    DonotDestroyManager::Add(nullptr);
    EXPECT_EQ(DonotDestroyManager::list.size(), 2u) << "an object is in the set once";
    EXPECT_TRUE(a->dontDestroyOnLoad() && b->dontDestroyOnLoad());

    stage::SceneManager::RegisterScene("next", [] {});
    ASSERT_TRUE(stage::SceneManager::LoadScene("next"));
    stage::Player::Frame(0.02f);
    stage::Player::Frame(0.02f);
    EXPECT_FALSE(stage::IsNone(a.Get()));
    EXPECT_TRUE(stage::IsNone(plain.Get())) << "objects outside the set go with the scene";

    auto stranger = stage::Scenode::Create("stranger");
    DonotDestroyManager::Remove(stranger.Get());
    stage::Player::Frame(0.02f);
    EXPECT_FALSE(stage::IsNone(stranger.Get())) << "an object never added is not destroyed";

    DonotDestroyManager::Remove(a.Get());
    stage::Player::Frame(0.02f);
    EXPECT_TRUE(stage::IsNone(a.Get()));
    EXPECT_EQ(DonotDestroyManager::list.size(), 1u);
    DonotDestroyManager::Remove(a.Get()); // again: nothing

    stage::testing::LogCapture log;
    DonotDestroyManager::Log();
    // With a removed, the logged text is the count 1, a line break and the name b.
    EXPECT_TRUE(log.Contains("count:1\nb"));

    DonotDestroyManager::Clear();
    stage::Player::Frame(0.02f);
    EXPECT_TRUE(stage::IsNone(b.Get()));
    EXPECT_TRUE(DonotDestroyManager::list.empty());
    // Clearing the empty set again has to pass without effect.
    DonotDestroyManager::Clear();
}

} // namespace
} // namespace game
