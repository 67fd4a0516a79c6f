/*
 * Runs an in-game console with two log tabs and a profiler tab. Messages enter through `log`,
 * directly or from the engine's log handler, and collect in a locked store; `Update` on the main
 * thread later copies the selected tab's chunks into text views. `PreLoadUIRes` has to build the
 * UI first, and until then messages go to the engine log or are dropped. The window stays hidden
 * until a finger gesture opens the prompt and the right code is confirmed, or `ShowLog` is called.
 * Layout and scrolling follow each text change through delayed `Invoker` calls.
 */
#include "diagnostics/output_panel.h"

#include <algorithm>
#include <mutex>
#include <sstream>

#include "diagnostics/invoker.h"
#include "diagnostics/profiler.h"
#include "stage/input.h"
#include "stage/stored_settings.h"
#include "stage/time.h"
#include "stage/ui/controls.h"
#include "stage/ui/graphic.h"
#include "stage/ui/image.h"
#include "stage/ui/input_field.h"

namespace game {

namespace {

// Set by the launcher before the panel is built; read on the main thread only.
std::shared_ptr<OutPutPanelWidgets>& Widgets()
{
    // Built on first use. `BuildUi` takes its own shared copy, so installing other widgets later
    // affects the next build and not a UI already standing.
    static std::shared_ptr<OutPutPanelWidgets> widgets;
    return widgets;
}

float Now() { return stage::Time::realtimeSinceStartup(); }

// The touch sequence setting: whitespace-separated finger counts 1 ... 10, exactly three.
std::vector<int> ParseTouchSequence(const std::string& text)
{
    std::istringstream in(text);
    std::vector<int> counts;
    std::string word;
    while (in >> word) {
        int n = 0;
        for (char c : word) {
            // The `n > 10` test stops a long word before `n` can overflow: for "1000" it goes 1,
            // 10, 100, and the fourth character ends the word with -1.
            if (c < '0' || c > '9' || n > 10) {
                n = -1;
                break;
            }
            n = n * 10 + (c - '0');
        }
        // One bad word rejects the whole setting: "3 2 3" gives {3, 2, 3}, while "3 11 3" and "3
        // 2" both give an empty list, which turns the gesture off.
        if (n < 1 || n > 10)
            return {};
        counts.push_back(n);
    }
    return counts.size() == 3 ? counts : std::vector<int>{};
}

} // namespace

// -- OneOutputPanel

bool OneOutputPanel::Init(stage::Scenode* view)
{
    go = stage::Ref<stage::Scenode>(view);
    rect = view != nullptr ? view->GetComponent<stage::UIRect>() : nullptr;
    texts.clear();
    if (view == nullptr)
        return false;
    stage::Ref<stage::Scenode> first = view->Find("text");
    // The child "text" may sit directly under the view or inside its scroll content.
    if (!first)
        for (stage::Ref<stage::Text> t : view->GetComponentsInChildren<stage::Text>(true))
            if (t->scenode()->name() == "text") {
                first = stage::Ref<stage::Scenode>(t->scenode());
                break;
            }
    if (!first)
        return false;
    stage::Ref<stage::Text> text = first->GetComponent<stage::Text>();
    if (!text)
        return false;
    // This first text is also the pattern from which `SetContent` copies further ones, so `texts`
    // is never empty after a successful `Init`.
    texts.push_back(text);
    return true;
}

// Writes one text of the view, adding it if `index` is just past the end. With two texts, 0 and 1
// overwrite, 2 appends a copy of the last, and 3 is ignored, so a caller with several chunks has
// to go upwards from 0.
void OneOutputPanel::SetContent(int index, const std::string& msg, bool autoScrollBottom)
{
    if (texts.empty() || index < 0 || static_cast<std::size_t>(index) > texts.size())
        return;
    if (static_cast<std::size_t>(index) == texts.size()) {
        stage::Scenode* last = texts.back()->scenode();
        if (last == nullptr)
            return;
        stage::Ref<stage::Scenode> copy = stage::Instantiate(*last, last->transform()->parent(), false);
        copy->SetName("text");
        stage::Ref<stage::Text> text = copy->GetComponent<stage::Text>();
        if (!text)
            return;
        texts.push_back(text);
    }
    stage::Ref<stage::Text> view = texts[static_cast<std::size_t>(index)];
    if (stage::IsNone(view.Get()))
        return;
    view->SetText(msg);
    stage::Scenode* object = view->scenode();
    // Both delayed calls are keyed on the text's own object, so a burst of writes to one text ends
    // in a single relayout, 0.05 s after the last write.
    Invoker::EndInvoke(object, std::string(refreshkey));
    // The delayed calls hold the text, not this panel: they stay safe whatever outlives what.
    Invoker::BeginInvoke(object, std::string(refreshkey), 0.05f, [view, heights = measured] {
        if (!stage::IsNone(view.Get()) && view->scenode() != nullptr)
            Relayout(view->scenode()->transform()->parent(), heights.get());
    });
    // Cancelled even when no new scroll is wanted, otherwise one left from an earlier write would
    // still move the view.
    Invoker::EndInvoke(object, std::string(scrollkey));
    if (autoScrollBottom)
        Invoker::BeginInvoke(object, std::string(scrollkey), 0.1f, [view] {
            if (stage::IsNone(view.Get()) || view->scenode() == nullptr)
                return;
            if (stage::Ref<stage::ScrollRect> scroll = view->scenode()->GetComponentInParent<stage::ScrollRect>())
                scroll->SetVerticalNormalizedPosition(0);
        });
}

// Stacks the texts of `content` from the top down and sets the content's height to their sum:
// heights 40 and 60 give positions 0 and -40 and a height of 100. Measuring is avoided where the
// cached height still fits; with `measured` null, every text is measured on each call.
void OneOutputPanel::Relayout(stage::Transform* content, MeasuredHeights* measured)
{
    if (content == nullptr || stage::IsNone(content))
        return;
    float y = 0;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        stage::Scenode* child = content->GetChild(i)->scenode();
        stage::Ref<stage::Text> text = child != nullptr ? child->GetComponent<stage::Text>() : nullptr;
        stage::Ref<stage::UIRect> r = child != nullptr ? child->GetComponent<stage::UIRect>() : nullptr;
        if (!text || !r)
            continue;
        // Anchored across the parent's top edge with the pivot at the top, a text's y position is
        // minus its distance from that edge, and `sizeDelta().x` is its width relative to the
        // parent's.
        r->SetAnchorMin({0, 1});
        r->SetAnchorMax({1, 1});
        r->SetPivot({0.5f, 1});
        const float width = r->sizeDelta().x;
        // The height depends on the text and on the width it wraps at, so a change of either must
        // lead to a new measurement.
        const std::size_t key = std::hash<std::string>{}(text->text()) ^ std::hash<float>{}(r->rect().width);
        std::pair<std::size_t, float>* known = nullptr;
        // Entries are added only when none matches the child, so there is at most one per view.
        if (measured != nullptr)
            for (auto& e : measured->byView)
                if (e.first == child)
                    known = &e.second;
        float h = 0;
        if (known != nullptr && known->first == key) {
            h = known->second;
        } else {
            r->SetSizeDelta({width, 1});  // preferredHeight wraps at the current width
            // At least 1, so an empty text still gets a valid height.
            h = std::max(1.0f, text->preferredHeight());
            if (known != nullptr)
                *known = {key, h};
            else if (measured != nullptr)
                measured->byView.push_back({child, {key, h}});
        }
        // A text measured in this pass still has the height 1 set for measuring, so unless `h` is
        // 1 too it differs from `size` and is laid out, even if its height came out as before.
        const stage::Vector2 size{width, h}, position{r->anchoredPosition().x, -y};
        y += h;
        // Only a view that moved or changed size is laid out again (a rebuild redraws its text).
        if (r->sizeDelta() == size && r->anchoredPosition() == position && known != nullptr && known->first == key)
            continue;
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        stage::LayoutRebuilder::MarkLayoutForRebuild(r.Get());
    }
    // The content grows downwards from its top edge, where its texts are anchored, so its new
    // height moves none of them (the scroll view reads it for its range).
    if (stage::UIRect* rect = stage::Cast<stage::UIRect>(content); rect != nullptr && rect->sizeDelta().y != y)
        rect->SetSizeDelta({rect->sizeDelta().x, y});
}

