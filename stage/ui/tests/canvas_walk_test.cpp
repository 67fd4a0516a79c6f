// The canvas walk carries each node's world matrix down the hierarchy: the vertices it puts in
// the draw list must be exactly those of the graphic's mesh through its own localToWorldMatrix,
// at any depth, and follow every change of an ancestor (position, turn, scale, anchors, size).
#include <gtest/gtest.h>

#include <cstring>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace stage {
namespace {

constexpr int W = 200, H = 160;

class CanvasWalkTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(W, H);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
        // Four levels below the canvas; the middle ones stretch with their parents, so each
        // rectangle depends on every ancestor's.
        Transform* parent = canvas->transform();
        for (int i = 0; i < 4; ++i) {
            Ref<Scenode> n = testing::UIChild("level", parent, 10, 6, 150 - 20.0f * i, 120 - 15.0f * i);
            auto* r = static_cast<UIRect*>(n->transform());
            if (i % 2 == 1) {
                r->SetAnchorMin({0.1f, 0.2f});
                r->SetAnchorMax({0.9f, 0.8f});
                r->SetSizeDelta({-4, 2});
                r->SetPivot({0.5f, 0.25f});
            }
            r->SetLocalEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
            r->SetLocalScale({1.0f + 0.1f * static_cast<float>(i), 0.9f, 1});
            levels.push_back(r);
            // Graphics on every other level (and the deepest), so inner nodes both draw and
            // only pass their placement on.
            if (i % 2 == 0 || i == 3)
                graphics.push_back(n->AddComponent<Image>().Get());
            parent = n->transform();
            nodes.push_back(std::move(n));
        }
    }

    // The list's vertices of graphic g against its mesh through its own world matrix, bit for bit.
    void ExpectPlacedByOwnMatrix(Graphic* g, const char* when)
    {
        const DrawList& list = FrameRenderer::Get().list();
        const DrawItem* item = nullptr;
        for (const DrawItem& it : list.items)
            if (it.raycastGraphic.Get() == g)
                item = &it;
        ASSERT_NE(item, nullptr) << when;
        const VertexHelper& vh = g->UpdateMesh();
        const Matrix4x4 m = g->transform()->localToWorldMatrix();
        ASSERT_EQ(item->vertexCount, static_cast<std::uint32_t>(vh.currentVertCount())) << when;
        for (std::uint32_t i = 0; i < item->vertexCount; ++i) {
            const Vector3 w = m.MultiplyPoint3x4(vh.vertices[i].position);
            const RasterVertex& v = list.vertices[item->firstVertex + i];
            const float expectX = w.x, expectY = static_cast<float>(H) - w.y;
            EXPECT_EQ(std::memcmp(&v.x, &expectX, sizeof(float)), 0) << when << " vertex " << i << " x " << v.x << " vs " << expectX;
            EXPECT_EQ(std::memcmp(&v.y, &expectY, sizeof(float)), 0) << when << " vertex " << i << " y " << v.y << " vs " << expectY;
        }
    }

    Vector2 FirstVertex(Graphic* g)
    {
        const DrawList& list = FrameRenderer::Get().list();
        for (const DrawItem& it : list.items)
            if (it.raycastGraphic.Get() == g)
                return {list.vertices[it.firstVertex].x, list.vertices[it.firstVertex].y};
        return {NAN, NAN};
    }

    Ref<Scenode> canvas;
    std::vector<Ref<Scenode>> nodes;
    std::vector<UIRect*> levels;
    std::vector<Graphic*> graphics;
};

TEST_F(CanvasWalkTest, NestedGraphicsAreDrawnExactlyWhereTheirWorldMatrixPlacesThem)
{
    FrameRenderer::Get().Build(W, H);
    for (Graphic* g : graphics)
        ExpectPlacedByOwnMatrix(g, "first frame");
}

TEST_F(CanvasWalkTest, EveryChangeOfAnAncestorMovesTheGraphicsBelowIt)
{
    struct Change {
        const char* name;
        void (*apply)(UIRect& r);
    };
    const Change changes[] = {
        {"moved", [](UIRect& r) { r.SetAnchoredPosition(r.anchoredPosition() + Vector2{5, -3}); }},
        {"turned", [](UIRect& r) { r.SetLocalEulerAngles({0, 0, 33}); }},
        {"scaled", [](UIRect& r) { r.SetLocalScale({0.5f, 1.5f, 1}); }},
        {"anchors", [](UIRect& r) { r.SetAnchorMax({1, 1}); }},
        {"resized", [](UIRect& r) { r.SetSizeDelta(r.sizeDelta() + Vector2{12, -9}); }},
    };
    Graphic* deepest = graphics.back();
    for (const Change& c : changes) {
        FrameRenderer::Get().Build(W, H);
        const Vector2 before = FirstVertex(deepest);
        c.apply(*levels[1]);  // an ancestor with no graphic of its own
        FrameRenderer::Get().Build(W, H);
        const Vector2 after = FirstVertex(deepest);
        EXPECT_FALSE(before.x == after.x && before.y == after.y) << c.name;
        for (Graphic* g : graphics)
            ExpectPlacedByOwnMatrix(g, c.name);
    }
}

} // namespace
} // namespace stage
