/*
 * Keeps on/off toggles and the groups that make them exclusive. A click or submit flips a toggle
 * through Set, which stores the state, lets the group react, shows the matching object and then
 * fires the toggle's event. The group answers by calling Set(false) on its other members, so the
 * two classes call back into each other, and the order of steps in Set is what ends that
 * recursion. A toggle is listed in its group only while enabled, though it remembers the group
 * when disabled. Template fields and copying write the state directly, without events.
 */
#include "ui/active_toggle.h"

#include <algorithm>

#include "diagnostics/log.h"
#include "stage/record_text.h"
#include "stage/scenode.h"
#include "util/host_error.h"

namespace game {

namespace {
// How the argument error names an object: "name (Type)", or "null".
std::string Describe(const stage::Component* c)
{
    if (stage::IsNone(c))
        return "null";
    return c->name() + " (" + c->GetType().Name() + ")";
}
// Both visuals are optional: an empty reference, or a component without an object, is passed over.
void SetObjectActive(const stage::Ref<stage::Component>& element, bool active)
{
    if (element && element->scenode() != nullptr)
        element->scenode()->SetActive(active);
}
} // namespace

// ------------------------------------------------------------------------------ ActiveToggle
ActiveToggle::ActiveToggle() : onValueChanged(stage::MakeRef<stage::BoolEvent>()) {}

void ActiveToggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    // The state must change before the group is told. When the group switches the other members
    // off, each asks AnyTogglesOn, and this toggle already counting as on is what lets them stay
    // off.
    m_IsOn = value;
    if (m_Group && isActiveAndEnabled()) {
        // A group that refuses the toggle (it is not registered there) is logged; the toggle
        // still shows and reports its own state.
        try {
            if (m_IsOn) {
                m_Group->NotifyToggleOn(this);
            } else if (!m_Group->AnyTogglesOn() && !m_Group->allowSwitchOff()) {
                // The last toggle that is on may not go off unless the group allows it. With A on
                // and B off, clicking A clears A, finds none on and sets A again, so listeners
                // hear true.
                m_IsOn = true;
                m_Group->NotifyToggleOn(this);
            }
        } catch (const std::exception& e) {
            Log::logError(e.what(), this);
        }
    }
    // The visuals change before listeners run. By now the group has already fired the other
    // members' events, and sendCallback silences only this toggle's own.
    PlayEffect();
    if (sendCallback && onValueChanged)
        onValueChanged->Invoke(m_IsOn);
}

ActiveToggleGroup* ActiveToggle::group() const { return m_Group ? m_Group.Get() : nullptr; }

void ActiveToggle::SetGroup(stage::Ref<ActiveToggleGroup> newGroup)
{
    m_Group = newGroup;
    SetToggleGroup(std::move(newGroup), true);
}

// With setMemberValue false only the group's list changes and m_Group is kept, which is how
// disabling and enabling leave and rejoin the same group.
void ActiveToggle::SetToggleGroup(stage::Ref<ActiveToggleGroup> newGroup, bool setMemberValue)
{
    stage::Ref<ActiveToggleGroup> old = m_Group;
    if (m_Group)
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    if (newGroup && isActiveAndEnabled())
        newGroup->RegisterToggle(this);
    // Registration has to come first, because NotifyToggleOn throws for a toggle that is not in
    // the list.
    if (newGroup && newGroup != old && m_IsOn && isActiveAndEnabled()) {
        try {
            newGroup->NotifyToggleOn(this);
        } catch (const std::exception& e) {
            Log::logError(e.what(), this);
        }
    }
}

void ActiveToggle::PlayEffect()
{
    SetObjectActive(normalState, !m_IsOn);
    SetObjectActive(selectedState, m_IsOn);
}

// interactable blocks only user input; code calling Set is not held back by it.
void ActiveToggle::InternalToggle()
{
    if (!isActiveAndEnabled() || !interactable)
        return;
    Set(!m_IsOn, true);
}

void ActiveToggle::OnPointerClick(stage::PointerEventData&) { InternalToggle(); }
void ActiveToggle::OnSubmit(stage::PointerEventData&) { InternalToggle(); }