// -- OutPutPanel

OutPutPanel::OutPutPanel() : showpswtime(Now()) {}

// The log handler captures `this`, so it must be gone before the members are destroyed.
OutPutPanel::~OutPutPanel() { UnRegister(); }

void OutPutPanel::SetWidgets(std::shared_ptr<OutPutPanelWidgets> widgets) { Widgets() = std::move(widgets); }

void OutPutPanel::ReadSettings()
{
    psw = stage::StoredSettings::GetString(PSW_SETTING);
    const std::string sequence = stage::StoredSettings::GetString(TOUCH_SETTING);
    touchpsw = ParseTouchSequence(sequence);
    if (!sequence.empty() && touchpsw.empty())
        stage::EngineLog::LogWarning(std::string("输出面板：设置 ") + TOUCH_SETTING + " 应为三个 1 到 10 的手指数（如 \"3 2 3\"），现为 \"" +
                                     sequence + "\"，手势已关闭");
}

// Builds the UI once, and again if its root has been destroyed. A failed build leaves the panel
// uninitialised, so a later call tries again.
void OutPutPanel::PreLoadUIRes()
{
    if (inited() && root && !root->isDestroying())
        return;
    // Cleared before anything is rebuilt, so that `log` stops using the store meanwhile and the
    // error below is not taken in by `OnEngineLog`.
    initedFlag.store(false, std::memory_order_release);
    ReadSettings();
    std::string error;
    if (!BuildUi(error)) {
        stage::EngineLog::LogError("输出面板无法创建：" + error);
        // `BuildUi` can fail after creating the root, so a half-built UI is removed here.
        if (root)
            stage::DestroyImmediate(root.Get());
        root = nullptr;
        return;
    }
    pswok = false;
    // Same length as `touchpsw`, which `CheckGesture` relies on when it indexes. The zeros match
    // no valid count, as those run from 1 to 10.
    inputPassword.assign(touchpsw.size(), 0);
    inputPos = 0;
    lastCount = 0;
    // Set only once the UI and the gesture state are ready, and before `ApplyProfilerSwitch`,
    // whose condition reads it.
    initedFlag.store(true, std::memory_order_release);
    ApplyProfilerSwitch();
}

