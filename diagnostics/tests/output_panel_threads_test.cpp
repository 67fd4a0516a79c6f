// The output panel's threading: four threads log (directly and through the engine log) while
// the main thread refreshes the open console. Run under ThreadSanitizer by the test command.
// The panel's UI here is built from engine objects in code (the shipped template and its widgets
// live in the launcher, above this folder; their tests are launcher/tests/output_panel_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/output_panel.h"
#include "diagnostics/tests/code_built_panel_widgets.h"
#include "stage/tests/engine_fixture.h"

namespace game {
namespace {

class OutputPanelThreadsTest : public stage::testing::EngineTest {};

TEST_F(OutputPanelThreadsTest, FourThreadsLogWhileTheOpenPanelRefreshes)
{
    OutPutPanel::SetWidgets(std::make_shared<testing::CodeBuiltPanelWidgets>());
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
