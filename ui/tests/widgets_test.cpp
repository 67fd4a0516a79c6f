// The small widgets on the real frame loop and mesh builder.
#include "ui/tests/rich_text_fixture.h"

#include <cmath>

#include "ui/widgets.h"

namespace ui {
namespace {

using stage::Color32;
using stage::Vector2;

// Adds nothing to the base fixture: its 320 x 240 screen, canvas and text node are enough, and
// each test attaches the widget it needs to one of them or to a new child.
class WidgetsTest : public testing::RichTextTest {};

TEST_F(WidgetsTest, APolygonOfFullPercentsIsARegularPentagonWithItsFirstCornerUp)
{
    stage::Ref<stage::Scenode> n = stage::testing::UIChild("radar", canvas->transform(), 0, 0, 200, 100);
    UIPolygon* p = n->AddComponent<UIPolygon>().Get();
    // Corners are numbered from 0 to 4, and 1 is the full percent, which puts a corner on the
    // outer circle.
    for (int k = 0; k < 5; ++k)
        p->SetPercent(k, 1);
    Frames(1);
    // Entry 0 is the centre and corner k sits at entry k + 1, hence six entries for five corners.
    // The radius of 50 is half the height of 100, not half the width of 200.
    ASSERT_EQ(p->vertexes.size(), 6u);
    EXPECT_EQ(p->vertexes[0], (stage::Vector3{0, 0, 0}));
    EXPECT_NEAR(p->vertexes[1].x, 0, 1e-4);
    EXPECT_NEAR(p->vertexes[1].y, 50, 1e-4);
    for (int k = 0; k < 5; ++k) {
        const auto& v = p->vertexes[static_cast<std::size_t>(k) + 1];
        EXPECT_NEAR(std::hypot(v.x, v.y), 50, 1e-3);
        // Corner 0 is at 90 degrees and each next one 72 less: corner 1 is at 18 degrees, so its x
        // is about 47.6.
        const double a = (90.0 - 72.0 * k) * 3.14159265358979 / 180.0;  // clockwise from the top
        EXPECT_NEAR(v.x, 50 * std::cos(a), 1e-3);
    }
    const stage::VertexHelper& vh = p->UpdateMesh();
    EXPECT_EQ(vh.currentVertCount(), 6);
    // Five triangles of three indices share the centre. The last one, {1, 0, 5}, wraps round to
    // the first corner and closes the fan.
    ASSERT_EQ(vh.currentIndexCount(), 15);
    EXPECT_EQ((std::vector<int>(vh.indices.begin(), vh.indices.begin() + 3)), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ((std::vector<int>(vh.indices.end() - 3, vh.indices.end())), (std::vector<int>{1, 0, 5}));

    // Cleared by hand so that the flag shows which of the following writes count: an index outside
    // 0 to 4 is ignored and reads back as 0.
    p->isDirty = false;
    p->SetPercent(7, 0.5f);
    p->SetPercent(-1, 0.5f);
    EXPECT_FALSE(p->isDirty);
    EXPECT_EQ(p->GetPercent(7), 0.0f);
    // The value is clamped to 1, which corner 0 already holds, yet the write still marks the
    // polygon dirty.
    p->SetPercent(0, 2);
    EXPECT_EQ(p->GetPercent(0), 1.0f);
    EXPECT_TRUE(p->isDirty);
    p->SetPercent(1, -3);
    EXPECT_EQ(p->GetPercent(1), 0.0f);
}

TEST_F(WidgetsTest, UIFixerMatchesHeightOnlyOnScreensWholeTimesAsWideAsTheReference)
{
    auto* scaler = canvas->AddComponent<stage::CanvasScaler>().Get();
    scaler->referenceResolution = {1280, 720};
    UIFixer* fixer = canvas->AddComponent<UIFixer>().Get();
    struct Case { int w, h; float match; };
    // The reference is 1.78 times as wide as high. The screens are 1.78, 2.22, 0.56 and 3 times,
    // and only the second and fourth switch to matching the height.
    const Case cases[] = {{1920, 1080, 0}, {2400, 1080, 1}, {1080, 1920, 0}, {3000, 1000, 1}};
    for (const Case& c : cases) {
        stage::Screen::SetResolution(c.w, c.h);
        // 0.5 is neither of the expected results, so a call that wrote nothing would fail the
        // check.
        scaler->matchWidthOrHeight = 0.5f;
        fixer->OnRectTransformDimensionsChange();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
    // A reference without height leaves the scaler alone (no division by zero); the screen's
    // own height is at least one pixel in this engine, and the rule checks it too.
    scaler->referenceResolution = {1280, 0};
    // The last case left 1 here, so the value is set again to show that it stays untouched.
    scaler->matchWidthOrHeight = 0.5f;
    fixer->OnRectTransformDimensionsChange();
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);
}

TEST_F(WidgetsTest, UIBlackNarrowsToTheReferenceWidthOnWiderScreens)
{
    auto* scaler = canvas->AddComponent<stage::CanvasScaler>().Get();
    scaler->referenceResolution = {200, 240};
    stage::Ref<stage::Scenode> n = stage::Scenode::CreateUI("black", canvas->transform());
    UIBlack* black = n->AddComponent<UIBlack>().Get();
    black->OnRectTransformDimensionsChange();
    auto* r = static_cast<stage::UIRect*>(n->transform());
    EXPECT_EQ(r->anchorMax(), (Vector2{1, 1}));
    // With stretched anchors the size delta is relative to the parent, so -120 leaves a width of
    // 200.
    EXPECT_EQ(r->sizeDelta(), (Vector2{200 - 320, 0}));  // 320 wide at scale 1
    stage::Screen::SetResolution(160, 240);
    black->OnRectTransformDimensionsChange();
    // A screen of 160 is narrower than the reference of 200; the delta stays at 0 instead of
    // growing to 40.
    EXPECT_EQ(r->sizeDelta(), (Vector2{0, 0}));
}

TEST_F(WidgetsTest, TheSpriteTableAnswersByNameFromItsListsBuiltOnFirstUse)
{
    UiSpriteAltas* table = node->AddComponent<UiSpriteAltas>().Get();
    auto tex = stage::testing::CheckerTexture(8, 8, 4, {255, 0, 0, 255}, {0, 0, 255, 255});
    auto a = stage::Sprite::Create(tex, {0, 0, 4, 4});
    auto b = stage::Sprite::Create(tex, {4, 4, 4, 4});
    // Names and sprites pair up by position, so the third name has no sprite and its lookup gives
    // none.
    table->names = {"a", "b", "orphan"};
    table->sprites = {a, b};
    EXPECT_EQ(table->Get("b"), b);
    EXPECT_FALSE(table->Get("orphan"));
    EXPECT_FALSE(table->Get("c"));
    table->names.push_back("c");  // not seen: the table is built
    EXPECT_FALSE(table->Get("c"));
}

TEST_F(WidgetsTest, GradientSplitsEachQuadAndColoursTopSplitAndBottom)
{
    stage::Ref<stage::Scenode> n = stage::testing::UIChild("bar", canvas->transform(), 0, 0, 100, 40);
    auto* img = n->AddComponent<stage::Image>().Get();
    Gradient* g = n->AddComponent<Gradient>().Get();
    g->topColor = {255, 0, 0, 255};
    g->bottomColor = {0, 0, 255, 255};
    g->position = 0.25f;
    g->smoothDegree = 0.5f;
    const stage::VertexHelper& vh = img->UpdateMesh();
    // The four-vertex quad becomes two quads of four vertices and six indices each.
    ASSERT_EQ(vh.currentVertCount(), 8);
    EXPECT_EQ(vh.currentIndexCount(), 12);
    float splitY = 0;
    for (const stage::UIVertex& v : vh.vertices) {
        if (v.position.y == 40)
            EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
        else if (v.position.y == 0)
            EXPECT_EQ(v.color, (Color32{0, 0, 255, 255}));
        else {
            // The split lies at 0.25 of the height of 40, measured from the bottom, so at 10. Its
            // colour is halfway from bottom to top, as `smoothDegree` is 0.5.
            splitY = v.position.y;
            EXPECT_EQ(v.color, Color32::Lerp({0, 0, 255, 255}, {255, 0, 0, 255}, 0.5f));
        }
    }
    EXPECT_FLOAT_EQ(splitY, 10);
    // A disabled gradient no longer alters the mesh, so the next build gives the image's plain
    // quad.
    g->SetEnabled(false);
    EXPECT_EQ(img->UpdateMesh().currentVertCount(), 4);
}

} // namespace
} // namespace ui
