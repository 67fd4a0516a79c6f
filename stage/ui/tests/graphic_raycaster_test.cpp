// The graphic raycaster over the frame's draw list.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "stage/ui/rect_transform_utility.h"

namespace stage {
namespace {

class GraphicRaycasterTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
    }
    // A frame passes first: the list answers for the frame it was built in.
    static std::string HitAt(float x, float y)
    {
        Frames(1);
        RaycastResult r = GraphicRaycaster::RaycastTopmost({x, y});
        return r.isValid() ? r.gameObject->name() : "";
    }
    Ref<Scenode> canvas;
};

TEST_F(GraphicRaycasterTest, TheTopmostTargetWinsAndNonTargetsAreSkipped)
{
    testing::UIChild("back", canvas->transform(), 0, 0, 100, 100)->AddComponent<Image>();
    Ref<Scenode> front = testing::UIChild("front", canvas->transform(), 50, 0, 100, 100);
    Ref<Image> frontImage = front->AddComponent<Image>();
    EXPECT_EQ(HitAt(75, 50), "front");
    EXPECT_EQ(HitAt(25, 50), "back");
    EXPECT_EQ(HitAt(175, 50), "");
    frontImage->raycastTarget = false;
    EXPECT_EQ(HitAt(75, 50), "back");
    // A later sibling draws on top; moving the back one last makes it the topmost.
    frontImage->raycastTarget = true;
    canvas->transform()->Find("back")->SetAsLastSibling();
    EXPECT_EQ(HitAt(75, 50), "back");
    // Every hit is reported, topmost first.
    PointerEventData data;
    data.position = {75, 50};
    std::vector<RaycastResult> hits;
    Frames(1);
    GraphicRaycaster::Raycast(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

TEST_F(GraphicRaycasterTest, ACanvasGroupThatDoesNotBlockLetsHitsThroughAndAMaskClipsThem)
{
    testing::UIChild("below", canvas->transform(), 0, 0, 200, 100)->AddComponent<Image>();
    Ref<Scenode> group = testing::UIChild("group", canvas->transform(), 0, 0, 100, 100);
    Ref<CanvasGroup> g = group->AddComponent<CanvasGroup>();
    testing::UIChild("inGroup", group->transform(), 0, 0, 100, 100)->AddComponent<Image>();
    EXPECT_EQ(HitAt(50, 50), "inGroup");
    g->blocksRaycasts = false;
    EXPECT_EQ(HitAt(50, 50), "below");
    // An invisible hit target on top blocks what is below it.
    testing::UIChild("shield", canvas->transform(), 0, 0, 200, 100)->AddComponent<HitTarget>();
    EXPECT_EQ(HitAt(150, 50), "shield");
    canvas->transform()->Find("shield")->scenode()->SetActive(false);
    // A masked child is hit only inside the mask.
    Ref<Scenode> mask = testing::UIChild("mask", canvas->transform(), 120, 20, 40, 40);
    mask->AddComponent<RectMask2D>();
    testing::UIChild("masked", mask->transform(), 0, 0, 80, 40)->AddComponent<Image>();
    EXPECT_EQ(HitAt(130, 30), "masked");
    EXPECT_EQ(HitAt(180, 30), "below");
}

TEST_F(GraphicRaycasterTest, ADisabledRaycasterComponentTakesItsOwnCanvasOutOfTheHits)
{
    testing::UIChild("onRoot", canvas->transform(), 0, 0, 200, 100)->AddComponent<Image>();
    Ref<Scenode> nested = testing::UIChild("nested", canvas->transform(), 0, 0, 100, 100);
    nested->AddComponent<Canvas>();
    testing::UIChild("inNested", nested->transform(), 0, 0, 100, 100)->AddComponent<Image>();
    EXPECT_EQ(HitAt(50, 50), "inNested");
    // An enabled raycaster on the nested canvas changes nothing; disabled, its graphics take no
    // hits while the root canvas's still do.
    Ref<GraphicRaycaster> raycaster = nested->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(HitAt(50, 50), "inNested");
    raycaster->SetEnabled(false);
    EXPECT_EQ(HitAt(50, 50), "onRoot");
    raycaster->SetEnabled(true);
    EXPECT_EQ(HitAt(50, 50), "inNested");
    // Destroyed, it is as if it had never been there.
    raycaster->SetEnabled(false);
    Destroy(raycaster.Get());
    Frames(1);
    EXPECT_EQ(HitAt(50, 50), "inNested");
}

TEST_F(GraphicRaycasterTest, CameraCanvasesAreHitThroughTheirCamera)
{
    Ref<Scenode> camObj = Scenode::Create("cam");
    camObj->transform()->SetPosition({0, 0, -10});
    Ref<Camera> cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    Ref<Scenode> c2 = Scenode::CreateUI("camCanvas");
    Ref<Canvas> canvas2 = c2->AddComponent<Canvas>();
    canvas2->renderMode = RenderMode::ScreenSpaceCamera;
    canvas2->SetWorldCamera(cam.Get());
    canvas2->sortingOrder = 5;
    Ref<Scenode> item = testing::UIChild("item", c2->transform(), 20, 10, 30, 30);
    item->AddComponent<Image>();
    EXPECT_EQ(HitAt(35, 25), "item");
    EXPECT_EQ(HitAt(60, 25), "");
    // The rectangle-local point of a screen point, through the camera.
    Canvas::ForceUpdateCanvases();
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        static_cast<UIRect*>(item->transform()), {35, 25}, cam.Get(), local));
    EXPECT_NEAR(local.x, 15, 0.01f);
    EXPECT_NEAR(local.y, 15, 0.01f);
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// Frame numbers start again after a reset; the list built before it names graphics that are gone.
TEST_F(GraphicRaycasterTest, AListBuiltBeforeAResetIsNotReusedAtTheSameFrameNumber)
{
    testing::UIChild("old", canvas->transform(), 0, 0, 200, 100)->AddComponent<Image>();
    EXPECT_EQ(HitAt(50, 50), "old");
    const int frame = Time::frameCount();
    Player::Reset();
    Player::UseVirtualClock();
    Screen::SetResolution(200, 100);
    canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    testing::UIChild("new", canvas->transform(), 100, 0, 100, 100)->AddComponent<Image>();
    while (Time::frameCount() < frame - 1)
        Frames(1);
    EXPECT_EQ(HitAt(150, 50), "new");
    EXPECT_EQ(HitAt(50, 50), "");
}

} // namespace
} // namespace stage

namespace stage {
namespace {

// Hits are first sorted out by screen bounds kept in the draw list; a turned graphic's bounds
// are larger than its shape, and the shape decides. Edges count on both sides.
TEST_F(GraphicRaycasterTest, BoundsPreselectAndTheShapeDecidesForTurnedGraphicsAndEdges)
{
    Ref<Scenode> turned = testing::UIChild("turned", canvas->transform(), 0, 0, 40, 40);
    auto* r = static_cast<UIRect*>(turned->transform());
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({50, 50});
    r->SetLocalRotation(Quaternion::Euler(0, 0, 45));
    turned->AddComponent<Image>();
    EXPECT_EQ(HitAt(50, 77), "turned");  // along the diagonal: inside the turned square
    EXPECT_EQ(HitAt(66, 66), "");        // inside the bounds, outside the shape
    testing::UIChild("plain", canvas->transform(), 120, 20, 40, 40)->AddComponent<Image>();
    EXPECT_EQ(HitAt(120, 20), "plain");
    EXPECT_EQ(HitAt(160, 60), "plain");
    EXPECT_EQ(HitAt(160.25f, 40), "");
}

} // namespace
} // namespace stage
