/*
 * Checks placement in a tree of nodes: how local values combine with those of the parents, how
 * reparenting and sibling order behave, and how UI rectangles derive their place and size from
 * anchors. The tests set values through one property and read them back through others, so the
 * conversions in both directions are covered. Expected numbers follow from simple parents, such as
 * quarter turns and uniform scales. Most vector results go through one tolerance helper, since
 * rotations leave small rounding errors.
 */
#include "engine_fixture.h"

#include "stage/ui_rect.h"

namespace stage::testing {
namespace {

class TransformTest : public EngineTest {};

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    // The tolerance applies to the distance between the points, not to each component. A NaN makes
    // the comparison false and so counts as a failure. The message prints both vectors, which a
    // plain bool could not do.
    if (Vector3::Distance(a, b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(TransformTest, WorldPlacementComposesThroughParents)
{
    auto parent = Scenode::Create("p");
    Transform* p = parent->transform();
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    auto child = Scenode::Create("c", p);
    Transform* c = child->transform();
    c->SetLocalPosition({0, 0, 1});

    // +Z of the parent points along world +X after a 90 degree yaw; scale 2 doubles it.
    EXPECT_TRUE(Near(c->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(c->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(c->right(), {0, 0, -1}));
    EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(c->eulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(p->InverseTransformPoint(c->position()), {0, 0, 1}));
    EXPECT_TRUE(Near(c->worldToLocalMatrix().MultiplyPoint3x4(c->position()), {0, 0, 0}));
    EXPECT_EQ(c->localToWorldMatrix() * c->worldToLocalMatrix(), Matrix4x4::identity());

    // The world offset from the parent is (0, 4, 0); the yaw leaves Y alone and dividing by the
    // scale 2 gives a local Y of 2.
    c->SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(c->localPosition(), {0, 2, 0}));
    // To face the world's way under a parent turned by 90 degrees, the child needs a local yaw of
    // -90, which reads back as 270.
    c->SetRotation(Quaternion::identity());
    EXPECT_TRUE(Near(c->localEulerAngles(), {0, 270, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValuesOnRequest)
{
    auto a = Scenode::Create("a");
    a->transform()->SetPosition({5, 0, 0});
    a->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    a->transform()->SetLocalScale({2, 2, 2});
    auto b = Scenode::Create("b");
    b->transform()->SetPosition({1, 1, 1});
    b->transform()->SetEulerAngles({0, 45, 0});

    // Keeping the world placement rewrites the local values. The offset (-4, 1, 1) from `a`,
    // turned back by 90 degrees about Z and halved, becomes (0.5, 2, 0.5), and the local scale
    // must halve so that the world scale stays 1.
    ASSERT_TRUE(b->transform()->SetParent(a->transform(), true));
    EXPECT_TRUE(Near(b->transform()->position(), {1, 1, 1}));
    EXPECT_TRUE(Near(b->transform()->eulerAngles(), {0, 45, 0}, 1e-3f));
    EXPECT_TRUE(Near(b->transform()->lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Scenode::RootObjects().size() == 1);

    // Read before detaching, because with false these local numbers are kept and become the world
    // position.
    Vector3 local = b->transform()->localPosition();
    ASSERT_TRUE(b->transform()->SetParent(nullptr, false));
    EXPECT_TRUE(Near(b->transform()->position(), local));
    EXPECT_EQ(Scenode::RootObjects().size(), 2u);
}

TEST_F(TransformTest, RefusesCyclesAndDestroyedParents)
{
    LogCapture log;
    auto a = Scenode::Create("a");
    auto b = Scenode::Create("b", a->transform());
    auto c = Scenode::Create("c", b->transform());
    // `c` is a grandchild of `a`, so the ancestors have to be followed and not only the direct
    // parent. The second call covers a node under itself.
    EXPECT_FALSE(a->transform()->SetParent(c->transform()));
    EXPECT_FALSE(a->transform()->SetParent(a->transform()));
    auto dead = Scenode::Create("dead");
    DestroyImmediate(dead.Get());
    EXPECT_FALSE(c->transform()->SetParent(dead->transform()));
    EXPECT_EQ(c->parent(), b.Get());
    // One error for each of the three refusals above; the count is read before the orphan is
    // created, so that step is not part of it.
    EXPECT_EQ(log.Count(LogType::Error), 3);
    // Created under a destroyed parent: becomes a root.
    auto orphan = Scenode::Create("orphan", dead->transform());
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_TRUE(orphan->activeInHierarchy());
}

TEST_F(TransformTest, SiblingOrderCanBeChanged)
{
    auto root = Scenode::Create("root");
    Transform* r = root->transform();
    auto a = Scenode::Create("a", r);
    auto b = Scenode::Create("b", r);
    auto c = Scenode::Create("c", r);
    EXPECT_EQ(r->childCount(), 3u);
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2u);
    // The order goes from a, b, c to c, a, b. Index 99 is then past the end and puts `a` last,
    // giving c, b, a. Reading a child past the end returns null.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(r->GetChild(0), c->transform());
    EXPECT_EQ(r->GetChild(1), a->transform());
    a->transform()->SetSiblingIndex(99);
    EXPECT_EQ(r->GetChild(2), a->transform());
    EXPECT_EQ(r->GetChild(3), nullptr);
    EXPECT_EQ(b->transform()->root(), r);
    EXPECT_TRUE(b->transform()->IsChildOf(r));
    EXPECT_FALSE(r->IsChildOf(b->transform()));
    r->DetachChildren();
    EXPECT_EQ(r->childCount(), 0u);
    // The three detached children and their former parent are now roots.
    EXPECT_EQ(Scenode::RootObjects().size(), 4u);
}

TEST_F(TransformTest, TranslateRotateAndLookAt)
{
    auto n = Scenode::Create("n");
    Transform* t = n->transform();
    t->Rotate({0, 90, 0});
    t->Translate({0, 0, 2}); // own axes: forward is world +X now
    EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
    // The second argument selects world axes, so this moves along world Z although the node faces
    // +X.
    t->Translate({0, 0, 2}, true);
    EXPECT_TRUE(Near(t->position(), {2, 0, 2}));
    // The target differs from the position (2, 0, 2) only in Z, so the node must turn to face +Z.
    t->LookAt({2, 0, 10});
    EXPECT_TRUE(Near(t->forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(t->TransformDirection({0, 0, 1}), {0, 0, 1}));
}

TEST_F(TransformTest, UIRectPlacesAndSizesAgainstItsParent)
{
    auto canvas = Scenode::CreateUI("Canvas");
    auto root = canvas->GetComponent<UIRect>();
    root->SetSizeDelta({800, 600});
    // The rectangle is given relative to the pivot, here the centre, so it starts at minus half
    // the size.
    EXPECT_EQ(root->rect(), (Rect{-400, -300, 800, 600}));

    // Stretched with a 10-unit margin.
    auto panel = Scenode::CreateUI("Panel", root.Get());
    auto p = panel->GetComponent<UIRect>();
    p->SetAnchorMin({0, 0});
    p->SetAnchorMax({1, 1});
    p->SetOffsetMin({10, 10});
    p->SetOffsetMax({-10, -10});
    // With stretched anchors, the size delta is what is added to the anchor span: -10 - 10 = -20
    // on each axis, so 800 x 600 becomes 780 x 580. Equal margins keep the centre in place.
    EXPECT_EQ(p->sizeDelta(), (Vector2{-20, -20}));
    EXPECT_EQ(p->rect().size(), (Vector2{780, 580}));
    EXPECT_TRUE(Near(p->localPosition(), {0, 0, 0}));

    // Pinned to the bottom-left corner by its own bottom-left.
    auto icon = Scenode::CreateUI("Icon", root.Get());
    auto i = icon->GetComponent<UIRect>();
    i->SetAnchorMin({0, 0});
    i->SetAnchorMax({0, 0});
    i->SetPivot({0, 0});
    i->SetSizeDelta({50, 50});
    i->SetAnchoredPosition({5, 5});
    // The parent's bottom-left corner is (-400, -300), and the anchored position (5, 5) is added
    // to it.
    EXPECT_TRUE(Near(i->localPosition(), {-395, -295, 0}));
    Vector3 corners[4];
    i->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right, 50 units further on both axes.
    EXPECT_TRUE(Near(corners[0], {-395, -295, 0}));
    EXPECT_TRUE(Near(corners[2], {-345, -245, 0}));

    // A parent resize moves anchored children and resizes stretched ones.
    root->SetSizeDelta({1000, 600});
    // The parent's left edge moved from -400 to -500 and took the icon with it; the height did not
    // change, so neither did Y.
    EXPECT_TRUE(Near(i->localPosition(), {-495, -295, 0}));
    EXPECT_EQ(p->rect().size(), (Vector2{980, 580}));

    // Size along one axis keeping the anchors.
    p->SetSizeWithCurrentAnchors(0, 500);
    EXPECT_EQ(p->rect().width, 500.0f);
    EXPECT_FLOAT_EQ(p->sizeDelta().x, -500.0f); // 500 wide inside a 1000-wide anchor span

    // Setting the local position goes through the anchored position.
    i->SetLocalPosition({0, 0, 3});
    // The anchor corner is now at (-500, -300), so reaching the local origin takes an anchored
    // position of (500, 300). Z has no anchor and passes through unchanged.
    EXPECT_EQ(i->anchoredPosition(), (Vector2{500, 300}));
    EXPECT_EQ(i->anchoredPosition3D().z, 3.0f);
}

} // namespace
} // namespace stage::testing
