// The text component: its mesh from the default layout, rebuilt when settings change.
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/application.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/text.h"

namespace stage {
namespace {

class TextComponentTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
        node = testing::UIChild("text", canvas->transform(), 0, 0, 120, 60);
        text = node->AddComponent<Text>().Get();
        text->SetFontSize(16);
    }
    float MinX()
    {
        const VertexHelper& vh = text->UpdateMesh();
        float m = 1e9f;
        for (const UIVertex& v : vh.vertices)
            m = std::min(m, v.position.x);
        return m;
    }
    Ref<Scenode> canvas, node;
    Text* text = nullptr;
};

TEST_F(TextComponentTest, EveryVisibleGlyphBecomesOneQuadAndAlignmentMovesThem)
{
    text->SetText("AB\nC 中");
    const VertexHelper& vh = text->UpdateMesh();
    ASSERT_EQ(vh.currentVertCount(), 4 * 4);  // A, B, C and 中; the space draws nothing
    EXPECT_EQ(vh.currentIndexCount(), 4 * 6);
    const float left = MinX();
    text->SetAlignment(TextAnchor::UpperRight);
    EXPECT_TRUE(text->isVerticesDirty());
    const float right = MinX();
    EXPECT_GT(right, left + 40);
    // The pivot is the rectangle's lower left (as UIChild sets it): the text starts right of it.
    EXPECT_GE(left, 0.0f);
}

TEST_F(TextComponentTest, PreferredSizesFollowTheTextAndTheCanvasScaleRebuildsTheMesh)
{
    text->SetText("short");
    const float shortWidth = text->preferredWidth();
    text->SetText("a much longer line");
    EXPECT_GT(text->preferredWidth(), shortWidth);
    EXPECT_GT(text->preferredHeight(), 0.0f);
    const float width1 = text->preferredWidth();
    const VertexHelper& before = text->UpdateMesh();
    const Vector2 uvBefore = before.vertices.at(0).uv0;
    EXPECT_FALSE(text->isVerticesDirty());
    canvas->GetComponent<Canvas>()->SetScaleFactor(2.0f);
    // The same glyph rasterised at twice the size sits elsewhere in the atlas.
    const VertexHelper& after = text->UpdateMesh();
    EXPECT_FALSE(after.vertices.at(0).uv0 == uvBefore);
    // Sizes are in canvas units whatever the scale (glyph metrics round to whole pixels).
    EXPECT_NEAR(text->preferredWidth(), width1, width1 * 0.1f);
}

} // namespace
} // namespace stage
