/*
 * Exercises the object tree: finding objects by path, querying and adding components, sending
 * messages, copying with Instantiate and destroying. Health, Poison and Tagged are small
 * components made for these tests: a base with message handlers and copyable data, a type derived
 * from it, and one that cannot be created without an argument. Recorder notes lifecycle calls in a
 * journal, which SetUp clears. Tests hold handles to objects, and a handle turns false once its
 * object is destroyed, although the object can still be asked about its state.
 */
#include "engine_fixture.h"

#include "stage/ui_rect.h"

namespace stage::testing {
namespace {

class ScenodeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Recorder::Journal().clear();
    }
};

struct Health : GameBehaviour {
    STAGE_COMPONENT(Health, GameBehaviour)
public:
    int points = 10;
    std::vector<std::string> received;
    // -1 means that Awake has not run; the value shows how much of a copied tree existed by then.
    int childCountAtAwake = -1;
    Health()
    {
        // The handlers capture this, so they belong to one instance and must not be copied over to
        // another.
        DefineCall("Hit", [this] { points -= 1; });
        DefineCall("Say", [this](const std::string& text) { received.push_back(text); });
    }
    void Awake() override { childCountAtAwake = static_cast<int>(transform()->childCount()); }
    void CopyFrom(const Component& source) override
    {
        // Copy the base part first. Of the fields declared here, points alone is carried over;
        // received and childCountAtAwake are left as they are in the copy.
        GameBehaviour::CopyFrom(source);
        // The cast is unchecked, so source has to be a Health or a type derived from it.
        points = static_cast<const Health&>(source).points;
    }
};
struct Poison : Health {
    STAGE_COMPONENT(Poison, Health)
};

// Has a constructor argument, hence no factory.
struct Tagged : GameBehaviour {
    STAGE_COMPONENT(Tagged, GameBehaviour)
public:
    explicit Tagged(int v) : value(v) {}
    int value;
};

TEST_F(ScenodeTest, FindsByRelativeAndRootPaths)
{
    auto ui = Scenode::Create("Canvas");
    auto panel = Scenode::Create("Panel", ui->transform());
    auto button = Scenode::Create("Button", panel->transform());
    button->SetActive(false);
    auto other = Scenode::Create("Other");

    EXPECT_EQ(ui->Find("Panel/Button").Get(), button.Get()); // inactive ones included
    // Empty path segments are skipped.
    EXPECT_EQ(ui->Find("Panel//Button/").Get(), button.Get());
    // A leading slash starts at the scene's roots, whichever object is asked.
    EXPECT_EQ(other->Find("/Canvas/Panel").Get(), panel.Get());
    // Without a match at the first level the search does not go deeper: Button is a grandchild of
    // ui.
    EXPECT_FALSE(ui->Find("Button"));
    EXPECT_FALSE(ui->Find(""));
    EXPECT_FALSE(other->Find("/Panel"));
    EXPECT_EQ(panel->transform()->Find("Button"), button->transform());

    // FindInScene may begin at any depth unless the path starts with a slash, so "Panel" is found
    // below Canvas and "/Panel" is not.
    EXPECT_EQ(Scenode::FindInScene("Panel").Get(), panel.Get());
    EXPECT_EQ(Scenode::FindInScene("Canvas/Panel").Get(), panel.Get());
    EXPECT_EQ(Scenode::FindInScene("Panel").Get(), panel.Get());
    EXPECT_EQ(Scenode::FindInScene("/Canvas/Panel").Get(), panel.Get());
    EXPECT_FALSE(Scenode::FindInScene("/Panel"));
    EXPECT_FALSE(Scenode::FindInScene("Button")); // scene search sees active objects only
    button->SetActive(true);
    EXPECT_EQ(Scenode::FindInScene("Panel/Button").Get(), button.Get());
    button->SetTag("Player");
    EXPECT_EQ(Scenode::FindWithTag("Player").Get(), button.Get());
}

