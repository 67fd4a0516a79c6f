#pragma once
// The in-game debug console: once opened by a hidden finger-count gesture and an access code, it
// shows the recent log, the first errors of the run and the profiler's report in three tabs.
//
// The panel is built from the object template "outputPanel" shipped in the application; the
// template, the element map, the tab group, toggles and click listeners belong to layers above
// this one, so the launcher hands them over as an `OutPutPanelWidgets` (see SetWidgets) before
// `PreLoadUIRes`. Without widgets, or with a template that lacks an element, the panel stays
// unbuilt (with an error in the log) and every operation but logging is a no-op.
//
// The access code and the touch sequence are stored settings (StoredSettings keys
// PSW_SETTING and TOUCH_SETTING, read when the panel is built): there is no built-in code, so
// without the settings the gesture never shows the prompt and no code opens the console;
// `ShowLog` (scripts' Tools.ShowLogPanel) opens it without a code.
//
// Threads: `log` (and the engine log-message handler installed by `Register`) may run on any
// thread; the log store guards its chunks with its own lock (`PanelLog::locker`). Everything
// else, the UI above all, is main thread only: `Update`, the UI handlers, `PreLoadUIRes`.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/interval_checker.h"
#include "diagnostics/panel_log.h"
#include "stage/engine_log.h"
#include "stage/scenode.h"
#include "stage/ui/text.h"
#include "stage/ui_rect.h"
#include "util/singleton.h"

namespace game {

// One tab's content view: a scroll view whose content holds one text view per log chunk.
class OneOutputPanel {
public:
    static constexpr const char* refreshkey = "setcontent";
    static constexpr const char* scrollkey = "scrollbottom";

    stage::Ref<stage::Scenode> go;
    stage::Ref<stage::UIRect> rect;
    // One per chunk, starting with the child named "text".
    std::vector<stage::Ref<stage::Text>> texts;

    // Takes the content view `view`; false when it has no child "text" with a text component.
    bool Init(stage::Scenode* view);
    // Writes `msg` into text view `index` (cloning the last one when `index` is one past the
    // end), then debounces through Invoker: the layout is rebuilt 0.05 s later, and with
    // `autoScrollBottom` the scroll view goes to its bottom 0.1 s later.
    void SetContent(int index, const std::string& msg, bool autoScrollBottom);
    // Heights measured by the last layouts, by text view object: a view is measured again only
    // when its text changed (measuring lays the whole text out).
    struct MeasuredHeights {
        std::vector<std::pair<const stage::Scenode*, std::pair<std::size_t, float>>> byView;  // view, (text hash, height)
    };

    // Stacks the text views under `content` from its top, each as tall as its text, and sizes
    // the content to them (the delayed "setcontent" call).
    static void Relayout(stage::Transform* content, MeasuredHeights* measured = nullptr);

private:
    // Shared with the pending delayed calls, which may outlive this view.
    std::shared_ptr<MeasuredHeights> measured = std::make_shared<MeasuredHeights>();
};

// What the panel needs from the layers above diagnostics. Each call returns false / none when
// the object does not carry the widget asked for. Main thread only.
class OutPutPanelWidgets {
public:
    virtual ~OutPutPanelWidgets() = default;
    // The template "outputPanel" from the application's built-in resources, instantiated with
    // no parent; none with the reason in `error`.
    virtual stage::Ref<stage::Scenode> InstantiateTemplate(std::string& error) = 0;
    // The element `name` of the element map on `panel`, or none.
    virtual stage::Ref<stage::Scenode> Element(stage::Scenode& panel, const std::string& name) = 0;
    // A click on `object` calls `handler`.
    virtual bool OnClick(stage::Scenode& object, std::function<void()> handler) = 0;
    // The tab group on `tabs` reports the index switched on to `onChange`.
    virtual bool BindTabs(stage::Scenode& tabs, std::function<void(int)> onChange) = 0;
    virtual void SelectTab(stage::Scenode& tabs, int index) = 0;
    // The toggle on `toggle` reports its new state to `onChange`; SetToggle sets it silently.
    virtual bool BindToggle(stage::Scenode& toggle, std::function<void(bool)> onChange) = 0;
    virtual void SetToggle(stage::Scenode& toggle, bool on) = 0;
    // The bound-object table as text, for "btnDumpMem".
    virtual std::string DumpBoundObjects() = 0;
};

class OutPutPanel {
public:
    static constexpr const char* TEMPLATE_NAME = "outputPanel";
    static constexpr const char* PSW_SETTING = "outputPanel.psw";
    // Three finger counts separated by spaces, e.g. "3 2 3" (each 1 ... 10).
    static constexpr const char* TOUCH_SETTING = "outputPanel.touchpsw";
    static constexpr std::size_t MaxOneLogLen = PanelLog::MaxOneLogLen;
    static constexpr std::size_t MaxLogsCnt = PanelLog::MaxLogsCnt;

