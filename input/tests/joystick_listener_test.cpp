// The joystick on scripted mouse drags: a 100 x 100 pad with its pivot at the centre at screen
// (50, 50) and a knob; directions of unit length, the knob held within `distance`, silence at
// the exact centre, and the error for an object without a UI rectangle.
#include "input/joystick_listener.h"

#include <cmath>

#include "stage/ui_rect.h"
#include "ui/tests/ui_fixture.h"

namespace game::testing {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector2;

class JoystickTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        pad = Button("pad", 0, 0, 100, 100);
        auto* r = static_cast<stage::UIRect*>(pad->transform());
        r->SetPivot({0.5f, 0.5f});
        r->SetAnchoredPosition({50, 50});
        knob = Button("knob", 0, 0, 20, 20, pad->transform());
        auto* k = static_cast<stage::UIRect*>(knob->transform());
        k->SetAnchorMin({0.5f, 0.5f});
        k->SetAnchorMax({0.5f, 0.5f});
        k->SetPivot({0.5f, 0.5f});
        k->SetAnchoredPosition({0, 0});
        knob->GetComponent<stage::Image>()->raycastTarget = false;
        stick = pad->AddComponent<JoystickListener>();
        stick->arrow = Ref<stage::UIRect>(k);
        stick->distance = 30;
        stick->onJoystickUpdate = [this](Vector2 u) { directions.push_back(u); };
        stick->onJoystickEnd = Note("end");
    }
    Vector2 Knob() const { return static_cast<stage::UIRect*>(knob->transform())->anchoredPosition(); }

    Ref<Scenode> pad, knob;
    Ref<JoystickListener> stick;
    std::vector<Vector2> directions;
};

TEST_F(JoystickTest, DragsReportUnitDirectionsAndTheKnobStaysWithinDistance)
{
    EXPECT_EQ(stick->center, (Vector2{0, 0}));
    PressAt(2, {60, 50}); // 10 right of the centre: inside the radius
    RunTo(3);
    EXPECT_EQ(Knob(), (Vector2{10, 0}));
    input->MoveMouse(4, {90, 90}); // (40, 40): beyond the radius, and the drag starts
    input->MoveMouse(5, {95, 10}); // (45, -40)
    RunTo(5);
    EXPECT_NEAR(Knob().magnitude(), 30, 1e-4);
    EXPECT_NEAR(Knob().x / Knob().y, -45.0f / 40.0f, 1e-4);
    ASSERT_EQ(directions.size(), 2u); // the press and the drag event
    for (Vector2 u : directions)
        EXPECT_NEAR(u.magnitude(), 1, 1e-5);
    EXPECT_NEAR(directions[1].x, 45 / std::sqrt(45.0f * 45 + 40 * 40), 1e-5);
    input->ReleaseMouseButton(6, 0);
    RunTo(6);
    EXPECT_EQ(journal, J{"end"});
    EXPECT_EQ(Knob(), (Vector2{0, 0}));
}

TEST_F(JoystickTest, APressOnTheExactCentreMovesTheKnobThereAndReportsNothing)
{
    stick->arrow->SetAnchoredPosition({7, 7});
    PressAt(2, {50, 50});
    RunTo(3);
    EXPECT_EQ(Knob(), (Vector2{0, 0}));
    EXPECT_TRUE(directions.empty());
    // Any other point reports: no dead zone.
    input->ReleaseMouseButton(4, 0);
    PressAt(5, {50.5f, 50});
    RunTo(6);
    ASSERT_EQ(directions.size(), 1u);
    EXPECT_EQ(directions[0], (Vector2{1, 0}));
}

TEST_F(JoystickTest, WithDistanceZeroTheKnobStaysAtItsAnchor)
{
    stick->distance = 0;
    PressAt(2, {80, 20});
    RunTo(3);
    EXPECT_EQ(Knob(), (Vector2{0, 0}));
    EXPECT_EQ(directions.size(), 1u);
}

TEST_F(JoystickTest, AnObjectWithoutAUIRectangleLogsTheErrorAndTheComponentRemovesItself)
{
    stage::testing::LogCapture log;
    Ref<Scenode> plain = Scenode::Create("plain");
    Ref<JoystickListener> j = plain->AddComponent<JoystickListener>();
    EXPECT_TRUE(log.Contains(JoystickListener::NO_RECT_ERROR));
    EXPECT_TRUE(stage::IsNone(j.Get()));
    EXPECT_FALSE(plain->GetComponent<JoystickListener>());
}

} // namespace
} // namespace game::testing
