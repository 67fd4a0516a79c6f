// The pointer dispatch on scripted input through the real frame loop. The only stand-in is the
// raycaster input: hit rectangles given by the test instead of canvases' graphics.
#include "stage/tests/engine_fixture.h"

#include "stage/input.h"
#include "stage/time.h"
#include "stage/ui/pointer_events.h"

#include <stdexcept>

namespace stage::testing {
namespace {

// Writes each callback it gets into one shared journal as "tag:event", so a test can compare the
// order of events across several objects with a single list.
class PointerProbe : public GameBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
    STAGE_COMPONENT(PointerProbe, GameBehaviour)
public:
    // The list is static and outlives every probe and fixture. SetUp clears it, and a test that
    // compares in stages has to clear it again itself.
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string tag = "p";
    bool throwOnDown = false;
    bool resetOnDown = false;
    // No frame has the number -1, so by default Update leaves nothing in the journal.
    int noteUpdateAt = -1; // frame whose Update is noted

    void Update() override
    {
        if (Time::frameCount() == noteUpdateAt)
            Note("update");
    }
    // Copies of what the latest release and click reported. They keep their old value until the
    // next such event, so read them right after the frame in question.
    bool lastDragging = false;
    bool lastEligible = false;
    int lastClickCount = 0;

    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override
    {
        // Noted before the reset and the throw, so the journal shows the press even when the
        // handler does not finish normally.
        Note("down");
        if (resetOnDown)
            EventSystem::current().Reset();
        if (throwOnDown)
            throw std::runtime_error("probe failure");
    }
    void OnPointerUp(PointerEventData& d) override
    {
        lastDragging = d.dragging;
        lastEligible = d.eligibleForClick;
        Note("up");
    }
    void OnPointerClick(PointerEventData& d) override
    {
        lastClickCount = d.clickCount;
        Note("click");
    }

protected:
    void Note(const char* what) { Journal().push_back(tag + ":" + what); }
};

// Kept apart from PointerProbe so that tests can also use a target that handles presses but has no
// drag handler at all.
class DragProbe : public PointerProbe,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IScrollHandler,
                  public ISubmitHandler {
    STAGE_COMPONENT(DragProbe, PointerProbe)
public:
    Vector2 lastScroll;
    void OnInitializePotentialDrag(PointerEventData&) override { Note("potential"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnScroll(PointerEventData& d) override
    {
        lastScroll = d.scrollDelta;
        Note("scroll");
    }
    void OnSubmit(PointerEventData&) override { Note("submit"); }
};

// Hit rectangles in screen pixels, answered in the order added (the event system sorts).
struct HitRect {
    Ref<Scenode> node;
    float x0, y0, x1, y1;
    int depth = 0;
    int sortingOrder = 0;
};

class PointerEventsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        PointerProbe::Journal().clear();
        input = std::make_shared<ScriptedInput>();
        Input::SetBackend(input);
        // The callback captures the fixture, so the returned id must be kept and given back in
        // TearDown; otherwise the event system would go on calling into a fixture that is gone.
        raycaster = EventSystem::current().AddRaycaster([this](const PointerEventData& d, std::vector<RaycastResult>& out) {
            // An entry whose node has been destroyed is skipped, so tests may leave its rectangle
            // in the list. The right and top edges are exclusive: with 0 to 100, x = 99.5 hits and
            // x = 100 does not, and a rectangle of zero size is never hit.
            for (const HitRect& r : rects)
                if (r.node && d.position.x >= r.x0 && d.position.x < r.x1 && d.position.y >= r.y0 && d.position.y < r.y1) {
                    RaycastResult hit;
                    hit.gameObject = r.node;
                    hit.depth = r.depth;
                    hit.sortingOrder = r.sortingOrder;
                    hit.screenPosition = d.position;
                    out.push_back(hit);
                }
        });
    }
    void TearDown() override
    {
        EventSystem::current().RemoveRaycaster(raycaster);
        // One test raises this on the shared event system; the others count on 10 pixels.
        EventSystem::current().pixelDragThreshold = 10;
        rects.clear();
        EngineTest::TearDown();
    }
    // Makes a node, a probe and a hit rectangle that belong together under one tag. The sorting
    // order stays 0; a test that needs another sets it on rects.back() before adding the next
    // probe.
    template <class P = PointerProbe>
    Ref<P> Probe(const std::string& tag, float x0, float y0, float x1, float y1, int depth = 0, Transform* parent = nullptr)
    {
        Ref<Scenode> node = Scenode::Create(tag, parent);
        Ref<P> probe = node->AddComponent<P>();
        probe->tag = tag;
        rects.push_back({node, x0, y0, x1, y1, depth});
        return probe;
    }
    // Runs frames up to and including `frame`.
    void RunTo(int frame)
    {
        // Does nothing if the frame has already been reached, so input has to be scripted before
        // running past its frame.
        while (Time::frameCount() < frame)
            Frames(1);
    }
    // Returns a copy for comparing. Clearing has to go through PointerProbe::Journal(), which
    // gives the list itself.
    std::vector<std::string> Journal() { return PointerProbe::Journal(); }
    Touch Finger(int id, Vector2 at, TouchPhase phase)
    {
        Touch t;
        t.fingerId = id;
        t.position = at;
        t.phase = phase;
        return t;
    }

    std::shared_ptr<ScriptedInput> input;
    std::vector<HitRect> rects;
    int raycaster = 0;
};

using J = std::vector<std::string>;

TEST_F(PointerEventsTest, PressAndReleaseOnATargetClickWithTheMouseAndWithAFinger)
{
    Probe("a", 0, 0, 100, 100);
    input->MoveMouse(2, {50, 50});
    input->PressMouseButton(3, 0);
    input->ReleaseMouseButton(4, 0);
    RunTo(4);
    EXPECT_EQ(Journal(), (J{"a:enter", "a:down", "a:up", "a:click"}));
    // Takes the mouse off the target before the touch part, so that its exit does not mix with the
    // finger's events.
    input->MoveMouse(5, {500, 500});
    RunTo(5);
    EXPECT_EQ(Journal().back(), "a:exit");

    PointerProbe::Journal().clear();
    input->SetTouches(6, {Finger(3, {20, 20}, TouchPhase::Began)});
    // The finger shifts by 1 pixel, far below the drag threshold, so the tap still clicks.
    input->SetTouches(7, {Finger(3, {21, 20}, TouchPhase::Stationary)});
    input->SetTouches(8, {Finger(3, {21, 20}, TouchPhase::Ended)});
    RunTo(6);
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(3));
    RunTo(8);
    // Unlike the mouse, a lifted finger no longer points at anything, so the exit follows the
    // click with no further move.
    EXPECT_EQ(Journal(), (J{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(3));
}

TEST_F(PointerEventsTest, TheFrameDispatchesPointerEventsBeforeTheComponentsUpdate)
{
    Ref<PointerProbe> a = Probe("a", 0, 0, 100, 100);
    // Frame 3 is also the release frame. If Update ran before the dispatch, "a:update" would stand
    // ahead of "a:up" in the journal.
    a->noteUpdateAt = 3;
    input->MoveMouse(2, {50, 50});
    input->PressMouseButton(2, 0);
    input->ReleaseMouseButton(3, 0);
    RunTo(3);
    EXPECT_EQ(Journal(), (J{"a:enter", "a:down", "a:up", "a:click", "a:update"}));
}

TEST_F(PointerEventsTest, QuickSuccessiveClicksOnOneObjectCountUp)
{
    Ref<PointerProbe> a = Probe("a", 0, 0, 100, 100);
    input->MoveMouse(1, {50, 50});
    const int presses[] = {1, 3, 5};
    for (int f : presses) {
        input->PressMouseButton(f, 0);
        input->ReleaseMouseButton(f + 1, 0);
    }
    int counts[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Stops at the release of press k, before the next press, so the count read is the one of
        // this click.
        RunTo(presses[k] + 1);
        counts[k] = a->lastClickCount;
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 3);
    // 30 frames are 0.6 s, hence 0.02 s a frame; the presses above were only 0.04 s apart and so
    // counted as one series.
    Frames(30); // 0.6 s later the count starts again
    input->PressMouseButton(Time::frameCount() + 1, 0);
    input->ReleaseMouseButton(Time::frameCount() + 2, 0);
    // The argument is worked out before any frame runs, so it names the same frame as the release
    // scripted above.
    RunTo(Time::frameCount() + 2);
    EXPECT_EQ(a->lastClickCount, 1);
}

TEST_F(PointerEventsTest, AMovePastTheDragThresholdEndsClickEligibility)
{
    struct Case {
        const char* name;
        float moveBy;
        J journal;
    };
    const Case cases[] = {
        {"a small wobble still clicks", 6, {"d:enter", "d:down", "d:potential", "d:up", "d:click"}},
        {"a drag fires no click", 30, {"d:enter", "d:down", "d:potential", "d:begin", "d:drag", "d:up", "d:end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reset starts the frame numbers again, which lets both cases use frames 1 to 5. The
        // virtual clock and the scripted input are then installed anew, while the raycaster added
        // in SetUp stays in use.
        Player::Reset();
        clock = &Player::UseVirtualClock();
        PointerProbe::Journal().clear();
        rects.clear();
        input = std::make_shared<ScriptedInput>();
        Input::SetBackend(input);
        Ref<DragProbe> d = Probe<DragProbe>("d", 0, 0, 200, 200);
        input->MoveMouse(1, {50, 50});
        input->PressMouseButton(2, 0);
        input->MoveMouse(3, {50 + c.moveBy, 50});
        // The wobble ends 6 + 2 = 8 pixels from the press, under the threshold of 10; the drag
        // ends 32 pixels away. On release the drag's "up" comes before its "end".
        input->MoveMouse(4, {50 + c.moveBy + 2, 50});
        input->ReleaseMouseButton(5, 0);
        RunTo(5);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(d->lastDragging, c.moveBy > 10); // release handlers can tell a drag
    }
}

TEST_F(PointerEventsTest, ATouchDraggedAwayAndBackFiresNoClickWithoutAnyDragHandler)
{
    Ref<PointerProbe> p = Probe("p", 0, 0, 100, 100);
    input->SetTouches(1, {Finger(0, {50, 50}, TouchPhase::Began)});
    input->SetTouches(2, {Finger(0, {90, 50}, TouchPhase::Moved)});
    // The finger went 40 pixels away and is now only 2 from where it began. Eligibility lost on
    // the way is not regained by coming back, and `dragging` is set although nothing here handles
    // drags.
    input->SetTouches(3, {Finger(0, {52, 50}, TouchPhase::Moved)});
    input->SetTouches(4, {Finger(0, {52, 50}, TouchPhase::Ended)});
    RunTo(4);
    EXPECT_EQ(Journal(), (J{"p:enter", "p:down", "p:up", "p:exit"}));
    EXPECT_TRUE(p->lastDragging);
    EXPECT_FALSE(p->lastEligible);
}

TEST_F(PointerEventsTest, TheTopmostHitTakesThePress)
{
    struct Case {
        const char* name;
        int depthA, orderA, depthB, orderB;
        const char* winner;
    };
    // The sorting order is compared first and depth only decides between equals: in the last case
    // b wins with order 1 and depth 1 over a with order 0 and depth 9. The second case shows that
    // the order of adding does not decide.
    const Case cases[] = {
        {"drawn later within the canvas", 1, 0, 4, 0, "b"},
        {"drawn later, added first", 5, 0, 2, 0, "a"},
        {"a higher sorting order beats depth", 9, 0, 1, 1, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerProbe::Journal().clear();
        rects.clear();
        Probe("a", 0, 0, 100, 100, c.depthA);
        rects.back().sortingOrder = c.orderA;
        Probe("b", 0, 0, 100, 100, c.depthB);
        rects.back().sortingOrder = c.orderB;
        // Frames run on from case to case here, so the script is laid out relative to the current
        // frame.
        int frame = Time::frameCount() + 1;
        input->MoveMouse(frame, {10, 10});
        input->PressMouseButton(frame, 0);
        input->ReleaseMouseButton(frame + 1, 0);
        // Moving off every rectangle puts the exit into this case's journal and leaves nothing
        // hovered when the next case begins.
        input->MoveMouse(frame + 2, {1000, 1000});
        RunTo(frame + 2);
        const std::string w = c.winner;
        EXPECT_EQ(Journal(), (J{w + ":enter", w + ":down", w + ":up", w + ":click", w + ":exit"}));
    }
}

TEST_F(PointerEventsTest, AMovingPointerExitsWhatItLeftAndEntersWhatItReachesBelowTheCommonParent)
{
    Ref<PointerProbe> parent = Probe("P", 0, 0, 300, 100);
    Probe("C", 0, 0, 100, 100, 1, parent->transform());
    Probe("O", 400, 0, 500, 100);
    // At (50, 50) both rectangles are hit and C wins by depth, yet its parent is entered too. The
    // step to (60, 50) stays on C and gives no event, and (200, 50) lies on P alone.
    const Vector2 path[] = {{50, 50}, {60, 50}, {200, 50}, {50, 50}, {450, 50}, {900, 50}};
    for (int i = 0; i < 6; ++i)
        input->MoveMouse(i + 1, path[i]);
    RunTo(6);
    EXPECT_EQ(Journal(), (J{"C:enter", "P:enter", // onto the child: both entered
                            "C:exit",             // onto the parent's own area: only the child left
                            "C:enter",            // back
                            "C:exit", "P:exit", "O:enter", //
                            "O:exit"}));
}

TEST_F(PointerEventsTest, AThrowingHandlerIsLoggedAndTheDispatchGoesOn)
{
    LogCapture log;
    Ref<PointerProbe> bad = Probe("bad", 0, 0, 100, 100);
    bad->throwOnDown = true;
    // A second probe on the same object: both get every event, in the order they were added, so
    // "good:down" after "bad:down" proves the exception did not cut the dispatch short.
    Ref<PointerProbe> good = bad->scenode()->AddComponent<PointerProbe>();
    good->tag = "good";
    input->MoveMouse(1, {5, 5});
    input->PressMouseButton(1, 0);
    input->ReleaseMouseButton(2, 0);
    RunTo(2);
    EXPECT_EQ(Journal(), (J{"bad:enter", "good:enter", "bad:down", "good:down", "bad:up", "good:up", "bad:click", "good:click"}));
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains("probe failure"));
}

TEST_F(PointerEventsTest, ReleasingOverAnotherObjectClicksNeitherAndEventsReachTheNearestHandlerAbove)
{
    // The pointer travels 200 pixels while pressed. Without this it would count as a drag, and the
    // missing click would no longer show that releasing over another object is what prevents it.
    EventSystem::current().pixelDragThreshold = 10000;
    Probe("a", 0, 0, 100, 100);
    // Its empty rectangle can never be hit, so every event it gets has come up from the child
    // below.
    Ref<PointerProbe> holder = Probe("holder", 0, 0, 0, 0);
    Ref<Scenode> bare = Scenode::Create("bare", holder->transform()); // no handler of its own
    // Added by hand because Probe() would give the node a handler.
    rects.push_back({bare, 200, 0, 300, 100});
    input->MoveMouse(1, {50, 50});
    input->PressMouseButton(1, 0);
    input->MoveMouse(2, {250, 50});
    input->ReleaseMouseButton(3, 0);
    input->PressMouseButton(4, 0);
    input->ReleaseMouseButton(5, 0);
    RunTo(5);
    // "a:up" comes after "holder:enter": the release goes to the object that was pressed, not to
    // the one now under the pointer. The second press starts and ends over the bare child, so its
    // parent gets the click.
    EXPECT_EQ(Journal(), (J{"a:enter", "a:down", "a:exit", "holder:enter", "a:up", "holder:down", "holder:up", "holder:click"}));
}

TEST_F(PointerEventsTest, ScrollGoesUnderThePointerAndSubmitToTheSelectedObject)
{
    Ref<DragProbe> d = Probe<DragProbe>("d", 0, 0, 100, 100);
    input->MoveMouse(1, {10, 10});
    input->Scroll(2, {0, -3});
    input->TapKey(3, KeyCode::Return);
    RunTo(2);
    EXPECT_EQ(d->lastScroll.y, -3);
    // Selected after the scroll frame and before the Return key of frame 3, because submit goes to
    // whatever is selected at that moment.
    EventSystem::current().SetSelectedGameObject(d->scenode());
    RunTo(3);
    EXPECT_EQ(Journal(), (J{"d:enter", "d:scroll", "d:submit"}));
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(-1));
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), d->scenode());
}

TEST_F(PointerEventsTest, ADestroyedTargetAndAResetFromAHandlerAreSafe)
{
    Ref<PointerProbe> a = Probe("a", 0, 0, 100, 100);
    input->MoveMouse(1, {10, 10});
    input->PressMouseButton(1, 0);
    input->ReleaseMouseButton(3, 0);
    RunTo(1);
    // Destroyed while pressed, with the release still due at frame 3: no up, click or exit may
    // follow.
    DestroyImmediate(a->scenode());
    RunTo(3);
    EXPECT_EQ(Journal(), (J{"a:enter", "a:down"}));
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(-1));

    // A handler that makes the event system forget every pointer: the pass in progress ends,
    // the next frame starts afresh (the release finds no press to end).
    PointerProbe::Journal().clear();
    // The mouse still rests at (10, 10), so the new probe is entered without a move, in the same
    // frame as the press.
    Ref<PointerProbe> r = Probe("r", 0, 0, 100, 100);
    r->resetOnDown = true;
    input->PressMouseButton(4, 0);
    input->ReleaseMouseButton(5, 0);
    RunTo(5);
    // The second "enter" comes from frame 5: the reset forgot that the pointer was over r, so it
    // is entered again.
    EXPECT_EQ(Journal(), (J{"r:enter", "r:down", "r:enter"}));
}

} // namespace
} // namespace stage::testing
