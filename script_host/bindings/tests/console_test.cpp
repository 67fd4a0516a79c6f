// `console.log` / `warn` / `error` beside `print`: values shown readably, each level to its log
// level (the runner writes errors and warnings apart from plain lines).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/engine_log.h"
#include "stage/player.h"

namespace fs = std::filesystem;

namespace game {
namespace {

const fs::path SRC = QUVANE_SOURCE_DIR;

struct Output {
    int status;
    std::string out, err;
};

Output RunScript(const std::string& body)
{
    fs::path dir = fs::temp_directory_path() / ("console_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "rix");
    fs::copy_file(SRC / "game/scripts/rix/inner.js", dir / "rix/inner.js");
    std::ofstream(dir / "main.js") << body << "\n__quit(0);\n";
    stage::Player::Reset();
    ScriptRunOptions o;
    o.file = (dir / "main.js").string();
    o.registerClasses = [](rix_state* ctx) { RixRegister::Register(ctx); };
    o.timeLimitSeconds = 1;
    std::ostringstream out, err;
    o.out = &out;
    o.err = &err;
    Output r{RunScriptFile(o), "", ""};
    r.out = out.str();
    r.err = err.str();
    stage::Player::Reset();
    fs::remove_all(dir);
    return r;
}

TEST(ScriptConsole, ShowsValuesReadably)
{
    const struct {
        const char* args;
        const char* line;
    } cases[] = {
        {"'text', 1.5, true, null, undefined", "text 1.5 true null undefined"},
        {"[1, 'a', [2, [3]]]", "[1, \"a\", [2, [3]]]"},
        {"{a: 1, b: {c: 'd'}}", "{a: 1, b: {c: \"d\"}}"},
        {"new Stage.Vector2(1, 2.5)", "(1, 2.5)"},
        {"new Stage.Vector3(1, 2, 3)", "(1, 2, 3)"},
        {"new Stage.Color(1, 0, 0.5, 1)", "RGBA(1, 0, 0.5, 1)"},
        {"new Stage.Quaternion(0, 0, 0, 1)", "(0, 0, 0, 1)"},
        {"[new Stage.Vector2(3, 4)]", "[(3, 4)]"},
        {"new Game.ByteArray(null, null)", "[Game.ByteArray]"},
        {"function named() {}", "[function named]"},
        {"(function () { var o = {}; o.self = o; return o; })()", "{self: [circular]}"},
        {"[[[[[1]]]]]", "[[[[...]]]]"},
    };
    for (const auto& c : cases) {
        Output r = RunScript(std::string("console.log(") + c.args + ");");
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(std::string(c.line) + "\n"), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(ScriptConsole, WarningsAndErrorsGoToTheirLevel)
{
    std::string seen;
    int handler = stage::EngineLog::AddLogHandler([&](const std::string& message, const std::string&, stage::LogType type) {
        const char* level = type == stage::LogType::Warning ? "W:" : type == stage::LogType::Error ? "E:" : "L:";
        seen += level + message.substr(0, message.find('\n')) + "\n";
    });
    Output r = RunScript("console.log('note'); console.warn('careful', 1); console.error(new Error('bad'));");
    stage::EngineLog::RemoveLogHandler(handler);
    EXPECT_EQ(seen, "L:note\nW:careful 1\nE:<v:0.0>Error: bad\n");
    EXPECT_NE(r.err.find("Error: bad"), std::string::npos) << r.err;
    // A getter that throws does not stop the line.
    Output g = RunScript("console.log('x', {get boom() { throw new Error('no'); }});");
    EXPECT_NE(g.out.find("x [unprintable"), std::string::npos) << g.out << g.err;
}

} // namespace
} // namespace game
