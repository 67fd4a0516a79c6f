// The paged scroll view on scripted mouse drags through the real event system (a 200 x 100
// screen, frames of 0.02 s): snapping after slow drags in each direction, quick flicks, the ends,
// the centred item's scale, both axes, no items, and the approach at two frame rates.
#include "ui/tests/ui_fixture.h"

#include <cmath>

#include "ui/page_scroll_rect.h"

namespace ui {
namespace {

using game::testing::UITest;
using stage::Ref;
using stage::Scenode;
using stage::UIRect;
using stage::Vector2;

// Items of 40 x 40, 10 apart: one page step is 50.
constexpr int ITEMS = 5;
constexpr float STEP = 50;

class PageScrollRectTest : public UITest {
protected:
    // A full-screen view; its content holds `items` items in a row (or a column), placed so
    // that the first item sits in the view's centre (100, 50).
    void Build(bool horizontal, int items = ITEMS)
    {
        view = Button("view", 0, 0, 200, 100);
        const float length = items > 0 ? items * STEP - 10 : 0;
        content = horizontal ? stage::testing::UIChild("content", view->transform(), 80, 30, length, 40)
                             : stage::testing::UIChild("content", view->transform(), 80, 50 - (length - 20), 40, length);
        for (int i = 0; i < items; ++i) {
            const float x = horizontal ? i * STEP : 0, y = horizontal ? 0 : length - 40 - i * STEP;
            itemNodes.push_back(Button(("item" + std::to_string(i)).c_str(), x, y, 40, 40, content->transform()));
        }
        pages = view->AddComponent<PageScrollRect>().Get();
        pages->content = Ref<UIRect>(Rect(content));
        pages->horizontal = horizontal;
        pages->vertical = !horizontal;
        pages->itemSize = {40, 40};
        pages->spacing = 10;
        pages->scaleRange = 100;
        home = Rect(content)->anchoredPosition();
        Frames(1);
    }
    static UIRect* Rect(const Ref<Scenode>& n) { return static_cast<UIRect*>(n->transform()); }
    float Along() const { return Rect(content)->anchoredPosition()[pages->curAxis]; }
    // The content position of page i.
    float Page(int i) const
    {
        return pages->horizontal ? home.x - i * STEP : home.y + i * STEP;
    }
    // Presses at `from` (the view's centre unless given), moves 12 pixels along `delta` to begin
    // the drag, then moves the content by `delta` over `moveFrames` frames and releases. Runs
    // until the content has settled.
    void Drag(Vector2 delta, int moveFrames, Vector2 from = {100, 50})
    {
        int f = stage::Time::frameCount() + 1;
        const float length = std::hypot(delta.x, delta.y);
        const Vector2 begin = from + delta * (12 / length);
        input->MoveMouse(f, from);
        input->PressMouseButton(f + 1, 0);
        input->MoveMouse(f + 2, begin);
        for (int k = 1; k <= moveFrames; ++k)
            input->MoveMouse(f + 2 + k, begin + delta * (static_cast<float>(k) / static_cast<float>(moveFrames)));
        input->ReleaseMouseButton(f + 3 + moveFrames, 0);
        RunTo(f + 2 + moveFrames);
        releasedAt = Along();
        RunTo(f + 3 + moveFrames);
        Frames(60);
    }