TEST_F(ScenodeTest, QueriesComponentsByTypeAndHierarchy)
{
    auto root = Scenode::Create("root");
    auto child = Scenode::Create("child", root->transform());
    auto hidden = Scenode::Create("hidden", child->transform());
    hidden->SetActive(false);
    auto poison = child->AddComponent<Poison>();
    auto hiddenHealth = hidden->AddComponent<Health>();
    auto rootHealth = root->AddComponent<Health>();

    EXPECT_EQ(child->GetComponent<Health>().Get(), poison.Get()); // derived types match
    EXPECT_FALSE(root->GetComponent<Poison>());
    EXPECT_EQ(root->GetComponent("Transform").Get(), root->transform());
    EXPECT_FALSE(root->GetComponent("NoSuchType"));
    EXPECT_EQ(root->GetComponentInChildren<Poison>().Get(), poison.Get());
    // Root's own Health and the Poison of child; hidden is inactive and counts just when true is
    // passed, which makes 3.
    EXPECT_EQ(root->GetComponentsInChildren<Health>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Health>(true).size(), 3u);
    // The search upwards starts at the inactive object itself and still reaches its parent.
    EXPECT_EQ(hidden->GetComponentInParent<Poison>().Get(), poison.Get());
    EXPECT_EQ(poison->GetComponentInParent<Health>().Get(), poison.Get());
    EXPECT_EQ(hiddenHealth->GetComponent<Transform>().Get(), hidden->transform());

    // By type record, as scripts add them.
    auto byType = root->AddComponent(Poison::StaticType());
    ASSERT_TRUE(byType);
    EXPECT_TRUE(byType->Is<Poison>());
    // The Health and the new Poison of root; the Poison of child is not counted.
    EXPECT_EQ(root->GetComponents<Health>().size(), 2u);

    LogCapture log;
    EXPECT_FALSE(root->AddComponent(Tagged::StaticType())); // no default constructor
    EXPECT_FALSE(root->AddComponent(Scenode::StaticType())); // not a component
    EXPECT_EQ(log.Count(LogType::Error), 2);

    // Removal.
    DestroyImmediate(rootHealth.Get());
    EXPECT_TRUE(rootHealth->IsDestroyed());
    EXPECT_EQ(root->GetComponent<Health>().Get(), byType.Get());
    DestroyImmediate(root->transform()); // refused: the object needs its transform
    EXPECT_FALSE(root->transform()->IsDestroyed());
}

TEST_F(ScenodeTest, SendMessageReachesEveryBehaviourThatDefinedTheName)
{
    auto node = Scenode::Create("n");
    auto a = node->AddComponent<Health>();
    auto b = node->AddComponent<Poison>();
    node->AddComponent<Recorder>();
    EXPECT_TRUE(node->SendMessage("Hit"));
    EXPECT_EQ(a->points, 9);
    EXPECT_EQ(b->points, 9);
    // The text arrives unparsed, as the braces and quotes in the received copy show.
    EXPECT_TRUE(node->SendMessage("Say", "{\"msgtype\":1}"));
    EXPECT_EQ(a->received, (std::vector<std::string>{"{\"msgtype\":1}"}));
    EXPECT_FALSE(node->SendMessage("Nobody"));
}

TEST_F(ScenodeTest, InstantiateDeepCopiesTreeAndComponents)
{
    auto original = Scenode::Create("Monster");
    original->SetLayer(5);
    original->SetTag("Enemy");
    auto health = original->AddComponent<Health>();
    health->points = 42;
    health->SetEnabled(false);
    auto arm = Scenode::Create("Arm", original->transform());
    arm->transform()->SetLocalPosition({1, 0, 0});
    arm->AddComponent<Recorder>("arm");
    auto hand = Scenode::Create("Hand", arm->transform());
    hand->SetActive(false);
    original->AddComponent<Tagged>(7); // cannot be copied: skipped with a warning
    // Drop the entries made while building the original, so that the later comparison sees the
    // copy alone.
    Recorder::Journal().clear();

    LogCapture log;
    auto copy = Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Monster(Clone)");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_FALSE(copy->GetComponent<Tagged>());

    auto copiedHealth = copy->GetComponent<Health>();
    ASSERT_TRUE(copiedHealth);
    EXPECT_NE(copiedHealth.Get(), health.Get());
    EXPECT_EQ(copiedHealth->points, 42);
    // A disabled component stays disabled in the copy, yet its Awake runs.
    EXPECT_FALSE(copiedHealth->enabled());
    // Awake ran after the whole copy existed.
    EXPECT_EQ(copiedHealth->childCountAtAwake, 1);

    auto copiedArm = copy->Find("Arm");
    ASSERT_TRUE(copiedArm);
    EXPECT_NE(copiedArm.Get(), arm.Get());
    EXPECT_EQ(copiedArm->transform()->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"arm:Awake", "arm:OnEnable"}));
    auto copiedHand = copy->Find("Arm/Hand");
    ASSERT_TRUE(copiedHand);
    EXPECT_FALSE(copiedHand->activeSelf());

    // Independent of the original.
    copiedHealth->points = 1;
    EXPECT_EQ(health->points, 42);
    // If the copy still pointed into the original tree, this would take it down as well.
    DestroyImmediate(original.Get());
    EXPECT_FALSE(copy->IsDestroyed());
    EXPECT_FALSE(copiedArm->IsDestroyed());
}

