// The sample game's TypeScript, built by tools/compile_scripts.sh, runs under the script runner
// as source text and as compiled dumps. Needs the project's TypeScript (npm ci in game/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "rix/module_source.h"
#include "script_host/byte_code.h"
#include "script_host/script_runner.h"
#include "stage/player.h"

namespace fs = std::filesystem;

namespace game {
namespace {

const fs::path REPO = fs::path(__FILE__).parent_path().parent_path().parent_path();

int RunSample(const fs::path& dir, std::ostringstream& err)
{
    stage::Player::Reset();
    ScriptRunOptions o;
    o.file = (dir / "sample" / "main.bytes").string();
    o.scriptDir = dir.string();
    o.timeLimitSeconds = 2;
    std::ostringstream out;
    o.out = &out;
    o.err = &err;
    int status = RunScriptFile(o);
    stage::Player::Reset();
    return status;
}

TEST(SampleScripts, RunAsSourceAndAsCompiledDumps)
{
    if (!fs::exists(REPO / "game" / "node_modules" / ".bin" / "tsc"))
        GTEST_SKIP() << "TypeScript not installed (run npm ci in game/)";
    fs::path dir = fs::temp_directory_path() / ("rix_sample_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string cmd = "'" + (REPO / "tools" / "compile_scripts.sh").string() + "' --out '" + dir.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::ostringstream err;
    EXPECT_EQ(RunSample(dir, err), 0) << err.str();

    // The same modules as dumps, as a --rixc build stores them.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue; // the tool's own list of what it made
        std::ifstream in(entry.path(), std::ios::binary);
        std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        bool bootstrap = entry.path().lexically_relative(dir) == fs::path("rix/inner.bytes");
        std::string error;
        auto dump = ByteCode::Compile(bootstrap ? src : rix::WrapModuleSource(src), entry.path().string(), &error);
        ASSERT_TRUE(dump) << error;
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(dump->data()), static_cast<std::streamsize>(dump->size()));
    }
    std::ostringstream err2;
    EXPECT_EQ(RunSample(dir, err2), 0) << err2.str();
    fs::remove_all(dir);
}

// The output folder may hold files of others: the tool removes and replaces only what it made.
TEST(SampleScripts, CompileScriptsNeverDeletesWhatItDidNotMake)
{
    if (!fs::exists(REPO / "game" / "node_modules" / ".bin" / "tsc"))
        GTEST_SKIP() << "TypeScript not installed (run npm ci in game/)";
    fs::path dir = fs::temp_directory_path() / ("rix_out_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sample");
    std::ofstream(dir / "notes.txt") << "mine";
    std::ofstream(dir / "sample" / "draft.ts") << "let x = 1;";
    const std::string cmd = "'" + (REPO / "tools" / "compile_scripts.sh").string() + "' --out '" + dir.string() + "'";
    ASSERT_EQ(std::system((cmd + " >/dev/null").c_str()), 0);
    ASSERT_TRUE(fs::exists(dir / "sample" / "main.bytes"));
    // A module that went away since the last run is removed; nothing else is.
    std::ofstream(dir / ".compile_scripts", std::ios::app) << "old/gone.bytes\n";
    fs::create_directories(dir / "old");
    std::ofstream(dir / "old" / "gone.bytes") << "x";
    ASSERT_EQ(std::system((cmd + " >/dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "old"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "sample" / "draft.ts"));
    EXPECT_TRUE(fs::exists(dir / "sample" / "main.bytes"));
    // A file of the same name that the tool did not make stops the run untouched.
    fs::remove(dir / ".compile_scripts");
    std::ofstream(dir / "sample" / "main.bytes", std::ios::trunc) << "hand written";
    EXPECT_NE(std::system((cmd + " >/dev/null 2>&1").c_str()), 0);
    std::ifstream in(dir / "sample" / "main.bytes");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "hand written");
    fs::remove_all(dir);
}

} // namespace
} // namespace game