    Ref<Scenode> view, content;
    std::vector<Ref<Scenode>> itemNodes;
    PageScrollRect* pages = nullptr;
    Vector2 home;
    float releasedAt = 0;
};

TEST_F(PageScrollRectTest, HorizontalDragsSnapToTheNearestPageAndFlicksMoveOnePage)
{
    Build(true);
    EXPECT_EQ(pages->curAxis, 0);
    struct Case {
        const char* name;
        float dx;        // the content's movement while dragged
        int moveFrames;  // slow (over 0.25 s) or quick
        int page;        // where it settles
        bool toTopLeft;
    };
    const Case cases[] = {
        {"slow, past half a page, left", -30, 15, 1, true},
        {"slow, under half a page, left: back", -20, 15, 1, true},
        {"slow, past half a page, right", 30, 15, 0, false},
        {"quick flick of a fifth of a page, left", -10, 2, 1, true},
        {"quick flick, left again", -10, 2, 2, true},
        {"quick flick, right", 10, 2, 1, false},
        {"quick flick past the first page, right", 60, 2, 0, false},
        {"a slow drag far past the last page", -400, 15, ITEMS - 1, true},
        {"a quick long flick back: the nearest page, not just one", 120, 2, ITEMS - 3, false},
    };
    for (const Case& c : cases) {
        const float before = Along();
        Drag({c.dx, 0}, c.moveFrames);
        EXPECT_NEAR(releasedAt - before, c.dx, 1e-3) << c.name;
        EXPECT_NEAR(Along(), Page(c.page), 1e-3) << c.name;
        EXPECT_FALSE(pages->moving) << c.name;
        EXPECT_EQ(pages->scrollToTopLeft, c.toTopLeft) << c.name;
        EXPECT_EQ(pages->currentPage(), c.page) << c.name;
        EXPECT_EQ(pages->moveDir.x, c.dx) << c.name;
    }
}

TEST_F(PageScrollRectTest, TheCentredItemShowsAtMaxScaleAndItsNeighboursLessByTheirDistance)
{
    Build(true);
    pages->ScrollToPage(2);
    Frames(60);
    ASSERT_EQ(Along(), Page(2));
    // Items 50 apart with a scale range of 100: the centre at 1.1, the next at 1.05, the ones
    // after at 1.
    const float expected[ITEMS] = {1.0f, 1.05f, 1.1f, 1.05f, 1.0f};
    for (int i = 0; i < ITEMS; ++i) {
        const stage::Vector3 s = Rect(itemNodes[static_cast<std::size_t>(i)])->localScale();
        EXPECT_NEAR(s.x, expected[i], 1e-5) << i;
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 1);
    }
    // Half-way between two pages both are scaled alike.
    Rect(content)->SetAnchoredPosition({Page(2) - STEP / 2, home.y});
    pages->ScaleItems();
    EXPECT_NEAR(Rect(itemNodes[2])->localScale().x, 1.075f, 1e-5);
    EXPECT_NEAR(Rect(itemNodes[3])->localScale().x, 1.075f, 1e-5);
    // No scale range: only the item exactly in the centre grows.
    pages->scaleRange = 0;
    Rect(content)->SetAnchoredPosition({Page(3), home.y});
    pages->ScaleItems();
    EXPECT_EQ(Rect(itemNodes[3])->localScale().x, 1.1f);
    EXPECT_EQ(Rect(itemNodes[2])->localScale().x, 1.0f);
}

TEST_F(PageScrollRectTest, VerticalDragsPageDownwardsWhenTheContentMovesUp)
{
    Build(false);
    EXPECT_EQ(pages->curAxis, 1);
    Drag({0, 30}, 15);
    EXPECT_NEAR(Along(), Page(1), 1e-3);
    EXPECT_TRUE(pages->scrollToTopLeft);
    EXPECT_NEAR(Rect(itemNodes[1])->localScale().y, 1.1f, 1e-5);
    Drag({0, 10}, 2);  // a flick
    EXPECT_NEAR(Along(), Page(2), 1e-3);
    Drag({0, -30}, 15);
    EXPECT_NEAR(Along(), Page(1), 1e-3);
    EXPECT_FALSE(pages->scrollToTopLeft);
    // The other axis does not move.
    EXPECT_EQ(Rect(content)->anchoredPosition().x, home.x);
}

TEST_F(PageScrollRectTest, WithoutItemsNothingSnapsOrScales)
{
    Build(true, 0);
    EXPECT_EQ(pages->pageCount(), 0);
    Drag({-30, 0}, 15);
    EXPECT_FALSE(pages->moving);
    EXPECT_EQ(Along(), releasedAt);
    EXPECT_EQ(pages->currentPage(), 0);
    pages->ScrollToPage(3);
    EXPECT_FALSE(pages->moving);
}

TEST_F(PageScrollRectTest, TheWheelTurnsOnePagePerNotch)
{
    Build(true);
    int f = stage::Time::frameCount() + 1;
    input->MoveMouse(f, {100, 50});
    input->Scroll(f + 1, {0, -1});
    RunTo(f + 1);
    Frames(60);
    EXPECT_NEAR(Along(), Page(1), 1e-3);
    f = stage::Time::frameCount() + 1;
    input->Scroll(f, {0, 1});
    RunTo(f);
    Frames(60);
    EXPECT_NEAR(Along(), Page(0), 1e-3);
}

TEST_F(PageScrollRectTest, TheApproachFollowsTheSamePathAtAnyFrameRate)
{
    Build(true);
    // From page 0 toward page 3 for 0.1 s: the gap shrinks by e^(-moveVelocity x 0.1).
    const float expected = Page(3) + (Page(0) - Page(3)) * std::exp(-10.0f * 0.1f);
    const float deltas[] = {0.02f, 0.005f, 0.1f / 3};
    for (float delta : deltas) {
        Rect(content)->SetAnchoredPosition(home);
        pages->ScrollToPage(3);
        EXPECT_TRUE(pages->moving);
        EXPECT_EQ(pages->moveTarget.x, Page(3));
        const int n = static_cast<int>(std::lround(0.1f / delta));
        Frames(n, delta);
        EXPECT_NEAR(Along(), expected, 0.01f) << delta;
        EXPECT_TRUE(pages->moving);
    }
    // A speed that is not positive lands at once.
    pages->moveVelocity = 0;
    pages->ScrollToPage(1);
    Frames(1);
    EXPECT_NEAR(Along(), Page(1), 1e-3);
    EXPECT_FALSE(pages->moving);
}

} // namespace
} // namespace ui
