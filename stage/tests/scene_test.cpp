/*
 * Checks that a scene load is a request carried out at the end of a frame. Scenes are registered
 * as builder callbacks; a load destroys the objects of the old scene, except roots marked with
 * DontDestroyOnLoad and what hangs below them, and runs the builder. A test therefore issues a
 * request, advances a frame with Player::Frame and looks at the objects and at Recorder::Journal.
 * The later fixture covers asynchronous requests, which can be held back or replaced.
 */
#include "engine_fixture.h"

#include "stage/scene_manager.h"

namespace stage::testing {
namespace {

class SceneTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The journal outlives a single test, so entries of earlier tests would spoil the exact
        // comparisons.
        Recorder::Journal().clear();
        SceneManager::RegisterScene("town", [] {
            auto n = Scenode::Create("TownRoot");
            n->AddComponent<Recorder>("town", false);
        });
        SceneManager::RegisterScene("field", [] { Scenode::Create("FieldRoot"); });
    }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndKeepsSurvivors)
{
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoadedHandler([&](const std::string& name) { loaded.push_back(name); });

    auto keeper = Scenode::Create("Keeper");
    auto keeperChild = Scenode::Create("KeeperChild", keeper->transform());
    // Marking the root covers its child as well.
    DontDestroyOnLoad(keeper.Get());
    auto loose = Scenode::Create("Loose");

    ASSERT_TRUE(SceneManager::LoadScene("town"));
    EXPECT_TRUE(SceneManager::isLoadPending());
    EXPECT_FALSE(Scenode::FindInScene("TownRoot")); // not before the end of the frame
    Player::Frame(0.01f);
    EXPECT_EQ(SceneManager::activeSceneName(), "town");
    EXPECT_TRUE(Scenode::FindInScene("TownRoot"));
    EXPECT_TRUE(loose->IsDestroyed());
    EXPECT_FALSE(keeper->IsDestroyed());
    EXPECT_FALSE(keeperChild->IsDestroyed());
    EXPECT_EQ(loaded, (std::vector<std::string>{"town"}));
    // The load comes at the end of the previous frame, so one more frame is run before Start is
    // expected.
    Player::Frame(0.01f);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"town:Awake", "town:OnEnable", "town:Start"}));

    Recorder::Journal().clear();
    SceneManager::LoadScene("field");
    Player::Frame(0.01f);
    // The old object is disabled before it is destroyed, and this happens within the frame that
    // loads the new scene.
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"town:OnDisable", "town:OnDestroy"}));
    EXPECT_FALSE(Scenode::FindInScene("TownRoot"));
    EXPECT_TRUE(Scenode::FindInScene("FieldRoot"));
    EXPECT_TRUE(Scenode::FindInScene("Keeper/KeeperChild"));
    EXPECT_EQ(loaded, (std::vector<std::string>{"town", "field"}));
}

TEST_F(SceneTest, ReloadingTheSameSceneRecreatesItsObjects)
{
    SceneManager::LoadScene("town");
    Player::Frame(0.01f);
    auto first = Scenode::FindInScene("TownRoot");
    SceneManager::LoadScene("town");
    Player::Frame(0.01f);
    auto second = Scenode::FindInScene("TownRoot");
    EXPECT_TRUE(first->IsDestroyed());
    ASSERT_TRUE(second);
    // The handle first keeps the old object's memory, so the new one cannot get the same address
    // by chance.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(Scenode::RootObjects().size(), 1u);
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndChangesNothing)
{
    LogCapture log;
    auto obj = Scenode::Create("Stays");
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    EXPECT_FALSE(SceneManager::isLoadPending());
    // A refused load leaves nothing pending, so this frame must not clear the scene.
    Player::Frame(0.01f);
    EXPECT_FALSE(obj->IsDestroyed());
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(SceneTest, DontDestroyOnLoadOfAChildOnlyWarns)
{
    LogCapture log;
    auto parent = Scenode::Create("P");
    auto child = Scenode::Create("C", parent->transform());
    // The mark works for root objects; a child goes with its root, here the unmarked P.
    DontDestroyOnLoad(child.Get());
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    SceneManager::LoadScene("field");
    Player::Frame(0.01f);
    EXPECT_TRUE(child->IsDestroyed());
}

TEST_F(SceneTest, KeptObjectMovedUnderASceneObjectFollowsItsNewRoot)
{
    auto keeper = Scenode::Create("Keeper");
    DontDestroyOnLoad(keeper.Get());
    auto sceneRoot = Scenode::Create("Scene");
    // Losing its place as a root also loses the mark, so the object now shares the fate of
    // sceneRoot.
    keeper->transform()->SetParent(sceneRoot->transform());
    EXPECT_FALSE(keeper->dontDestroyOnLoad());
    SceneManager::LoadScene("field");
    Player::Frame(0.01f);
    EXPECT_TRUE(keeper->IsDestroyed());
}

} // namespace
} // namespace stage::testing

namespace stage::testing {
namespace {

class SceneLoadOperationTest : public EngineTest {};

TEST_F(SceneLoadOperationTest, AnAsyncLoadIsDoneAfterTheFrameAndCanBeHeld)
{
    int builds = 0;
    SceneManager::RegisterScene("town", [&] { ++builds; });
    auto op = SceneManager::LoadSceneAsync("town");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    Player::Frame(0.1f);
    Player::Frame(0.1f);
    EXPECT_FALSE(op->isDone());
    // A held load stops at 0.9; the step to 1.0 comes with activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(SceneManager::isLoadPending());
    op->allowSceneActivation = true;
    Player::Frame(0.1f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "town");
}

TEST_F(SceneLoadOperationTest, AReplacedRequestIsDoneAndAnUnknownSceneGivesNone)
{
    SceneManager::RegisterScene("a", [] {});
    SceneManager::RegisterScene("b", [] {});
    auto first = SceneManager::LoadSceneAsync("a");
    first->allowSceneActivation = false;
    SceneManager::LoadScene("b"); // replaces the held request: b loads, a never does
    // A replaced operation reports done though its scene is not built, so code that waits for
    // isDone does not hang.
    EXPECT_TRUE(first->isDone());
    Player::Frame(0.1f);
    EXPECT_EQ(SceneManager::activeSceneName(), "b");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneAsync("nowhere"));
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

} // namespace
} // namespace stage::testing