void ActiveToggle::OnEnable()
{
    // Passing m_Group back in makes old and new equal, so this registers without notifying the
    // group. The toggle is appended, so its index follows the order of enabling.
    SetToggleGroup(m_Group, false);
    PlayEffect();
}

void ActiveToggle::OnDisable() { SetToggleGroup(nullptr, false); }

void ActiveToggle::OnDestroy()
{
    m_Group = nullptr;
    normalState = nullptr;
    selectedState = nullptr;
}

// State is copied without Set, so nothing fires or registers. onValueChanged is left out, and the
// copy keeps the event its constructor made.
void ActiveToggle::CopyFrom(const stage::Component& source)
{
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const ActiveToggle&>(source);
    interactable = s.interactable;
    normalState = s.normalState;
    selectedState = s.selectedState;
    m_Group = s.m_Group;
    m_IsOn = s.m_IsOn;
}

// ------------------------------------------------------------------------------ ActiveToggleGroup
std::int32_t ActiveToggleGroup::IndexOf(const ActiveToggle* toggle) const
{
    for (std::size_t i = 0; i < m_Toggles.size(); ++i)
        if (m_Toggles[i].Get() == toggle)
            return static_cast<std::int32_t>(i);
    return -1;
}

void ActiveToggleGroup::RegisterToggle(ActiveToggle* toggle)
{
    // Null and duplicates are ignored, so a toggle has one index at most.
    if (toggle != nullptr && IndexOf(toggle) < 0)
        m_Toggles.emplace_back(toggle);
}

void ActiveToggleGroup::UnregisterToggle(ActiveToggle* toggle)
{
    std::int32_t i = IndexOf(toggle);
    // Erasing shifts later members down by one, so an index is valid only until the list changes.
    if (i >= 0)
        m_Toggles.erase(m_Toggles.begin() + i);
}

void ActiveToggleGroup::ValidateToggleIsInGroup(ActiveToggle* toggle) const
{
    if (stage::IsNone(toggle) || IndexOf(toggle) < 0)
        throw HostError("ArgumentException: Toggle " + Describe(toggle) + " is not part of ToggleGroup " + Describe(this));
}

// Validates before changing anything, so a refused toggle leaves the group as it was.
void ActiveToggleGroup::NotifyToggleOn(ActiveToggle* toggle)
{
    ValidateToggleIsInGroup(toggle);
    stage::Ref<ActiveToggle> keep(toggle);
    // Members may leave the group while being switched off: walk a copy.
    std::vector<stage::Ref<ActiveToggle>> members = m_Toggles;
    for (const stage::Ref<ActiveToggle>& t : members)
        if (t.Get() != toggle)
            t->Set(false, true);
    if (onValueChanged && keep != m_lastToggle) {
        // The index is looked up after the walk because listeners may have changed the list; it is
        // -1 if the toggle itself has left.
        std::int32_t index = IndexOf(toggle);
        try {
            onValueChanged(index);
        } catch (const std::exception& e) {
            Log::logError(std::string("ActiveToggleGroup.onValueChanged failed: ") + e.what(), this);
        }
    }
    m_lastToggle = keep;
}

bool ActiveToggleGroup::AnyTogglesOn() const
{
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const stage::Ref<ActiveToggle>& t) { return t->isOn(); });
}

std::vector<stage::Ref<ActiveToggle>> ActiveToggleGroup::ActiveToggles() const
{
    std::vector<stage::Ref<ActiveToggle>> on;
    for (const auto& t : m_Toggles)
        if (t->isOn())
            on.push_back(t);
    return on;
}

void ActiveToggleGroup::SetAllTogglesOff()
{
    bool old = m_AllowSwitchOff;
    // Without this, the last member on would find no other on and switch itself back on in Set.
    m_AllowSwitchOff = true;
    std::vector<stage::Ref<ActiveToggle>> members = m_Toggles;
    for (const auto& t : members)
        t->Set(false, true);
    m_AllowSwitchOff = old;
}