bool OutPutPanel::BuildUi(std::string& error)
{
    widgetsInUse = Widgets();
    OutPutPanelWidgets* w = widgetsInUse.get();
    if (w == nullptr) {
        error = "no widgets installed";
        return false;
    }
    root = w->InstantiateTemplate(error);
    if (!root)
        return false;
    root->SetName(TEMPLATE_NAME);
    stage::DontDestroyOnLoad(root.Get());

    // Keeps only the first missing name. The lookups carry on after a failure, and the single
    // check below them comes before any of the elements is dereferenced.
    auto need = [&](const char* name) {
        stage::Ref<stage::Scenode> e = w->Element(*root, name);
        if (!e && error.empty())
            error = std::string("the template has no element \"") + name + "\"";
        return e;
    };
    tabs = need("tabs");
    frame = need("frame");
    stage::Ref<stage::Scenode> views[3] = {need("logPanel"), need("errlogPanel"), need("profilerPanel")};
    btnShow = need("btnShow");
    stage::Ref<stage::Scenode> btnHide = need("btnHide"), btnDumpMem = need("btnDumpMem"),
                               btnResetProfiler = need("btnResetProfiler"), btnConfirm = need("btnConfirm"),
                               profilerLevel = need("profilerLevel");
    canDragToggle = need("canDrag");
    pswpanel = need("pswpanel");
    pswInput = need("psw");
    if (!error.empty())
        return false;
    static const char* const VIEW_NAMES[] = {"logPanel", "errlogPanel", "profilerPanel"};
    for (int i = 0; i < 3; ++i)
        if (!panels[i].Init(views[i].Get())) {
            error = std::string("\"") + VIEW_NAMES[i] + "\" has no child \"text\" with a text";
            return false;
        }
    stage::Ref<stage::Slider> slider = profilerLevel->GetComponent<stage::Slider>();
    if (!slider) {
        error = "\"profilerLevel\" is not a slider";
        return false;
    }
    if (!pswInput->GetComponent<stage::InputField>()) {
        error = "\"psw\" is not an input field";
        return false;
    }
    // Wiring stops at the first widget that fails. Handlers that capture `this` need the panel to
    // outlive the built UI.
    const bool wired = w->OnClick(*btnShow, [this] { ShowWindow(); }) && w->OnClick(*btnHide, [this] { HideWindow(); }) &&
                       w->OnClick(*btnDumpMem,
                                  [this] {
                                      if (widgetsInUse)
                                          log(widgetsInUse->DumpBoundObjects());
                                  }) &&
                       w->OnClick(*btnResetProfiler, [] { Profiler::Ins().Reset(); }) &&
                       w->OnClick(*btnConfirm, [this] { OnConfirm(); }) &&
                       w->BindToggle(*canDragToggle, [this](bool on) { SetPanelsCanDrag(on); }) &&
                       w->OnClick(*pswpanel, [this] { OnPromptCancel(); }) &&
                       w->BindTabs(*tabs, [this](int index) { OnTabChange(index); });
    if (!wired) {
        error = "a button, the toggle \"canDrag\" or the tab group \"tabs\" lacks its widget";
        return false;
    }
    // The cast drops the fraction, so a slider value of 2.7 sets level 2.
    slider->onValueChanged->AddListener([](float value) { Profiler::Ins().SetLevel(static_cast<int>(value)); });

    w->SelectTab(*tabs, tabType);
    // Called directly so that the views match `tabType` whether or not `SelectTab` reports the
    // selection back.
    OnTabChange(tabType);
    w->SetToggle(*canDragToggle, canDrag);
    SetPanelsCanDrag(canDrag);
    pswpanel->SetActive(false);
    frame->SetActive(false);
    btnShow->SetActive(false);
    return true;
}