    OutPutPanel();
    ~OutPutPanel();
    OutPutPanel(const OutPutPanel&) = delete;
    OutPutPanel& operator=(const OutPutPanel&) = delete;

    static OutPutPanel& ins() { return Singleton<OutPutPanel>::ins(); }
    static void SetWidgets(std::shared_ptr<OutPutPanelWidgets> widgets);

    // Builds the UI once (again only when its object was destroyed by an engine reset).
    void PreLoadUIRes();
    // Connects / disconnects the engine's log-message event (idempotent).
    void Register();
    void UnRegister();
    // Every fixed step: at most ten refreshes a second.
    void Update();

    void log(std::string_view message);
    void logWarning(std::string_view message);
    // `type` as the engine's log types (error 0, assert 1, warning 2, log 3, exception 4); the
    // stack trace is not shown.
    void log(std::string_view message, std::string_view stackTrace, int type);
    // Writes `msg` into the first text view of tab `type` (scrolling to the bottom while
    // `canDrag`).
    void SetContent(int type, const std::string& msg);

    // True while the console is built, its window shown and the profiler tab selected.
    bool canProfiler() const;
    void SetPanelsCanDrag(bool on);

    // UI handlers (wired to the template's elements; public for the tab bar and scripts).
    void ShowWindow();
    void HideWindow();
    void OnTabChange(int index);
    void OnConfirm();
    void OnPromptCancel();
    // Opens the console without the access code.
    void ShowLog();

    // State, for the host's tests and tools.
    bool inited() const { return initedFlag.load(std::memory_order_acquire); }
    bool pswok = true;
    int tabType = static_cast<int>(PanelType::LOGGER);
    bool canDrag = false;
    bool windowShown() const;
    bool promptShown() const;
    PanelLog& store() { return logStore; }
    stage::Scenode* object() const { return root.Get(); }
    const OneOutputPanel& panel(PanelType type) const { return panels[static_cast<int>(type)]; }

    // The settings in force (read at build time).
    std::string psw;
    std::vector<int> touchpsw;

private:
    void ReadSettings();
    bool BuildUi(std::string& error);
    void CheckGesture();
    void ShowLogContents();
    void ShowProfiler();
    void ApplyProfilerSwitch() const;
    void OnEngineLog(const std::string& message, const std::string& stackTrace, stage::LogType type);

    std::atomic<bool> initedFlag{false};
    PanelLog logStore;  // thread-safe: its own lock guards the chunks
    std::shared_ptr<OutPutPanelWidgets> widgetsInUse;
    stage::Ref<stage::Scenode> root;
    stage::Ref<stage::Scenode> frame;
    stage::Ref<stage::Scenode> tabs;
    stage::Ref<stage::Scenode> btnShow;
    stage::Ref<stage::Scenode> pswpanel;
    stage::Ref<stage::Scenode> pswInput;
    stage::Ref<stage::Scenode> canDragToggle;
    OneOutputPanel panels[static_cast<int>(PanelType::MAX)];
    IntervalChecker intervalChecker{0.1f};
    std::vector<int> inputPassword;
    std::size_t inputPos = 0;
    float lastInputTime = 0;
    int lastCount = 0;
    float showpswtime = 0;
    int handlerId = -1;  // main thread
};

} // namespace game
