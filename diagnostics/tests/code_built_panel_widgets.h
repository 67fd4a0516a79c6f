/*
 * Lets tests drive the console without the real widget layer. InstantiateTemplate builds the
 * object tree and Element looks names up in it, while OnClick and BindTabs store the panel's
 * callbacks in public members. A test then fires those callbacks itself, after the panel has bound
 * them.
 */
#pragma once
// The console's elements built from engine objects in code, with every element the panel asks
// for (the shipped template and its widgets live in the launcher, above this folder). Click
// handlers are kept by object name and reported bound; the tab group forwards selections.
#include <functional>
#include <map>
#include <string>

#include "diagnostics/output_panel.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/image.h"
#include "stage/ui/input_field.h"

namespace game::testing {

class CodeBuiltPanelWidgets final : public OutPutPanelWidgets {
public:
    stage::Ref<stage::Scenode> InstantiateTemplate(std::string&) override
    {
        stage::Ref<stage::Scenode> root = stage::Scenode::CreateUI("outputPanel");
        root->AddComponent<stage::Canvas>();
        auto child = [](const char* name, stage::Scenode* parent) {
            return stage::Scenode::CreateUI(name, parent->transform());
        };
        stage::Ref<stage::Scenode> frame = child("frame", root.Get());
        // Plain objects are enough here, because clicks, tabs and toggles are answered by this
        // class and not by components.
        for (const char* n : {"tabs", "btnHide", "btnDumpMem", "btnResetProfiler", "canDrag"})
            child(n, frame.Get());
        child("profilerLevel", frame.Get())->AddComponent<stage::Slider>();
        for (const char* n : {"logPanel", "errlogPanel", "profilerPanel"}) {
            stage::Ref<stage::Scenode> view = child(n, frame.Get());
            view->AddComponent<stage::Image>();
            view->AddComponent<stage::ScrollRect>();
            // OneOutputPanel::Init refuses a view that has no child "text" with a text component.
            stage::Ref<stage::Scenode> text = child("text", view.Get());
            text->AddComponent<stage::Text>();
            text->GetComponent<stage::UIRect>()->SetSizeDelta({900, 20});
        }
        child("btnShow", root.Get());
        stage::Ref<stage::Scenode> prompt = child("pswpanel", root.Get());
        child("btnConfirm", prompt.Get());
        child("psw", prompt.Get())->AddComponent<stage::InputField>();
        return root;
    }
    stage::Ref<stage::Scenode> Element(stage::Scenode& panel, const std::string& name) override
    {
        // Tries the root, then the two containers, and the first match wins: "btnHide" is built
        // under frame, so its path is "frame/btnHide". A name used in two of these places would
        // hide the later one.
        for (const char* path : {"", "frame/", "pswpanel/"})
            if (stage::Ref<stage::Scenode> e = panel.Find(std::string(path) + name))
                return e;
        return nullptr;
    }
    bool OnClick(stage::Scenode& object, std::function<void()> handler) override
    {
        // Keyed by name, so binding a second object of the same name replaces the first handler.
        clicks[object.name()] = std::move(handler);
        return true;
    }
    bool BindTabs(stage::Scenode&, std::function<void(int)> onChange) override
    {
        tabChange = std::move(onChange);
        return true;
    }
    // Runs the handler before returning, even for the tab already selected. BindTabs must come
    // first: calling an empty std::function throws std::bad_function_call.
    void SelectTab(stage::Scenode&, int index) override { tabChange(index); }
    // Reports success but drops the handler, so no toggle change reaches the panel through this
    // class.
    bool BindToggle(stage::Scenode&, std::function<void(bool)>) override { return true; }
    void SetToggle(stage::Scenode&, bool) override {}
    std::string DumpBoundObjects() override { return "no bound objects"; }

    // Calling the entry for "btnShow" stands for a click on that button.
    std::map<std::string, std::function<void()>> clicks;
    std::function<void(int)> tabChange;
};

} // namespace game::testing