void OutPutPanel::Register()
{
    // A non-negative id means already registered; a second handler would store each engine message
    // twice.
    if (handlerId >= 0)
        return;
    handlerId = stage::EngineLog::AddLogHandler(
        [this](const std::string& message, const std::string& stackTrace, stage::LogType type) {
            OnEngineLog(message, stackTrace, type);
        });
}

void OutPutPanel::UnRegister()
{
    if (handlerId < 0)
        return;
    stage::EngineLog::RemoveLogHandler(handlerId);
    handlerId = -1;
}

void OutPutPanel::OnEngineLog(const std::string& message, const std::string& stackTrace, stage::LogType type)
{
    // The engine has printed the message already: before the UI exists there is nothing to add
    // (handing it back to the engine log would only repeat it).
    if (inited())
        log(message, stackTrace, static_cast<int>(type));
}

void OutPutPanel::log(std::string_view message) { log(message, {}, static_cast<int>(stage::LogType::Log)); }

void OutPutPanel::logWarning(std::string_view message) { log(message, {}, static_cast<int>(stage::LogType::Warning)); }

// With the UI built, an entry goes to the store alone and not to the engine log, so a message that
// came from the engine's handler is not sent back in a loop. A type outside the enum's range
// counts as an ordinary log entry.
void OutPutPanel::log(std::string_view message, std::string_view /*stackTrace*/, int type)
{
    if (type < 0 || type > static_cast<int>(stage::LogType::Exception))
        type = static_cast<int>(stage::LogType::Log);
    const auto logType = static_cast<stage::LogType>(type);
    if (!inited()) {
        // Other types are dropped at this point; those arriving through the engine's handler have
        // been printed already.
        if (logType == stage::LogType::Warning || logType == stage::LogType::Log)
            stage::EngineLog::Write(logType, message);
        return;
    }
    logStore.log(message, logType);  // takes the store's lock
}

void OutPutPanel::Update()
{
    if (!inited() || !root || root->isDestroying())
        return;
    // Runs every frame, ahead of the rate limit, so sampling also stops when the frame was hidden
    // by something other than `HideWindow`.
    ApplyProfilerSwitch();
    if (!intervalChecker.check())
        return;
    // Fingers are sampled only when the interval has passed, so a count held for less than that
    // can go unnoticed.
    if (!windowShown())
        CheckGesture();
    if (tabType == static_cast<int>(PanelType::PROFILER))
        ShowProfiler();
    else
        ShowLogContents();
}

void OutPutPanel::ShowProfiler()
{
    if (!canProfiler())
        return;
    // No report leaves the previous text standing.
    if (std::optional<std::string> report = Profiler::Ins().Dump())
        SetContent(static_cast<int>(PanelType::PROFILER), *report);
}

void OutPutPanel::ShowLogContents()
{
    if (tabType != static_cast<int>(PanelType::LOGGER) && tabType != static_cast<int>(PanelType::ERRLOGGER))
        return;
    // The store copies the chunks under its lock; the text views are written after it is
    // released, so loggers on other threads never wait for a layout.
    std::optional<std::vector<std::string>> chunks = logStore.TakeIfDirty(static_cast<PanelType>(tabType));
    if (!chunks)
        return;
    OneOutputPanel& view = panels[tabType];
    // Going upwards lets `SetContent` add missing texts one at a time. With dragging off the view
    // follows the newest entries; with it on, the reader's position is kept.
    for (std::size_t i = 0; i < chunks->size(); ++i)
        view.SetContent(static_cast<int>(i), (*chunks)[i], !canDrag);
}

void OutPutPanel::SetContent(int type, const std::string& msg)
{
    if (!inited() || type < 0 || type >= static_cast<int>(PanelType::MAX))
        return;
    panels[type].SetContent(0, msg, canDrag);
}

bool OutPutPanel::canProfiler() const
{
    return inited() && windowShown() && tabType == static_cast<int>(PanelType::PROFILER);
}

// Sampling runs only while its result is on screen. Whatever changes the window or the tab calls
// this afterwards, since the condition reads the new state.
void OutPutPanel::ApplyProfilerSwitch() const { Profiler::Ins().SetSampling(canProfiler()); }

