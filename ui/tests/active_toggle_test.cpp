// Toggles and toggle groups: state objects, the group's one-on rule, its index reports and the
// bounce-back of a group that does not allow switching off.
#include "ui/active_toggle.h"

#include "ui/tests/ui_fixture.h"
#include "util/host_error.h"

namespace game::testing {
namespace {

using stage::Ref;
using stage::Scenode;

class ActiveToggleTest : public UITest {
protected:
    // A group of `n` toggles, each with normal and selected state objects, all started.
    void MakeGroup(int n, bool allowSwitchOff = false)
    {
        Ref<Scenode> g = stage::testing::UIChild("group", canvas->transform(), 0, 0, 200, 100);
        group = g->AddComponent<ActiveToggleGroup>();
        group->SetAllowSwitchOff(allowSwitchOff);
        group->onValueChanged = [this](std::int32_t i) { journal.push_back("group " + std::to_string(i)); };
        for (int i = 0; i < n; ++i) {
            Ref<Scenode> t = Button(("tab" + std::to_string(i)).c_str(), i * 50.0f, 0, 50, 50, g->transform());
            Ref<ActiveToggle> toggle = t->AddComponent<ActiveToggle>();
            toggle->normalState = Button("normal", 0, 0, 50, 50, t->transform())->GetComponent<stage::Image>();
            toggle->selectedState = Button("selected", 0, 0, 50, 50, t->transform())->GetComponent<stage::Image>();
            toggle->onValueChanged->AddListener([this, i](bool on) { journal.push_back("t" + std::to_string(i) + (on ? " on" : " off")); });
            toggle->SetGroup(group);
            toggle->PlayEffect();
            toggles.push_back(toggle);
        }
        Frames(1);
    }
    static bool Shows(const Ref<ActiveToggle>& t, bool on)
    {
        return t->selectedState->scenode()->activeSelf() == on && t->normalState->scenode()->activeSelf() == !on;
    }
    Ref<ActiveToggleGroup> group;
    std::vector<Ref<ActiveToggle>> toggles;
};

TEST_F(ActiveToggleTest, SelectingReportsTheIndexOnceAndSwitchesTheOthersOff)
{
    MakeGroup(3);
    group->SetSelected(1);
    EXPECT_EQ(journal, (J{"group 1", "t1 on"}));
    EXPECT_TRUE(Shows(toggles[1], true));
    EXPECT_TRUE(Shows(toggles[0], false));
    journal.clear();
    group->SetSelected(1); // already on: nothing
    EXPECT_EQ(journal, J{});
    group->SetSelected(2);
    EXPECT_EQ(journal, (J{"t1 off", "group 2", "t2 on"}));
    EXPECT_EQ(group->Selected(), 2);
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->GetToggle(3), Ref<ActiveToggle>());
    EXPECT_EQ(group->GetToggle(-1), Ref<ActiveToggle>());
    EXPECT_EQ(group->GetToggle(2), toggles[2]);
}

TEST_F(ActiveToggleTest, DeselectingInAGroupWithoutSwitchOffBouncesBackAndForgetsTheLastToggle)
{
    MakeGroup(2);
    group->SetSelected(0);
    journal.clear();
    group->SetSelected(-1);
    // Switched off, no member on: back on; the group reports nothing (still the last one),
    // the toggle's own event says on.
    EXPECT_EQ(journal, J{"t0 on"});
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(group->m_lastToggle);
    // Selecting it again reports it, since the last toggle was forgotten.
    journal.clear();
    toggles[0]->m_IsOn = false;
    group->SetSelected(0);
    EXPECT_EQ(journal, (J{"group 0", "t0 on"}));
}

TEST_F(ActiveToggleTest, AGroupAllowingSwitchOffLetsTheLastToggleGoAndSetAllTogglesOffRestoresTheSetting)
{
    MakeGroup(2, true);
    group->SetSelected(1);
    journal.clear();
    group->SetSelected(-1);
    EXPECT_EQ(journal, J{"t1 off"});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(group->Selected(), -1);

    group->SetAllowSwitchOff(false);
    group->SetSelected(0);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_FALSE(group->allowSwitchOff());
}

TEST_F(ActiveToggleTest, ClicksFlipInteractableTogglesAndTheFirstOnAtStartIsTheLastReported)
{
    Ref<Scenode> g = stage::testing::UIChild("group", canvas->transform(), 0, 0, 200, 100);
    group = g->AddComponent<ActiveToggleGroup>();
    group->onValueChanged = [this](std::int32_t i) { journal.push_back("group " + std::to_string(i)); };
    for (int i = 0; i < 2; ++i) {
        Ref<ActiveToggle> t = Button("tab", i * 100.0f, 0, 100, 100, g->transform())->AddComponent<ActiveToggle>();
        toggles.push_back(t);
    }
    toggles[1]->m_IsOn = true; // as configured in a scene
    toggles[0]->SetToggleGroup(group, true);
    toggles[1]->SetToggleGroup(group, true); // reports 1 as it joins while on
    journal.clear();
    group->m_lastToggle = nullptr;
    Frames(1); // Start: the first member that is on becomes the last reported
    EXPECT_EQ(group->m_lastToggle, toggles[1]);
    // A click on tab 0 switches it on and reports 0; a click on tab 1 reports 1.
    PressAt(2, {50, 50});
    input->ReleaseMouseButton(4, 0);
    PressAt(5, {150, 50});
    input->ReleaseMouseButton(7, 0);
    RunTo(7);
    EXPECT_EQ(journal, (J{"group 0", "group 1"}));
    // Not interactable: the click changes nothing.
    toggles[0]->interactable = false;
    PressAt(8, {50, 50});
    input->ReleaseMouseButton(10, 0);
    RunTo(10);
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
}

TEST_F(ActiveToggleTest, DisablingUnregistersAndEnablingRegistersAgain)
{
    MakeGroup(3);
    toggles[0]->SetEnabled(false);
    ASSERT_EQ(group->m_Toggles.size(), 2u);
    EXPECT_EQ(group->GetToggle(0), toggles[1]);
    toggles[0]->SetEnabled(true);
    ASSERT_EQ(group->m_Toggles.size(), 3u);
    EXPECT_EQ(group->GetToggle(2), toggles[0]); // back at the end of the list
    EXPECT_EQ(toggles[0]->group(), group.Get());
}

TEST_F(ActiveToggleTest, AToggleOutsideItsGroupIsAnArgumentErrorThatSetLogsAndSurvives)
{
    MakeGroup(1);
    Ref<ActiveToggle> stranger = Button("stranger", 0, 0, 10, 10)->AddComponent<ActiveToggle>();
    try {
        group->NotifyToggleOn(stranger.Get());
        FAIL() << "no error";
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "ArgumentException: Toggle stranger (ActiveToggle) is not part of ToggleGroup group (ActiveToggleGroup)");
    }
    EXPECT_THROW(group->NotifyToggleOn(nullptr), HostError);
    // A toggle that names the group without being registered (inactive when it was set).
    stage::testing::LogCapture log;
    stranger->m_Group = group;
    stranger->Set(true);
    EXPECT_TRUE(stranger->isOn());
    EXPECT_TRUE(log.Contains("is not part of ToggleGroup"));
}

TEST_F(ActiveToggleTest, AToggleWithoutAGroupSwitchesFreely)
{
    Ref<ActiveToggle> t = Button("free", 0, 0, 10, 10)->AddComponent<ActiveToggle>();
    t->onValueChanged->AddListener([this](bool on) { journal.push_back(on ? "on" : "off"); });
    t->SetOn();
    t->Set(false);
    t->Set(false, true); // unchanged: nothing
    t->Set(true, false); // no callback
    EXPECT_EQ(journal, (J{"on", "off"}));
    EXPECT_TRUE(t->isOn());
}

} // namespace
} // namespace game::testing
