/*
 * Lets the output panel work with real widgets: it builds the panel object from a bundle in the
 * streaming assets folder and attaches the panel's handlers to the click listeners, tab groups and
 * toggles it finds. When a component is missing, binding returns false, a lookup returns null and
 * a setter does nothing, so the panel decides how to go on. PrepareOutputPanel ties the pieces
 * together and must install the widgets before the panel is built.
 */
#include "launcher/output_panel_widgets.h"

#include <filesystem>

#include "script_host/bind_objects_mgr.h"
#include "script_host/elements_mapper.h"
#include "script_host/tools.h"
#include "stage/application.h"
#include "stage/bundle.h"
#include "stage/object_template.h"
#include "ui/active_toggle.h"
#include "ui/ui_click_listener.h"

namespace game {

stage::Ref<stage::Scenode> LauncherPanelWidgets::InstantiateTemplate(std::string& error)
{
    const std::string file = (std::filesystem::path(stage::Application::streamingAssetsPath()) / BUNDLE_KEY).string();
    std::string why;
    stage::Ref<stage::Bundle> bundle = stage::Bundle::LoadFromFile(file, why);
    if (!bundle) {
        error = "cannot open " + file + ": " + why;
        return nullptr;
    }
    stage::Ref<stage::ObjectTemplate> tmpl = bundle->LoadAsset<stage::ObjectTemplate>(ASSET_NAME);
    if (!tmpl) {
        bundle->Unload(true);
        error = file + " holds no template " + ASSET_NAME;
        return nullptr;
    }
    stage::Ref<stage::Scenode> object = tmpl->Instantiate(nullptr, false, &why);
    // Runs before the result is checked, so that the bundle is closed whether or not the template
    // could be instantiated.
    bundle->Unload(false);
    if (!object)
        error = "template " + std::string(ASSET_NAME) + ": " + why;
    return object;
}

stage::Ref<stage::Scenode> LauncherPanelWidgets::Element(stage::Scenode& panel, const std::string& name)
{
    stage::Ref<ElementsMapper> mapper = panel.GetComponent<ElementsMapper>();
    return mapper ? mapper->GetElement(name) : nullptr;
}

bool LauncherPanelWidgets::OnClick(stage::Scenode& object, std::function<void()> handler)
{
    stage::Ref<UIClickListener> listener = UIClickListener::Get(&object);
    if (!listener)
        return false;
    // Assignment replaces an earlier handler, as in BindTabs; BindToggle adds a listener instead,
    // so binding the same toggle twice leaves both in place.
    listener->onClick = std::move(handler);
    return true;
}

bool LauncherPanelWidgets::BindTabs(stage::Scenode& tabs, std::function<void(int)> onChange)
{
    stage::Ref<ActiveToggleGroup> group = tabs.GetComponent<ActiveToggleGroup>();
    if (!group)
        return false;
    group->onValueChanged = [onChange = std::move(onChange)](std::int32_t index) { onChange(index); };
    return true;
}

void LauncherPanelWidgets::SelectTab(stage::Scenode& tabs, int index)
{
    if (stage::Ref<ActiveToggleGroup> group = tabs.GetComponent<ActiveToggleGroup>())
        group->SetSelected(index);
}

bool LauncherPanelWidgets::BindToggle(stage::Scenode& toggle, std::function<void(bool)> onChange)
{
    stage::Ref<ActiveToggle> t = toggle.GetComponent<ActiveToggle>();
    if (!t || !t->onValueChanged)
        return false;
    t->onValueChanged->AddListener(std::move(onChange));
    return true;
}

void LauncherPanelWidgets::SetToggle(stage::Scenode& toggle, bool on)
{
    if (stage::Ref<ActiveToggle> t = toggle.GetComponent<ActiveToggle>())
        t->Set(on, false);
}

std::string LauncherPanelWidgets::DumpBoundObjects() { return BindObjectsMgr::Dump(); }

void PrepareOutputPanel()
{
    // The panel gets its object through these widgets, so they must be in place when PreLoadUIRes
    // runs.
    OutPutPanel::SetWidgets(std::make_shared<LauncherPanelWidgets>());
    OutPutPanel& panel = OutPutPanel::ins();
    panel.PreLoadUIRes();
    panel.Register();
    // Captures nothing and looks the panel up at each call.
    Tools::showLogPanelHook = [] { OutPutPanel::ins().ShowLog(); };
}

} // namespace game
