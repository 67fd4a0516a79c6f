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
        if (!entry.is_regular_file())
            continue;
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

} // namespace
} // namespace game
