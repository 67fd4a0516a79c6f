// The pointer listeners on scripted mouse and touch input through the real frame loop, event
// system and graphic raycaster. Frames are 0.02 s; the mouse is moved at one frame and pressed
// at the next.
#include "ui/pointer_listeners.h"

#include <stdexcept>

#include "stage/ui_rect.h"
#include "ui/active_toggle.h"
#include "ui/tests/ui_fixture.h"

namespace game::testing {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector2;

class PointerListenersTest : public UITest {};

TEST_F(PointerListenersTest, ReleaseClicksOnlyWithoutDraggingAwayAndBack)
{
    Ref<Scenode> button = Button("button", 0, 0, 100, 100);
    Ref<UIPointerUpListener> up = UIPointerUpListener::Get(button.Get());
    up->onClick = Note("click");
    // Press and release in place: one click.
    PressAt(2, {50, 50});
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    EXPECT_EQ(journal, J{"click"});
    EXPECT_EQ(UIPointerUpListener::target, button);
    EXPECT_EQ(UIPointerUpListener::eventData->position, (Vector2{50, 50}));
    // Press, drag away (past the drag threshold) and back inside, release: no click.
    journal.clear();
    PressAt(5, {50, 50});
    input->MoveMouse(7, {95, 50});
    input->MoveMouse(8, {50, 50});
    input->ReleaseMouseButton(9, 0);
    RunTo(9);
    EXPECT_EQ(journal, J{});
    // Get gives the listener the object has, and none for none.
    EXPECT_EQ(UIPointerUpListener::Get(button.Get()), up);
    EXPECT_FALSE(UIPointerUpListener::Get(nullptr));
}

TEST_F(PointerListenersTest, AReleaseOnAButtonScaledWhilePressedTestsAgainstTheUnscaledRectangle)
{
    // Centre pivot at (100, 50): the rectangle is -50 … 50 around it.
    Ref<Scenode> button = Button("button", 50, 0, 100, 100);
    auto* rect = static_cast<stage::UIRect*>(button->transform());
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({100, 50});
    Ref<UIPointerUpListener> up = UIPointerUpListener::Get(button.Get());
    up->onClick = Note("click");
    PressAt(2, {146, 50}); // 46 right of the centre
    RunTo(3);
    EXPECT_EQ(up->rect.width, 100.0f);
    // A press animation shrinks the button: 46 screen pixels are 51 of its own, outside the
    // shrunk rectangle but inside the one taken at the press.
    button->transform()->SetLocalScale({0.9f, 0.9f, 1});
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    EXPECT_EQ(journal, J{"click"});
    // With `init` the configured rectangle is kept: a small one misses.
    journal.clear();
    up->init = true;
    up->rect = {-10, -10, 20, 20};
    PressAt(5, {146, 50});
    input->ReleaseMouseButton(7, 0);
    RunTo(7);
    EXPECT_EQ(journal, J{});
    EXPECT_EQ(up->rect.width, 20.0f);
}

TEST_F(PointerListenersTest, PointerDownListenerClicksAtThePress)
{
    Ref<Scenode> button = Button("button", 0, 0, 100, 100);
    Ref<UIPointerDownListener> down = UIPointerDownListener::Get(button.Get());
    down->onClick = [this] { journal.push_back("down@" + std::to_string(stage::Time::frameCount())); };
    PressAt(2, {30, 30});
    input->ReleaseMouseButton(6, 0);
    RunTo(6);
    EXPECT_EQ(journal, J{"down@3"});
    EXPECT_EQ(UIPointerDownListener::target, button);
    EXPECT_EQ(UIPointerDownListener::eventData->position, (Vector2{30, 30}));
}

// Holds the mouse on a touch listener for `frames` frames of 0.02 s and returns the journal.
class TouchHoldTest : public PointerListenersTest {
protected:
    J Hold(int frames, float beginDelta, float repeat)
    {
        Ref<Scenode> pad = Button("pad", 0, 0, 100, 100);
        Ref<UITouchListener> touch = UITouchListener::Get(pad.Get());
        touch->touchingBeginDelta = beginDelta;
        touch->touchingDelta = repeat;
        touch->onTouchBegin = Note("begin");
        touch->onTouchEnd = Note("end");
        touch->onTouching = Note("touching");
        PressAt(2, {50, 50});
        input->ReleaseMouseButton(3 + frames, 0);
        RunTo(3 + frames);
        EXPECT_FALSE(touch->pressed);
        // Nothing is left pending after the release.
        RunTo(3 + frames + 60);
        return journal;
    }
};

TEST_F(TouchHoldTest, LongPressFiresOnceAfterTheBeginDelayAndRepeatsWithAPositiveStep)
{
    struct Case {
        int frames;
        float beginDelta, repeat;
        J expected;
    };
    const Case cases[] = {
        {20, 0.5f, 0, {"begin", "end"}},                          // 0.4 s
        {30, 0.5f, 0, {"begin", "touching", "end"}},              // 0.6 s: once with step 0
        {30, -1.0f, 0, {"begin", "end"}},                         // negative delay: never
        {30, 0.1f, 0.2f, {"begin", "touching", "touching", "touching", "end"}}, // 0.1, 0.3, 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        TearDown();
        SetUp();
        EXPECT_EQ(Hold(c.frames, c.beginDelta, c.repeat), c.expected);
    }
}

TEST_F(PointerListenersTest, TouchEndUnsetLeavesThePressEventInPlace)
{
    Ref<Scenode> pad = Button("pad", 0, 0, 100, 100);
    Ref<UITouchListener> touch = UITouchListener::Get(pad.Get());
    touch->onTouchBegin = Note("begin");
    PressAt(2, {20, 20});
    input->MoveMouse(4, {80, 80});
    input->ReleaseMouseButton(5, 0);
    RunTo(5);
    EXPECT_EQ(journal, J{"begin"});
    EXPECT_EQ(UITouchListener::eventData->position, (Vector2{20, 20}));
    EXPECT_EQ(UITouchListener::target, pad);
    EXPECT_FALSE(touch->pressed);
}

TEST_F(PointerListenersTest, DragAndExitListenersStoreTheEventButNotTheTarget)
{
    Ref<Scenode> knob = Button("knob", 0, 0, 100, 100);
    Ref<UIDragListener> drag = UIDragListener::Get(knob.Get());
    Ref<UIPointerExitListener> exit = UIPointerExitListener::Get(knob.Get());
    drag->onDrag = [this] { journal.push_back("drag " + std::to_string(int(UIDragListener::eventData->position.x))); };
    exit->onClick = Note("exit");
    UIDragListener::target = nullptr;
    UIPointerExitListener::target = nullptr;
    PressAt(2, {10, 50});
    input->MoveMouse(4, {40, 50});
    input->MoveMouse(5, {70, 50});
    input->MoveMouse(6, {150, 50}); // leaves the knob, still dragging
    input->ReleaseMouseButton(7, 0);
    RunTo(7);
    // The move that starts the drag (frame 4) begins it; drag events come with later moves.
    EXPECT_EQ(journal, (J{"drag 70", "exit", "drag 150"}));
    EXPECT_FALSE(UIDragListener::target);
    EXPECT_FALSE(UIPointerExitListener::target);
    EXPECT_EQ(UIPointerExitListener::eventData->position, (Vector2{150, 50}));
}

TEST_F(PointerListenersTest, EventPassHandsPressAndReleaseToTheParentOnly)
{
    Ref<Scenode> grand = Button("grand", 0, 0, 200, 100);
    Ref<Scenode> parent = Button("parent", 0, 0, 150, 100, grand->transform());
    Ref<Scenode> child = Button("child", 10, 10, 40, 40, parent->transform());
    child->AddComponent<UIEventPass>();
    UITouchListener::Get(parent.Get())->onTouchBegin = Note("parent begin");
    UITouchListener::Get(parent.Get())->onTouchEnd = Note("parent end");
    UIPointerUpListener::Get(parent.Get())->onClick = Note("parent up-click");
    UITouchListener::Get(grand.Get())->onTouchBegin = Note("grand begin");
    // A click handler on the parent (a toggle) is not handed the click.
    Ref<ActiveToggle> toggle = parent->AddComponent<ActiveToggle>();
    PressAt(2, {20, 20});
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    EXPECT_EQ(journal, (J{"parent begin", "parent end", "parent up-click"}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(UITouchListener::target, parent);
}

TEST_F(PointerListenersTest, AFailingCallbackIsLoggedAndTheOtherListenersStillRun)
{
    stage::testing::LogCapture log;
    Ref<Scenode> button = Button("button", 0, 0, 100, 100);
    UIPointerDownListener::Get(button.Get())->onClick = [] { throw std::runtime_error("script failure"); };
    UITouchListener::Get(button.Get())->onTouchBegin = Note("begin");
    UIPointerUpListener::Get(button.Get())->onClick = Note("up");
    PressAt(2, {50, 50});
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    EXPECT_EQ(journal, (J{"begin", "up"}));
    EXPECT_TRUE(log.Contains("UIPointerDownListener.onClick failed: script failure"));
}

TEST_F(PointerListenersTest, AnInvisibleRaycasterTakesHitsAndBuildsNoGeometry)
{
    Ref<Scenode> below = Button("below", 0, 0, 200, 100);
    UIPointerDownListener::Get(below.Get())->onClick = Note("below");
    Ref<Scenode> area = stage::testing::UIChild("area", canvas->transform(), 100, 0, 100, 100);
    Ref<UIRaycaster> caster = area->AddComponent<UIRaycaster>();
    UIPointerDownListener::Get(area.Get())->onClick = Note("area");
    PressAt(2, {150, 50});
    input->ReleaseMouseButton(4, 0);
    PressAt(5, {50, 50});
    input->ReleaseMouseButton(7, 0);
    RunTo(7);
    EXPECT_EQ(journal, (J{"area", "below"}));
    EXPECT_EQ(caster->UpdateMesh().vertices.size(), 0u);
}

} // namespace
} // namespace game::testing