bool OutPutPanel::windowShown() const { return frame && !frame->isDestroying() && frame->activeSelf(); }

bool OutPutPanel::promptShown() const { return pswpanel && !pswpanel->isDestroying() && pswpanel->activeSelf(); }

void OutPutPanel::SetPanelsCanDrag(bool on)
{
    canDrag = on;
    for (OneOutputPanel& p : panels) {
        if (!p.go || p.go->isDestroying())
            continue;
        // With its image no longer a raycast target, the view cannot be grabbed through that
        // image.
        if (stage::Ref<stage::Image> image = p.go->GetComponentInParent<stage::Image>())
            image->raycastTarget = on;
    }
}

void OutPutPanel::ShowWindow()
{
    if (frame)
        frame->SetActive(true);
    // Shown again: the selected tab is written at the next refresh.
    logStore.MarkDirty();
    ApplyProfilerSwitch();
}

void OutPutPanel::HideWindow()
{
    if (frame)
        frame->SetActive(false);
    ApplyProfilerSwitch();
}

void OutPutPanel::OnTabChange(int index)
{
    if (index < 0 || index >= static_cast<int>(PanelType::MAX))
        return;
    // Set first, because `ShowLogContents` and `ApplyProfilerSwitch` below both read it.
    tabType = index;
    // Only the selected tab's content view is on screen.
    for (int i = 0; i < static_cast<int>(PanelType::MAX); ++i)
        if (panels[i].go && !panels[i].go->isDestroying())
            panels[i].go->SetActive(i == index);
    if (index == static_cast<int>(PanelType::LOGGER) || index == static_cast<int>(PanelType::ERRLOGGER)) {
        logStore.MarkDirty();
        // A log tab is filled at once instead of at the next refresh; the profiler tab waits for
        // `Update`.
        ShowLogContents();
    }
    ApplyProfilerSwitch();
}

// Records each change to a new non-zero number of moving fingers and compares the last full set
// with `touchpsw`. For {3, 2, 3}, three fingers moving, then two, then three opens the prompt. A
// count that stays the same is recorded once, so {3, 3, 3} needs a sample of 0 in between.
void OutPutPanel::CheckGesture()
{
    if (pswok || touchpsw.empty())
        return;
    const std::vector<stage::Touch>& touches = stage::Input::touches();
    const bool allMoving = std::all_of(touches.begin(), touches.end(),
                                       [](const stage::Touch& t) { return t.phase == stage::TouchPhase::Moved; });
    // A single finger that is not moving makes the count 0; no touches at all give 0 as well.
    const int n = allMoving ? static_cast<int>(touches.size()) : 0;
    if (n == lastCount)
        return;
    lastCount = n;
    if (n == 0)
        return;
    const float now = Now();
    // A pause of more than 3 s starts over: after counts at 10.0 and 12.5, one at 15.6 becomes the
    // first of a new sequence.
    if (now - lastInputTime > 3.0f)
        inputPos = 0;
    inputPassword[inputPos++] = n;
    lastInputTime = now;
    if (inputPos < touchpsw.size())
        return;
    // Starts over after a full set, matched or not, which also keeps the index within
    // `inputPassword`. Sets do not overlap: after 2 3 2, a following 3 is the first count of the
    // next try.
    inputPos = 0;
    if (inputPassword == touchpsw && pswpanel) {
        pswpanel->SetActive(true);
        showpswtime = now;
    }
}

void OutPutPanel::OnConfirm()
{
    if (!pswpanel || !pswInput)
        return;
    stage::Ref<stage::InputField> field = pswInput->GetComponent<stage::InputField>();
    // An empty code (no setting) never opens the console.
    const bool ok = field && !psw.empty() && field->text() == psw;
    if (field)
        field->SetText({});  // the typed code does not stay on screen
    // Closes after a wrong code too, so another try needs the gesture again.
    pswpanel->SetActive(false);
    if (!ok)
        return;
    ShowLog();
}

void OutPutPanel::OnPromptCancel()
{
    // Presses in the first 5 s after the prompt opens are ignored, so touches left over from the
    // gesture do not close it.
    if (pswpanel && Now() - showpswtime > 5.0f)
        pswpanel->SetActive(false);
}

void OutPutPanel::ShowLog()
{
    if (!inited())
        return;
    if (btnShow)
        btnShow->SetActive(true);
    if (pswpanel)
        pswpanel->SetActive(false);
    // Turns the gesture off until the UI is rebuilt; from here on `btnShow` brings a hidden window
    // back.
    pswok = true;
    ShowWindow();
}

} // namespace game
