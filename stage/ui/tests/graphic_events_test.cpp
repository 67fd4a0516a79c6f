// Pointer events on real UI graphics: the event system with the graphic raycaster, through the
// frame loop on scripted input.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "stage/ui/pointer_events.h"

namespace stage {
namespace {

class ClickCounter : public GameBehaviour, public IPointerClickHandler, public IPointerDownHandler {
    STAGE_COMPONENT(ClickCounter, GameBehaviour)
public:
    int clicks = 0, downs = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnPointerDown(PointerEventData&) override { ++downs; }
};

// Records enter and exit, tagged, in one journal shared by every probe.
class HoverProbe : public GameBehaviour, public IPointerEnterHandler, public IPointerExitHandler {
    STAGE_COMPONENT(HoverProbe, GameBehaviour)
public:
    std::string tag;
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
    void OnPointerEnter(PointerEventData&) override { Journal().push_back("enter " + tag); }
    void OnPointerExit(PointerEventData&) override { Journal().push_back("exit " + tag); }
};

class GraphicEventsTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(200, 100);
        input = std::make_shared<ScriptedInput>();
        Input::SetBackend(input);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
    }
    // Clicks at (x, y) over three frames from the next one.
    void ClickAt(Vector2 p)
    {
        const int f = Time::frameCount() + 1;
        input->MoveMouse(f, p);
        input->PressMouseButton(f, 0);
        input->ReleaseMouseButton(f + 1, 0);
        Frames(3);
    }
    Ref<ClickCounter> Button(const char* name, Transform* parent, float x, float y, float w, float h)
    {
        Ref<Scenode> n = testing::UIChild(name, parent, x, y, w, h);
        n->AddComponent<Image>();
        return n->AddComponent<ClickCounter>();
    }
    Ref<HoverProbe> Hover(const char* tag, float x, float y, float w, float h)
    {
        Ref<Scenode> n = testing::UIChild(tag, canvas->transform(), x, y, w, h);
        n->AddComponent<Image>();
        Ref<HoverProbe> p = n->AddComponent<HoverProbe>();
        p->tag = tag;
        return p;
    }
    // Frames as the host runs them: each one drawn after it ran (or not, for `draw` false).
    void Run(int n, bool draw)
    {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            if (draw)
                FrameRenderer::Get().Render(frame, Screen::width(), Screen::height());
        }
    }
    static UIRect* RectOf(const Ref<HoverProbe>& p) { return static_cast<UIRect*>(p->transform()); }
    std::shared_ptr<ScriptedInput> input;
    Ref<Scenode> canvas;
    RenderFrame frame;
};

TEST_F(GraphicEventsTest, AClickReachesTheTopmostImageAndABlockingGroupStopsIt)
{
    Ref<ClickCounter> back = Button("back", canvas->transform(), 0, 0, 200, 100);
    Ref<ClickCounter> front = Button("front", canvas->transform(), 100, 0, 100, 100);
    ClickAt({150, 50});
    EXPECT_EQ(front->clicks, 1);
    EXPECT_EQ(back->clicks, 0);
    ClickAt({50, 50});
    EXPECT_EQ(back->clicks, 1);
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(-1));
    // A panel on top inside a group that blocks: the buttons below get nothing; once the group
    // lets hits through, they do again.
    Ref<Scenode> group = testing::UIChild("group", canvas->transform(), 0, 0, 200, 100);
    Ref<CanvasGroup> g = group->AddComponent<CanvasGroup>();
    testing::UIChild("panel", group->transform(), 0, 0, 200, 100)->AddComponent<Image>()->SetColor({0, 0, 0, 0.3f});
    ClickAt({150, 50});
    EXPECT_EQ(front->clicks, 1);
    g->blocksRaycasts = false;
    ClickAt({150, 50});
    EXPECT_EQ(front->clicks, 2);
}

// A mouse at rest keeps its hover while the picture stays the same, and follows the UI that
// moves, turns, appears or stops taking hits under it, whether or not frames are drawn.
TEST_F(GraphicEventsTest, AStillPointerEntersAndExitsWhatTheUIMovesUnderIt)
{
    for (const bool draw : {true, false}) {
        SCOPED_TRACE(draw ? "frames drawn" : "frames not drawn");
        HoverProbe::Journal().clear();
        Ref<HoverProbe> a = Hover("a", 0, 0, 100, 100);
        Ref<HoverProbe> b = Hover("b", 100, 0, 100, 100);
        input->MoveMouse(Time::frameCount() + 1, {50, 50});
        Run(4, draw);
        EXPECT_EQ(HoverProbe::Journal(), (std::vector<std::string>{"enter a"}));

        // The two swap places under the still mouse.
        RectOf(a)->SetAnchoredPosition({100, 0});
        RectOf(b)->SetAnchoredPosition({0, 0});
        Run(2, draw);
        EXPECT_EQ(HoverProbe::Journal(), (std::vector<std::string>{"enter a", "exit a", "enter b"}));

        // b stops taking hits, and a comes back.
        b->GetComponent<Image>()->raycastTarget = false;
        RectOf(a)->SetAnchoredPosition({0, 0});
        Run(2, draw);
        EXPECT_EQ(HoverProbe::Journal(), (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter a"}));

        // A thin bar turned 45 degrees one way, then the other: the same bounds, and the mouse
        // lies on the bar's diagonal only one way round.
        Ref<HoverProbe> bar = Hover("bar", 0, 0, 120, 10);
        RectOf(a)->SetAnchoredPosition({150, 0});
        RectOf(bar)->SetPivot({0.5f, 0.5f});
        RectOf(bar)->SetAnchoredPosition({60, 60});
        RectOf(bar)->SetLocalEulerAngles({0, 0, -45});
        input->MoveMouse(Time::frameCount() + 1, {40, 80});
        Run(3, draw);
        RectOf(bar)->SetLocalEulerAngles({0, 0, 45});
        Run(2, draw);
        EXPECT_EQ(HoverProbe::Journal(), (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter a",
                                                                   "exit a", "enter bar", "exit bar"}));
        DestroyImmediate(a->scenode());
        DestroyImmediate(b->scenode());
        DestroyImmediate(bar->scenode());
        Run(1, draw);
    }
}

} // namespace
} // namespace stage
