/*
 * Pins down the order and conditions in which the engine calls behaviour hooks, from Awake to
 * OnDestroy. Most tests build a small tree, run frames and compare what Recorder wrote, using Take
 * to read and empty the journal between steps. Small helper behaviours change the tree from inside
 * their own hooks, since adding, destroying or throwing in the middle of a pass is where ordering
 * matters most. Awake and OnEnable run at once when a component is added to an active node,
 * whereas Start waits for a frame, and Destroy waits for the frame's end unless the immediate form
 * is used.
 */
#include "engine_fixture.h"

#include "stage/time.h"

#include <stdexcept>

namespace stage::testing {
namespace {

using Strings = std::vector<std::string>;

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base reset can run teardown hooks of leftover objects, so the journal is cleared
        // after it.
        EngineTest::SetUp();
        Recorder::Journal().clear();
        Time::SetFixedDeltaTime(10.0f); // keep fixed steps out of the journal unless wanted
    }
    static Strings Take()
    {
        Strings out;
        // Swapping with an empty vector hands over the entries and clears the journal in one step,
        // so the next comparison sees new hooks only.
        out.swap(Recorder::Journal());
        return out;
    }
};

TEST_F(LifecycleTest, RunsHooksInEngineOrderOverTheFirstFrames)
{
    Time::SetFixedDeltaTime(0.02f);
    auto node = Scenode::Create("n");
    node->AddComponent<Recorder>("a");
    // No frame has run yet: both hooks are called from within AddComponent.
    EXPECT_EQ(Take(), (Strings{"a:Awake", "a:OnEnable"}));

    Player::Frame(0.02f); // exactly one fixed step
    EXPECT_EQ(Take(), (Strings{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    Player::Frame(0.01f); // no fixed step due
    EXPECT_EQ(Take(), (Strings{"a:Update", "a:LateUpdate"}));
}

class Spawner : public GameBehaviour {
    STAGE_COMPONENT(Spawner, GameBehaviour)
public:
    bool spawned = false;
    void Update() override
    {
        // Guards against adding another Recorder in each frame.
        if (!spawned) {
            spawned = true;
            scenode()->AddComponent<Recorder>("late");
        }
    }
};

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsInTheNextFrame)
{
    auto node = Scenode::Create("n");
    node->AddComponent<Spawner>();
    Player::Frame(0.01f);
    // The new component woke at once but got neither Start nor LateUpdate in the frame that added
    // it.
    EXPECT_EQ(Take(), (Strings{"late:Awake", "late:OnEnable"}));
    Player::Frame(0.01f);
    EXPECT_EQ(Take(), (Strings{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, DisablingStopsFrameHooksAndEnablingResumesWithoutSecondStart)
{
    auto node = Scenode::Create("n");
    auto r = node->AddComponent<Recorder>("a");
    Player::Frame(0.01f);
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Strings{"a:OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    Frames(2, 0.01f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Player::Frame(0.01f);
    // OnEnable comes from SetEnabled itself. Start is missing because it already ran in the first
    // frame, and a behaviour gets it once.
    EXPECT_EQ(Take(), (Strings{"a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeItsFirstFrameStartsWhenEnabled)
{
    auto node = Scenode::Create("n");
    auto r = node->AddComponent<Recorder>("a");
    // Disabled before any frame ran, so Start is still owed; the frame below must not deliver it.
    r->SetEnabled(false);
    Player::Frame(0.01f);
    // Drops the Awake, OnEnable and OnDisable entries of the set-up.
    Take();
    r->SetEnabled(true);
    Player::Frame(0.01f);
    EXPECT_EQ(Take(), (Strings{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAnAncestorDisablesTheSubtree)
{
    auto parent = Scenode::Create("parent");
    auto child = Scenode::Create("child", parent->transform());
    child->AddComponent<Recorder>("c");
    Player::Frame(0.01f);
    Take();

    parent->SetActive(false);
    // The child keeps its own flag; it is inactive only through its parent, which is why
    // reactivating the parent is enough to enable it again.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (Strings{"c:OnDisable"}));
    Player::Frame(0.01f);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (Strings{"c:OnEnable"}));
}

TEST_F(LifecycleTest, ObjectInactiveWhenAddedAwakesOnFirstActivation)
{
    auto node = Scenode::Create("n");
    node->SetActive(false);
    node->AddComponent<Recorder>("a");
    Player::Frame(0.01f);
    // Neither adding a component to an inactive node nor running a frame wakes it; Awake is held
    // back until the node first becomes active.
    EXPECT_TRUE(Take().empty());
    node->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"a:Awake", "a:OnEnable"}));
    Player::Frame(0.01f);
    EXPECT_EQ(Take().front(), "a:Start");
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables)
{
    auto hidden = Scenode::Create("hidden");
    hidden->SetActive(false);
    auto node = Scenode::Create("n");
    node->AddComponent<Recorder>("a");
    Take();
    // The node's own flag is untouched; its new parent makes it inactive in the hierarchy, and
    // OnDisable follows during SetParent.
    node->transform()->SetParent(hidden->transform());
    EXPECT_FALSE(node->activeInHierarchy());
    EXPECT_EQ(Take(), (Strings{"a:OnDisable"}));
}

// Destroys its target in Update, deferred or at once.
class Destroyer : public GameBehaviour {
    STAGE_COMPONENT(Destroyer, GameBehaviour)
public:
    // Typed as Object so that a test can aim at a whole node or at a single component.
    Ref<Object> target;
    bool immediate = false;
    void Update() override
    {
        // A reference to a destroyed object tests false, just like an empty one.
        if (!target)
            return;
        if (immediate)
            DestroyImmediate(target.Get());
        else
            Destroy(target.Get());
        // Cleared so that the target is destroyed once.
        target = nullptr;
    }
};

TEST_F(LifecycleTest, DestroyDuringUpdateWaitsForTheEndOfTheFrame)
{
    auto node = Scenode::Create("n");
    auto killer = node->AddComponent<Destroyer>();
    auto victim = Scenode::Create("victim");
    victim->AddComponent<Recorder>("v");
    killer->target = Ref<Object>(victim.Get());
    Take();

    Player::Frame(0.01f);
    // The victim still gets its Update and LateUpdate, because Destroy only marks it; the teardown
    // hooks follow after the frame's last hook.
    EXPECT_EQ(Take(), (Strings{"v:Start", "v:Update", "v:LateUpdate", "v:OnDisable", "v:OnDestroy"}));
    EXPECT_TRUE(victim->IsDestroyed());
    // The reference keeps the C++ object readable, as the call above shows, yet it already counts
    // as none.
    EXPECT_TRUE(IsNone(victim.Get()));
    EXPECT_FALSE(victim);
    Player::Frame(0.01f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateSkipsTheVictimsLaterHooks)
{
    auto node = Scenode::Create("n");
    auto killer = node->AddComponent<Destroyer>();
    killer->immediate = true;
    auto victim = Scenode::Create("victim");
    auto rec = victim->AddComponent<Recorder>("v");
    killer->target = Ref<Object>(rec.Get()); // the component only
    rec = nullptr;                           // the engine holds the last reference
    Take();

    Player::Frame(0.01f);
    // Start ran at the beginning of the frame; the victim's Update comes after the killer's.
    EXPECT_EQ(Take(), (Strings{"v:Start", "v:OnDisable", "v:OnDestroy"}));
    // The target was the component, so its node lives on without it.
    EXPECT_FALSE(victim->IsDestroyed());
    EXPECT_FALSE(victim->GetComponent<Recorder>());
    Player::Frame(0.01f);
    EXPECT_TRUE(Take().empty());
}

class SelfDestroyer : public GameBehaviour {
    STAGE_COMPONENT(SelfDestroyer, GameBehaviour)
public:
    int updates = 0;
    void Update() override
    {
        ++updates;
        DestroyImmediate(scenode()); // frees nothing under our feet until the frame ends
        // Still touches the transform after the node was destroyed, which works only if the memory
        // outlasts the running hook.
        transform()->SetLocalPosition({1, 2, 3});
    }
};

TEST_F(LifecycleTest, BehaviourMayDestroyItsOwnObjectFromItsUpdate)
{
    auto node = Scenode::Create("n");
    node->AddComponent<SelfDestroyer>();
    // Drops the test's own reference, so nothing here keeps the node alive while its Update
    // destroys it.
    node = nullptr;
    Frames(3, 0.01f);
    EXPECT_TRUE(Scenode::RootObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAnObjectDestroysChildrenAndComponents)
{
    auto root = Scenode::Create("root");
    auto child = Scenode::Create("child", root->transform());
    auto grandChild = Scenode::Create("grandChild", child->transform());
    auto rec = grandChild->AddComponent<Recorder>("g");
    Take();
    // Destruction goes down the whole tree before the call returns; no frame is needed.
    DestroyImmediate(root.Get());
    EXPECT_EQ(Take(), (Strings{"g:OnDisable", "g:OnDestroy"}));
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(grandChild->IsDestroyed());
    EXPECT_TRUE(rec->IsDestroyed());
    EXPECT_EQ(grandChild->componentCount(), 0u);
    EXPECT_TRUE(Scenode::RootObjects().empty());
}

TEST_F(LifecycleTest, NeverAwokenBehaviourGetsNoOnDestroy)
{
    auto node = Scenode::Create("n");
    node->SetActive(false);
    node->AddComponent<Recorder>("a");
    DestroyImmediate(node.Get());
    // OnDestroy pairs with Awake: a behaviour that never woke is removed without any hook.
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyWithDelayUsesGameTime)
{
    auto node = Scenode::Create("n");
    Destroy(node.Get(), 0.125f);
    // Three frames of 0.03125 give 0.09375, below the delay of 0.125; the fourth reaches it
    // exactly.
    Frames(3, 0.03125f);
    EXPECT_FALSE(node->IsDestroyed());
    Player::Frame(0.03125f);
    EXPECT_TRUE(node->IsDestroyed());
}

struct UpdateOnly : GameBehaviour {
    STAGE_COMPONENT(UpdateOnly, GameBehaviour)
public:
    int updates = 0;
    void Update() override { ++updates; }
};
// Inherits Update and adds LateUpdate, so its hooks are spread over two classes of the chain.
struct UpdateAndLate : UpdateOnly {
    STAGE_COMPONENT(UpdateAndLate, UpdateOnly)
public:
    int lates = 0;
    void LateUpdate() override { ++lates; }
};

struct PrivateHook : GameBehaviour {
    STAGE_COMPONENT(PrivateHook, GameBehaviour)
public:
    int fixed = 0;

private:
    // Private on purpose: finding overridden hooks must not depend on their access level.
    void FixedUpdate() override { ++fixed; }
};

TEST_F(LifecycleTest, HooksOverriddenAnywhereInTheClassChainAreCalled)
{
    // The hook mask is computed at compile time and includes hooks inherited from intermediate
    // classes: UpdateAndLate reports both of its bits, while the plain base reports none.
    static_assert(DeclaredHooksOf<PrivateHook>() == HOOK_FIXED_UPDATE);
    static_assert(DeclaredHooksOf<GameBehaviour>() == 0);
    static_assert(DeclaredHooksOf<UpdateOnly>() == HOOK_UPDATE);
    static_assert(DeclaredHooksOf<UpdateAndLate>() == (HOOK_UPDATE | HOOK_LATE_UPDATE));
    static_assert(DeclaredHooksOf<Recorder>() == HOOK_ALL);
    auto node = Scenode::Create("n");
    auto b = node->AddComponent<UpdateAndLate>();
    // Creates a second component of the same type through its runtime type, to show that this path
    // finds the same hooks as the template one.
    auto viaType = Cast<UpdateAndLate>(node->AddComponent(UpdateAndLate::StaticType()));
    ASSERT_TRUE(viaType);
    auto hidden = node->AddComponent<PrivateHook>();
    // With step and frame both 0.01, each frame makes one fixed step, so two frames give a count
    // of 2.
    Time::SetFixedDeltaTime(0.01f);
    Frames(2, 0.01f);
    EXPECT_EQ(hidden->fixed, 2);
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(b->lates, 2);
    EXPECT_EQ(viaType->updates, 2);
    EXPECT_EQ(viaType->lates, 2);
}

struct Thrower : GameBehaviour {
    STAGE_COMPONENT(Thrower, GameBehaviour)
public:
    void Update() override { throw std::runtime_error("broken component"); }
};

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn)
{
    LogCapture log;
    auto node = Scenode::Create("n");
    node->AddComponent<Thrower>();
    // Added after the thrower, so its count shows that the pass continues past the exception.
    auto counter = node->AddComponent<UpdateOnly>();
    Frames(2, 0.01f);
    EXPECT_EQ(counter->updates, 2);
    // Two exceptions in two frames also show that a throwing behaviour is not switched off.
    EXPECT_EQ(log.Count(LogType::Exception), 2);
    EXPECT_TRUE(log.Contains("broken component"));
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveBehaviours)
{
    auto a = Scenode::Create("a");
    a->AddComponent<Recorder>("a");
    auto b = Scenode::Create("b");
    b->AddComponent<Recorder>("b");
    // b woke before this, so it misses the application events but is still owed an OnDestroy.
    b->SetActive(false);
    Take();
    Player::SetPaused(true);
    Player::SetPaused(true); // no change, no event
    Player::SetFocus(false);
    Player::SetPaused(false);
    // The repeated pause leaves no entry, and losing focus is reported even while paused.
    EXPECT_EQ(Take(), (Strings{"a:Pause", "a:Blur", "a:Resume"}));
    Player::Shutdown();
    // Quit goes to the active behaviour before any teardown. Then b gets OnDestroy without
    // OnDisable, as it was already disabled.
    EXPECT_EQ(Take(), (Strings{"a:Quit", "a:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
}

} // namespace
} // namespace stage::testing

namespace stage::testing {
namespace {

// Adds a sibling component from OnEnable and destroys a target from Awake.
struct Meddler : GameBehaviour {
    STAGE_COMPONENT(Meddler, GameBehaviour)
public:
    // Static because the test sets it while the behaviour sleeps; the first Awake to run uses it
    // up.
    static inline Ref<Object> awakeVictim;
    bool addedSibling = false;
    void Awake() override
    {
        if (awakeVictim)
            DestroyImmediate(awakeVictim.Get());
        awakeVictim = nullptr;
    }
    void OnEnable() override
    {
        // OnEnable can run again on later activations, so the flag keeps it to one sibling.
        if (!addedSibling) {
            addedSibling = true;
            scenode()->AddComponent<Recorder>("sibling");
        }
    }
};

TEST_F(LifecycleTest, CallbacksMayChangeTheTreeWhileItIsActivated)
{
    auto parent = Scenode::Create("parent");
    parent->SetActive(false);
    // The nodes are created under an inactive parent, so none of their components wake until the
    // whole tree is activated.
    auto a = Scenode::Create("a", parent->transform());
    auto b = Scenode::Create("b", parent->transform());
    b->AddComponent<Recorder>("b");
    a->AddComponent<Meddler>();
    Meddler::awakeVictim = Ref<Object>(b.Get()); // a's Awake destroys its later sibling
    Take();

    parent->SetActive(true);
    // b never woke up (destroyed first); the sibling added from OnEnable woke once.
    EXPECT_EQ(Take(), (Strings{"sibling:Awake", "sibling:OnEnable"}));
    EXPECT_TRUE(b->IsDestroyed());
    // Only a is left, which shows that the walk over the children coped with b vanishing ahead of
    // it.
    EXPECT_EQ(parent->transform()->childCount(), 1u);
    Player::Frame(0.01f);
    EXPECT_EQ(Take(), (Strings{"sibling:Start", "sibling:Update", "sibling:LateUpdate"}));
}

TEST_F(LifecycleTest, ResetDestroysEverythingAndRunsTeardown)
{
    auto n = Scenode::Create("n");
    n->AddComponent<Recorder>("a");
    // Keeps the node across scene loads, but a reset must destroy it all the same.
    DontDestroyOnLoad(n.Get());
    Take();
    Player::Reset();
    EXPECT_EQ(Take(), (Strings{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_TRUE(n->IsDestroyed());
    EXPECT_EQ(Player::behaviourCount(), 0u);
}

} // namespace
} // namespace stage::testing

namespace stage::testing {
namespace {

// Misbehaves during teardown and activation.
struct Stubborn : GameBehaviour {
    STAGE_COMPONENT(Stubborn, GameBehaviour)
public:
    // Shared by all Stubborn instances and emptied by the first OnEnable, so it has to be set just
    // before the activation under test.
    static inline Ref<Object> enableVictim;
    void OnEnable() override
    {
        if (enableVictim)
            DestroyImmediate(enableVictim.Get());
        enableVictim = nullptr;
    }
    void OnDestroy() override
    {
        // Neither may outlive the destroyed object.
        scenode()->AddComponent<Stubborn>();
        // The dying transform is refused as a parent, so the node is created without one.
        Scenode::Create("late child", transform());
    }
};

TEST_F(LifecycleTest, TeardownHooksCannotAttachNewThingsToADyingObject)
{
    LogCapture log;
    auto node = Scenode::Create("n");
    node->AddComponent<Stubborn>();
    DestroyImmediate(node.Get()); // would loop forever if OnDestroy could add components
    EXPECT_TRUE(node->IsDestroyed());
    ASSERT_EQ(Scenode::RootObjects().size(), 1u); // the late child became a root instead
    EXPECT_EQ(Scenode::RootObjects()[0]->name(), "late child");
    // The two refused attachments log one warning between them.
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(LifecycleTest, ComponentRemovedDuringActivationDoesNotHideTheNextOne)
{
    auto node = Scenode::Create("n");
    node->SetActive(false);
    auto victim = node->AddComponent<Recorder>("victim");
    node->AddComponent<Stubborn>(); // its OnEnable removes the component before it
    node->AddComponent<Recorder>("next");
    // The victim sits before Stubborn in the component list, so removing it shifts the later ones
    // down; a walk by plain index would then skip "next".
    Stubborn::enableVictim = Ref<Object>(victim.Get());
    // Leaves the static reference as the test's only hold on the component that is about to be
    // destroyed.
    victim = nullptr;
    Take();
    node->SetActive(true);
    // The victim goes through its full life before "next" wakes. Stubborn itself writes no
    // entries.
    EXPECT_EQ(Take(), (Strings{"victim:Awake", "victim:OnEnable", "victim:OnDisable",
                               "victim:OnDestroy", "next:Awake", "next:OnEnable"}));
    // Stubborn's OnDestroy creates another late child here, which the reset in TearDown removes.
    DestroyImmediate(node.Get());
}

} // namespace
} // namespace stage::testing
