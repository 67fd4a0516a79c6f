// The output panel's threading: four threads log (directly and through the engine log) while
// the main thread refreshes the open console. Run under ThreadSanitizer by the test command.
// The panel's UI here is built from engine objects in code (the shipped template and its widgets
// live in the launcher, above this folder; their tests are launcher/tests/output_panel_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/output_panel.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/image.h"
#include "stage/ui/input_field.h"

namespace game {
namespace {

// A console tree with every element the panel asks for; handlers are kept and reported bound.
class CodeBuiltWidgets final : public OutPutPanelWidgets {
public:
    stage::Ref<stage::Scenode> InstantiateTemplate(std::string&) override
    {
        stage::Ref<stage::Scenode> root = stage::Scenode::CreateUI("outputPanel");
        root->AddComponent<stage::Canvas>();
        auto child = [](const char* name, stage::Scenode* parent) {
            return stage::Scenode::CreateUI(name, parent->transform());
        };
        stage::Ref<stage::Scenode> frame = child("frame", root.Get());
        for (const char* n : {"tabs", "btnHide", "btnDumpMem", "btnResetProfiler", "canDrag"})
            child(n, frame.Get());
        child("profilerLevel", frame.Get())->AddComponent<stage::Slider>();
        for (const char* n : {"logPanel", "errlogPanel", "profilerPanel"}) {
            stage::Ref<stage::Scenode> view = child(n, frame.Get());
            view->AddComponent<stage::Image>();
            view->AddComponent<stage::ScrollRect>();
            child("text", view.Get())->AddComponent<stage::Text>();
        }
        child("btnShow", root.Get());
        stage::Ref<stage::Scenode> prompt = child("pswpanel", root.Get());
        child("btnConfirm", prompt.Get());
        child("psw", prompt.Get())->AddComponent<stage::InputField>();
        return root;
    }
    stage::Ref<stage::Scenode> Element(stage::Scenode& panel, const std::string& name) override
    {
        for (const char* path : {"", "frame/", "pswpanel/"})
            if (stage::Ref<stage::Scenode> e = panel.Find(std::string(path) + name))
                return e;
        return nullptr;
    }
    bool OnClick(stage::Scenode& object, std::function<void()> handler) override
    {
        clicks[object.name()] = std::move(handler);
        return true;
    }
    bool BindTabs(stage::Scenode&, std::function<void(int)> onChange) override
    {
        tabChange = std::move(onChange);
        return true;
    }
    void SelectTab(stage::Scenode&, int index) override { tabChange(index); }
    bool BindToggle(stage::Scenode&, std::function<void(bool)>) override { return true; }
    void SetToggle(stage::Scenode&, bool) override {}
    std::string DumpBoundObjects() override { return "no bound objects"; }

    std::map<std::string, std::function<void()>> clicks;
    std::function<void(int)> tabChange;
};

class OutputPanelThreadsTest : public stage::testing::EngineTest {};

TEST_F(OutputPanelThreadsTest, FourThreadsLogWhileTheOpenPanelRefreshes)
{
    OutPutPanel::SetWidgets(std::make_shared<CodeBuiltWidgets>());
    OutPutPanel panel;
    panel.PreLoadUIRes();
    ASSERT_TRUE(panel.inited());
    panel.Register();
    panel.ShowLog();

    constexpr int THREADS = 4, PER_THREAD = 400;
    std::atomic<int> running{THREADS};
    std::vector<std::thread> loggers;
    for (int t = 0; t < THREADS; ++t)
        loggers.emplace_back([&panel, &running, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                if (i % 2 == 0)
                    panel.log("thread " + std::to_string(t) + " line " + std::to_string(i));
                else
                    stage::EngineLog::Write(i % 7 == 1 ? stage::LogType::Error : stage::LogType::Warning,
                                            "engine " + std::to_string(t) + "/" + std::to_string(i));
            }
            running.fetch_sub(1);
        });
    // The main thread refreshes (every 0.1 s of virtual time) while they log.
    int refreshes = 0;
    while (running.load() > 0) {
        Frames(5);
        panel.Update();
        ++refreshes;
    }
    for (auto& l : loggers)
        l.join();
    // More than the refresh interval, so this last refresh is not skipped (exactly 0.1 s can
    // read as a little less in single precision).
    Frames(6);
    panel.Update();
    Frames(10);  // the delayed layout and scroll calls run

    // Whatever the interleaving: the views show exactly the store's chunks (at most four, the
    // newest entry last), and the error tab holds exactly three entries.
    const auto& texts = panel.panel(PanelType::LOGGER).texts;
    const std::vector<std::string> chunks = panel.store().Logs();
    EXPECT_EQ(chunks.size(), OutPutPanel::MaxLogsCnt);
    ASSERT_EQ(texts.size(), chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(texts[i]->text(), chunks[i]) << "chunk " << i;
    for (const std::string& c : chunks)
        EXPECT_LT(PanelLog::Length(c), OutPutPanel::MaxOneLogLen);
    const std::string errors = panel.store().ErrorLog();
    std::size_t count = 0;
    for (std::size_t at = errors.find("<color=red>"); at != std::string::npos; at = errors.find("<color=red>", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_GT(refreshes, 0);
    panel.UnRegister();
    OutPutPanel::SetWidgets(nullptr);
}

} // namespace
} // namespace game