bool ActiveToggleGroup::isValidIndex(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_Toggles.size());
}

stage::Ref<ActiveToggle> ActiveToggleGroup::GetToggle(std::int32_t index) const
{
    return isValidIndex(index) ? m_Toggles[static_cast<std::size_t>(index)] : stage::Ref<ActiveToggle>();
}

std::int32_t ActiveToggleGroup::Selected() const
{
    for (std::size_t i = 0; i < m_Toggles.size(); ++i)
        if (m_Toggles[i]->isOn())
            return static_cast<std::int32_t>(i);
    return -1;
}

// A valid index goes through Set, which has the group switch the others off. Any other index, such
// as -1, means deselect, but Set turns the toggle back on if switching off is not allowed.
void ActiveToggleGroup::SetSelected(std::int32_t index)
{
    if (isValidIndex(index)) {
        stage::Ref<ActiveToggle> t = m_Toggles[static_cast<std::size_t>(index)];
        t->Set(true, true);
        return;
    }
    for (const auto& t : m_Toggles)
        if (t->isOn()) {
            // Set runs listeners that may alter m_Toggles, so a copy is used instead of the
            // reference into the vector, and the loop stops right after.
            stage::Ref<ActiveToggle> keep = t;
            keep->Set(false, true);
            break;
        }
    // Forgetting the last toggle lets the same one be reported again when it is next switched on.
    m_lastToggle = nullptr;
}

void ActiveToggleGroup::Start()
{
    // Records the initial selection without a callback, so onValueChanged fires only once a
    // different toggle comes on.
    for (const auto& t : m_Toggles)
        if (t->isOn()) {
            m_lastToggle = t;
            break;
        }
}

void ActiveToggleGroup::OnDestroy()
{
    m_Toggles.clear();
    m_lastToggle = nullptr;
}

// Members and m_lastToggle are not copied; toggles join the new group by registering with it.
void ActiveToggleGroup::CopyFrom(const stage::Component& source)
{
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const ActiveToggleGroup&>(source);
    onValueChanged = s.onValueChanged;
    m_AllowSwitchOff = s.m_AllowSwitchOff;
}

} // namespace game

namespace game {

namespace {

// The object at `path` below `self`'s object ("." itself, ".." its parent), or none.
stage::Scenode* ObjectAt(const stage::Component& self, const std::string& path)
{
    stage::Scenode* own = self.scenode();
    if (own == nullptr)
        return nullptr;
    if (path == ".")
        return own;
    if (path == "..") {
        // A root object has no parent, so ".." yields none there and the field setter returns
        // false.
        stage::Transform* parent = own->transform()->parent();
        return parent != nullptr ? parent->scenode() : nullptr;
    }
    return own->Find(path).Get();
}

} // namespace

// Returns false when the path finds no object or, for "group", when that object has no
// ActiveToggleGroup. The visuals are stored as the target's transform, since the fields hold
// components and SetObjectActive gets back to the object from there.
bool ActiveToggle::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "normalState" || field == "selectedState") {
        stage::Scenode* target = ObjectAt(*this, value);
        if (target == nullptr)
            return false;
        (field == "normalState" ? normalState : selectedState) = stage::Ref<stage::Component>(target->transform());
        return true;
    }
    if (field == "group") {
        stage::Scenode* target = ObjectAt(*this, value);
        stage::Ref<ActiveToggleGroup> g = target != nullptr ? target->GetComponent<ActiveToggleGroup>() : nullptr;
        if (!g)
            return false;
        m_Group = g;  // registers with the group when it is enabled
        return true;
    }
    if (field == "isOn")
        return stage::ParseRecordBool(value, m_IsOn);
    if (field == "interactable")
        return stage::ParseRecordBool(value, interactable);
    return UIBehaviour::SetTemplateField(field, value);
}

bool ActiveToggleGroup::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "allowSwitchOff")
        return stage::ParseRecordBool(value, m_AllowSwitchOff);
    return UIBehaviour::SetTemplateField(field, value);
}

} // namespace game
