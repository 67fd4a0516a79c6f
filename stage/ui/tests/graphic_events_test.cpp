// Pointer events on real UI graphics: the event system with the graphic raycaster, through the
// frame loop on scripted input.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/input.h"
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
    std::shared_ptr<ScriptedInput> input;
    Ref<Scenode> canvas;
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

} // namespace
} // namespace stage
