// The generated declarations (game/types/host.d.ts) as a script writer meets them: named
// parameters with descriptions, and results that may be none declared so, which strict
// TypeScript then holds scripts to. Runs the project's TypeScript compiler.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "script_host/bindings/dts_emitter.h"
#include "script_host/bindings/rix_register.h"

namespace fs = std::filesystem;

namespace game {
namespace {

// Checks the TypeScript declarations in two ways. The first tests work in memory on the binding
// tables and on the text emitted from them. The StrictTypeScript tests write a small script and
// its configuration to a scratch folder, run the project's compiler through the shell and judge
// its status and output. Those read host.d.ts from the source tree, not the emitted text, so a
// change in the tables reaches them only once that file changes too.
const fs::path SRC = QUVANE_SOURCE_DIR;

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines are matched as exact text, so a change in the emitter's spacing or null notation fails
// here as well. Each missing line is reported on its own.
TEST(Declarations, NameParametersAndCallbackArgumentsAndCarryDescriptions)
{
    const std::string dts = DtsEmitter::Emit(RixRegister::Classes(), RixRegister::Enums());
    for (const char* line : {
             "static LoadTextFromFullUrl(url: string | null, callback: ((error: string, text: string) => void) | null): void;",
             "GetPathInPixel(startX: number, startY: number, endX: number, endY: number): Stage.Vector2[] | null;",
             "static GetAllAssetBundleNameList(): string[] | null;",
             "static LoadAsset(path: string | null): Game.Asset | null;",
             "constructor(name: string | null, time: number, loop: number, callback: ((timer: Game.Timer) => void) | null);",
             "static isRemote: boolean;",
             "static clearAllAssetsOnLoad: boolean;",
             "/** The walking path from start to end (map pixels) without the start; none when there is none. */",
         })
        EXPECT_NE(dts.find(line), std::string::npos) << line;
}

// Every name the tables give fits its entry: no more names than parameters, none empty.
TEST(Declarations, TableNamesFitTheirEntries)
{
    for (const ClassDef* c : RixRegister::Classes()) {
        auto check = [&](const std::string& member, const BindSignature& sig) {
            // Fewer names than parameters is allowed: two names for three parameters pass, three
            // names for two do not.
            EXPECT_LE(sig.names.size(), sig.params.size()) << c->FullName() << "." << member;
            // A failure takes both an empty table entry and a resulting name that starts with
            // "arg", so a parameter deliberately given such a name still passes.
            for (std::size_t i = 0; i < sig.names.size(); ++i)
                EXPECT_NE(sig.ParamName(i).rfind("arg", 0) == 0 && sig.names[i].empty(), true)
                    << c->FullName() << "." << member << " parameter " << i;
        };
        for (const BindSignature& sig : c->ctors)
            check("constructor", sig);
        for (const BindMember& m : c->members)
            for (const BindSignature& sig : m.overloads)
                check(m.name, sig);
    }
}

class StrictTypeScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        tsc = SRC / "game/node_modules/.bin/tsc";
        // Skipping returns before dir is set, which TearDown relies on to know that there is
        // nothing to remove.
        if (!fs::exists(tsc))
            GTEST_SKIP() << "the TypeScript compiler is missing: run tools/setup/setup.sh";
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so the folder is emptied first.
        dir = fs::temp_directory_path() / ("strict_ts_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    // Compiles one file against the declarations; returns the compiler's status and output.
    int Check(const std::string& body, std::string& log)
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the compiler reads it.
        std::ofstream(dir / "script.ts") << body;
        // The empty types list and the bare es5 library keep other ambient declarations out, so
        // the script sees just the language and host.d.ts. The name script.ts is resolved against
        // the folder of this configuration.
        std::ofstream(dir / "tsconfig.json")
            << R"({"compilerOptions": {"strict": true, "noEmit": true, "target": "ES5", "lib": ["es5"], "types": []},
                  "files": [")"
            << (SRC / "game/types/host.d.ts").generic_string() << R"(", "script.ts"]})";
        // The quotes keep paths with spaces whole, and error output joins the same log.
        std::string cmd = "\"" + tsc.string() + "\" -p \"" + (dir / "tsconfig.json").string() + "\" > \"" +
                          (dir / "tsc.log").string() + "\" 2>&1";
        // The result is the shell's raw wait status, not a plain exit code, so callers compare it
        // with zero only.
        int rc = std::system(cmd.c_str());
        log = ReadText(dir / "tsc.log");
        return rc;
    }
    fs::path tsc, dir;
};

// The script is type-checked and never run, so the address in it is not contacted. It narrows each
// nullable result before use, and the write to isRemote would fail if that were declared readonly.
TEST_F(StrictTypeScript, AScriptThatHandlesNullableResultsCompiles)
{
    std::string log;
    EXPECT_EQ(Check(R"(
function walk(map: Game.TileMap): number {
    const path = map.GetPathInPixel(0, 0, 10, 10);
    if (path === null)
        return -1;
    return path.length + path[0].x;
}
const names = Game.ResLoader.GetAllAssetBundleNameList();
const count: number = names ? names.length : 0;
Game.ResLoader.LoadTextFromFullUrl("http://127.0.0.1:8650/a.txt", (error: string, text: string) => {
    const n: number = error.length + text.length + count;
});
const asset = Game.ResLoader.LoadAsset("ui/a.png");
if (asset !== null)
    asset.AddLinkObject(null);
new Game.Timer("t", 100, 1, (timer: Game.Timer) => timer.Stop());
Game.ResLoader.isRemote = true;
)",
                    log),
              0)
        << log;
}

TEST_F(StrictTypeScript, AScriptThatIgnoresANullableResultDoesNot)
{
    const char* const bodies[] = {
        "function f(map: Game.TileMap): number { return map.GetPathInPixel(0, 0, 1, 1).length; }",
        "const n: number = Game.ResLoader.GetAllAssetBundleNameList().length;",
        "Game.ResLoader.LoadAsset('ui/a.png').AddLinkObject(null);",
        "const s: string = new Game.ByteArray([1], null).ReadString();",
    };
    // Each body is compiled alone, so an error in one cannot hide that another compiles.
    for (const char* body : bodies) {
        std::string log;
        EXPECT_NE(Check(body, log), 0) << body;
        // "... is possibly 'null'" or "Type 'string | null' is not assignable ...".
        EXPECT_NE(log.find("error TS"), std::string::npos) << body << "\n" << log;
        // A non-zero status could also come from a mistyped member or a command that did not
        // start; asking for null in the message ties the failure to the ignored result. The
        // closing quote matches both 'null' and 'string | null'.
        EXPECT_NE(log.find("null'"), std::string::npos) << body << "\n" << log;
    }
}

} // namespace
} // namespace game