TEST_F(ScenodeTest, InstantiateUnderAParentKeepsWorldOrLocalPlacement)
{
    auto original = Scenode::Create("Thing");
    original->transform()->SetPosition({10, 0, 0});
    auto parent = Scenode::Create("Parent");
    parent->transform()->SetPosition({0, 5, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    // Keeping the world placement needs local position (5, -2.5, 0) and local scale 0.5 under a
    // parent at (0, 5, 0) with scale 2.
    auto kept = Instantiate(*original, parent->transform(), true);
    EXPECT_EQ(kept->parent(), parent.Get());
    EXPECT_EQ(kept->transform()->position(), (Vector3{10, 0, 0}));
    EXPECT_EQ(kept->transform()->lossyScale(), (Vector3{1, 1, 1}));

    // Keeping the local placement lets the parent act on it: 10 * 2 + 0 = 20 in x and 0 * 2 + 5 =
    // 5 in y.
    auto local = Instantiate(*original, parent->transform(), false);
    EXPECT_EQ(local->transform()->localPosition(), (Vector3{10, 0, 0}));
    EXPECT_EQ(local->transform()->position(), (Vector3{20, 5, 0}));
}

TEST_F(ScenodeTest, InstantiateOfAUIObjectCopiesItsRectangle)
{
    auto original = Scenode::CreateUI("Panel");
    auto rect = original->GetComponent<UIRect>();
    ASSERT_TRUE(rect);
    rect->SetSizeDelta({300, 40});
    rect->SetPivot({0, 1});
    auto copy = Instantiate(*original);
    auto copiedRect = copy->GetComponent<UIRect>();
    ASSERT_TRUE(copiedRect);
    EXPECT_EQ(copiedRect->sizeDelta(), (Vector2{300, 40}));
    EXPECT_EQ(copiedRect->pivot(), (Vector2{0, 1}));
}

TEST_F(ScenodeTest, AddingAUIRectReplacesThePlainTransformInPlace)
{
    auto parent = Scenode::Create("Parent");
    auto node = Scenode::Create("Node", parent->transform());
    auto child = Scenode::Create("Child", node->transform());
    node->transform()->SetLocalPosition({3, 4, 5});
    Transform* old = node->transform();

    auto rect = node->AddComponent<UIRect>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(node->transform(), rect.Get());
    EXPECT_TRUE(old->IsDestroyed());
    EXPECT_EQ(rect->parent(), parent->transform());
    // The new transform takes over the old one's place among the parent's children, and the child
    // now points at it.
    EXPECT_EQ(parent->transform()->GetChild(0), rect.Get());
    EXPECT_EQ(rect->childCount(), 1u);
    EXPECT_EQ(child->transform()->parent(), rect.Get());
    EXPECT_EQ(rect->localPosition(), (Vector3{3, 4, 5}));
    EXPECT_EQ(node->AddComponent<UIRect>().Get(), rect.Get()); // only one
    // UIRect is itself a transform, so asking for a plain one returns the existing rectangle.
    EXPECT_EQ(node->AddComponent<Transform>().Get(), rect.Get());
}

TEST_F(ScenodeTest, DestroyedHandlesCompareEqualToNone)
{
    auto node = Scenode::Create("n");
    auto health = node->AddComponent<Health>();
    // A second handle to the same object has to turn false too, without being touched.
    Ref<Scenode> copyOfHandle = node;
    Destroy(node.Get());
    EXPECT_TRUE(node); // until the end of the frame
    Player::Frame(0.01f);
    EXPECT_FALSE(node);
    EXPECT_FALSE(copyOfHandle);
    EXPECT_TRUE(IsNone(health.Get()));
    // Operations on destroyed objects are harmless.
    node->SetActive(true);
    EXPECT_FALSE(node->activeInHierarchy());
    EXPECT_FALSE(node->AddComponent<Health>());
    EXPECT_FALSE(health->Invoke("Hit", 0));
    EXPECT_FALSE(health->StartRoutine(Routine()).isRunning());
    EXPECT_FALSE(node->transform()->SetParent(nullptr));
    // The link from component to object survives destruction, so code holding an old handle can
    // still identify the owner.
    EXPECT_EQ(health->scenode(), node.Get());
}

} // namespace
} // namespace stage::testing
