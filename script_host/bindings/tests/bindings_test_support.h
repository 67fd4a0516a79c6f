#pragma once
// A real engine instance with every bound class registered, over a fresh engine scene on a
// virtual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/root.h"
#include "rix/rix.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "script_host/rix_script_manager.h"
#include "stage/engine_log.h"
#include "stage/player.h"

namespace bindingstest {

class RegisteredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        game::BugReport::happened = false;
        game::BugReport::logError = [this](const std::string& m) { reports.push_back(m); };
        ASSERT_TRUE(engine.Create(
            "ws/", "js",
            [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
            [this](const std::string& m) { reports.push_back(m); }));
        ctx = engine.ctx;
        game::RixRegister::Register(ctx);
    }
    void TearDown() override
    {
        engine.OnDestroy();
        game::RixScriptManager::Destroy();
        game::root::timerContainer.Clear();
        stage::Player::Reset();
        stage::EngineLog::SetPrintToStderr(true);
        game::BugReport::logError = nullptr;
    }

    // Runs program code; its completion value as text, or "error: <first line>".
    std::string Run(const std::string& code, const char* name = "test")
    {
        pushstr(ctx, name);
        std::string out;
        if (compilelstr(ctx, code.data(), code.size(), 0) != 0 || pcall(ctx, 0) != 0) {
            std::string e = tostr(ctx, -1);
            out = "error: " + e;
        } else {
            out = tostr(ctx, -1);
        }
        pop(ctx);
        return out;
    }

    game::Engine engine;
    rix_state* ctx = nullptr;
    std::vector<std::string> reports;
};

} // namespace bindingstest
