#pragma once
// Tab and radio-button widgets. An `ActiveToggle` shows its state by activating one of two scene
// objects (the normal-state object while off, the selected-state object while on); an
// `ActiveToggleGroup` keeps at most one member on and reports the index of the one switched on
// to a script callback. A pointer click or a submit on a toggle flips it. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "stage/ui/graphic.h"
#include "stage/ui/pointer_events.h"
#include "stage/ui/ui_event.h"

namespace game {

class ActiveToggleGroup;

class ActiveToggle : public stage::UIBehaviour, public stage::IPointerClickHandler, public stage::ISubmitHandler {
    STAGE_COMPONENT(ActiveToggle, stage::UIBehaviour)
public:
    ActiveToggle();

    // Clicks and submits change the toggle only while true.
    bool interactable = true;
    // UI elements whose objects show the state; either may be empty.
    stage::Ref<stage::Component> normalState;
    stage::Ref<stage::Component> selectedState;
    stage::Ref<ActiveToggleGroup> m_Group;
    // Raised with the new state.
    stage::Ref<stage::BoolEvent> onValueChanged;
    bool m_IsOn = false;

    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void SetOn() { Set(true, true); }
    void Set(bool value, bool sendCallback);

    ActiveToggleGroup* group() const;
    // Stores the group and registers with it (SetToggleGroup(group, true)).
    void SetGroup(stage::Ref<ActiveToggleGroup> group);
    void SetToggleGroup(stage::Ref<ActiveToggleGroup> newGroup, bool setMemberValue);
    void PlayEffect();
    void InternalToggle();

    void OnPointerClick(stage::PointerEventData& data) override;
    void OnSubmit(stage::PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    // Lets go of the group and the state elements (a toggle and its group hold each other).
    void OnDestroy() override;
    void CopyFrom(const stage::Component& source) override;
    // Template fields: "normalState" and "selectedState" (paths below this object, "." for
    // itself), "group" (the path of an object with an ActiveToggleGroup, relative to this one;
    // "..": the parent), "isOn" and "interactable" (true / false).
    bool SetTemplateField(const std::string& field, const std::string& value) override;
};

class ActiveToggleGroup : public stage::UIBehaviour {
    STAGE_COMPONENT(ActiveToggleGroup, stage::UIBehaviour)
public:
    ActiveToggleGroup() = default;

    // Receives the index (in m_Toggles) of the toggle switched on, when it differs from the last
    // one reported.
    std::function<void(std::int32_t)> onValueChanged;
    bool m_AllowSwitchOff = false;
    std::vector<stage::Ref<ActiveToggle>> m_Toggles;
    stage::Ref<ActiveToggle> m_lastToggle;

    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_AllowSwitchOff = allow; }

    void RegisterToggle(ActiveToggle* toggle);
    void UnregisterToggle(ActiveToggle* toggle);
    // Switches every other member off and reports the index of `toggle` when it is not the
    // last one reported. Throws HostError ("Toggle {0} is not part of ToggleGroup {1}") for a
    // toggle that is missing or not a member.
    void NotifyToggleOn(ActiveToggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<stage::Ref<ActiveToggle>> ActiveToggles() const;
    void SetAllTogglesOff();
    // None outside 0 … count − 1.
    stage::Ref<ActiveToggle> GetToggle(std::int32_t index) const;
    bool isValidIndex(std::int32_t index) const;
    // Index of the first member that is on, or -1.
    std::int32_t Selected() const;
    // A valid index switches that member on; anything else switches the first member that is
    // on off and forgets the last reported toggle.
    void SetSelected(std::int32_t index);
    void ValidateToggleIsInGroup(ActiveToggle* toggle) const;

    void Start() override;
    void OnDestroy() override;
    void CopyFrom(const stage::Component& source) override;
    // Template field: "allowSwitchOff" (true / false).
    bool SetTemplateField(const std::string& field, const std::string& value) override;

private:
    std::int32_t IndexOf(const ActiveToggle* toggle) const;
};

} // namespace game
