#pragma once
// The launcher's side of the output panel: the widgets the panel (in diagnostics/, below the
// widget, resource and script layers) needs, and the preparation the logo scene runs.
//
// The panel's template is the object template "outputPanel" ("ui/outputPanel.prefab", the
// built-in row "ui/outputpanel.ab"), read straight from the application package folder so the
// panel exists before the built-in unpack and the resource manager. Main thread only.
#include "diagnostics/output_panel.h"

namespace game {

class LauncherPanelWidgets final : public OutPutPanelWidgets {
public:
    static constexpr const char* BUNDLE_KEY = "ui/outputpanel.ab";
    static constexpr const char* ASSET_NAME = "assets/assetsources/ui/outputPanel.prefab";

    stage::Ref<stage::Scenode> InstantiateTemplate(std::string& error) override;
    stage::Ref<stage::Scenode> Element(stage::Scenode& panel, const std::string& name) override;
    bool OnClick(stage::Scenode& object, std::function<void()> handler) override;
    bool BindTabs(stage::Scenode& tabs, std::function<void(int)> onChange) override;
    void SelectTab(stage::Scenode& tabs, int index) override;
    bool BindToggle(stage::Scenode& toggle, std::function<void(bool)> onChange) override;
    void SetToggle(stage::Scenode& toggle, bool on) override;
    std::string DumpBoundObjects() override;
};

// Installs the widgets, builds the panel (`PreLoadUIRes`), registers its log hook and lets
// scripts open it (Tools.ShowLogPanel). Safe to call again.
void PrepareOutputPanel();

} // namespace game
