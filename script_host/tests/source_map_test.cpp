// Script traces name the TypeScript file and line: the VLQ decoder, the map reader, the trace
// rewriting, and the whole path through the real TypeScript compiler and the script runner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rix/module_source.h"
#include "script_host/bug_report.h"
#include "script_host/byte_code.h"
#include "script_host/script_runner.h"
#include "script_host/source_map.h"
#include "stage/player.h"

namespace fs = std::filesystem;

namespace game {
namespace {

const fs::path REPO = fs::path(__FILE__).parent_path().parent_path().parent_path();

TEST(SourceMapVlq, DecodesValuesSignsAndContinuationsAndRefusesBadRuns)
{
    const struct {
        const char* text;
        std::vector<std::int32_t> values;
    } good[] = {
        {"A", {0}},      {"C", {1}},        {"D", {-1}},         {"gB", {16}},
        {"hB", {-16}},   {"2H", {123}},     {"AAgBC", {0, 0, 16, 1}},
    };
    for (const auto& c : good) {
        std::vector<std::int32_t> out;
        EXPECT_TRUE(SourceMap::DecodeVlq(c.text, out)) << c.text;
        EXPECT_EQ(out, c.values) << c.text;
    }
    // A digit outside base64, a run ending inside a value, a value beyond 32 bits.
    for (const char* bad : {"A!", "g", "gggggggggB"}) {
        std::vector<std::int32_t> out;
        EXPECT_FALSE(SourceMap::DecodeVlq(bad, out)) << bad;
    }
}

TEST(SourceMapParse, LooksUpTheFirstSegmentOfEachGeneratedLine)
{
    // Line 1: no mapping; line 2: source 0 line 1; line 3: two segments, the first at source 1
    // line 5 (relative fields accumulate across lines); line 4: column only.
    const std::string json =
        R"({"version":3,"sources":["a.ts","b.ts"],"names":[],"mappings":";AAAA;ACIA,SAAS;A"})";
    std::string error;
    auto map = SourceMap::Parse(json, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_FALSE(map->Lookup(1));
    ASSERT_TRUE(map->Lookup(2));
    EXPECT_EQ(map->Lookup(2)->source, "a.ts");
    EXPECT_EQ(map->Lookup(2)->line, 1);
    ASSERT_TRUE(map->Lookup(3));
    EXPECT_EQ(map->Lookup(3)->source, "b.ts");
    EXPECT_EQ(map->Lookup(3)->line, 5);
    EXPECT_FALSE(map->Lookup(4));
    EXPECT_FALSE(map->Lookup(0));
    EXPECT_FALSE(map->Lookup(99));

    for (const char* bad : {"[]", "{\"version\":2,\"sources\":[],\"mappings\":\"\"}",
                            R"({"version":3,"sources":["a.ts"],"mappings":"AAAA,AA"})",
                            R"({"version":3,"sources":["a.ts"],"mappings":"ACAA"})", "{not json"})
        EXPECT_FALSE(SourceMap::Parse(bad)) << bad;
}

TEST(SourceMapTrace, MapsKnownChunksAndDropsHostFrames)
{
    SourceMaps::Clear();
    const std::string json = R"({"version":3,"sources":["ui/main.ts"],"names":[],"mappings":";;AAEA;AACA"})";
    std::string b64;
    {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::size_t i = 0;
        for (; i + 2 < json.size(); i += 3) {
            unsigned v = (unsigned char)json[i] << 16 | (unsigned char)json[i + 1] << 8 | (unsigned char)json[i + 2];
            for (int k = 3; k >= 0; --k)
                b64 += digits[(v >> (6 * k)) & 63];
        }
        if (i < json.size()) {
            unsigned v = (unsigned char)json[i] << 16 | (i + 1 < json.size() ? (unsigned char)json[i + 1] << 8 : 0);
            b64 += digits[(v >> 18) & 63];
            b64 += digits[(v >> 12) & 63];
            b64 += i + 1 < json.size() ? digits[(v >> 6) & 63] : '=';
            b64 += '=';
        }
    }
    SourceMaps::RegisterModule("ui/main.bytes", "var a;\n//# sourceMappingURL=data:application/json;base64," + b64 + "\n");
    const std::string trace = "Error: boom\n"
                              "    at f (ui/main.bytes:3)\n"
                              "    at [anon] (duk_js_call.c:1234) internal\n"
                              "    at g (ui/main.bytes:4) preventsyield\n"
                              "    at h (other.bytes:7)\n"
                              "    at [anon] (rix.cpp:99)";
    EXPECT_EQ(SourceMaps::MapTrace(trace), "Error: boom\n"
                                           "    at f (ui/main.ts:3)\n"
                                           "    at g (ui/main.ts:4) preventsyield\n"
                                           "    at h (other.bytes:7)");
    // A comment that is not the text's last line is not the module's map.
    SourceMaps::RegisterModule("x.bytes", "//# sourceMappingURL=data:application/json;base64," + b64 + "\nvar b;\n");
    EXPECT_EQ(SourceMaps::MapTrace("    at f (x.bytes:3)"), "    at f (x.bytes:3)");
    SourceMaps::Clear();
}

// Compiles TypeScript with the project's compiler into a module folder the runner can serve.
class TsTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(REPO / "game" / "node_modules" / ".bin" / "tsc"))
            GTEST_SKIP() << "TypeScript not installed (run npm ci in game/)";
        dir = fs::temp_directory_path() / ("ts_trace_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "src" / "app");
        fs::create_directories(dir / "out" / "rix");
        fs::copy_file(REPO / "game" / "scripts" / "rix" / "inner.js", dir / "out" / "rix" / "inner.bytes");
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
        stage::Player::Reset();
    }
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
    // tsc with the game's map settings; every .js output becomes "<id>.bytes".
    void Compile()
    {
        Write("tsconfig.json", R"({"compilerOptions": {"target": "ES5", "module": "commonjs", "lib": ["es5"],
            "types": [], "strict": true, "rootDir": "src", "outDir": "js", "inlineSourceMap": true,
            "sourceRoot": "/"}, "include": ["src/**/*.ts"]})");
        std::string cmd = "'" + (REPO / "game" / "node_modules" / ".bin" / "tsc").string() + "' -p '" +
                          (dir / "tsconfig.json").string() + "' >'" + (dir / "tsc.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "tsc failed";
        for (const auto& e : fs::recursive_directory_iterator(dir / "js")) {
            if (!e.is_regular_file() || e.path().extension() != ".js")
                continue;
            fs::path rel = e.path().lexically_relative(dir / "js");
            fs::path target = dir / "out" / rel.replace_extension(".bytes");
            fs::create_directories(target.parent_path());
            fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
        }
    }
    int Run(const std::string& root, std::string& err)
    {
        stage::Player::Reset();
        ScriptRunOptions o;
        o.file = (dir / "out" / root).string();
        o.scriptDir = (dir / "out").string();
        o.timeLimitSeconds = 1;
        std::ostringstream out, errs;
        o.out = &out;
        o.err = &errs;
        int status = RunScriptFile(o);
        err = errs.str();
        return status;
    }
    fs::path dir;
};

TEST_F(TsTraceTest, UncaughtErrorThreeCallsDeepNamesTheTsFileAndLine)
{
    Write("src/app/deep.ts", "// A module whose lines differ from its JavaScript.\n"
                             "interface Shape { size: number; }\n"
                             "\n"
                             "export function level3(s: Shape): number {\n"
                             "    if (s.size > 0)\n"
                             "        throw new Error(\"too big: \" + s.size);\n" // line 6
                             "    return s.size;\n"
                             "}\n"
                             "\n"
                             "export function level2(s: Shape): number {\n"
                             "    return level3(s) + 1;\n" // line 11
                             "}\n");
    Write("src/app/main.ts", "import { level2 } from \"./deep\";\n"
                             "\n"
                             "function level1(): number {\n"
                             "    const n = level2({ size: 3 });\n" // line 4 (not a tail call)
                             "    return n;\n"
                             "}\n"
                             "level1();\n"); // line 7
    Compile();
    std::string err;
    EXPECT_EQ(Run("app/main.bytes", err), 1);
    EXPECT_NE(err.find("too big: 3"), std::string::npos) << err;
    EXPECT_NE(err.find("at level3 (app/deep.ts:6)"), std::string::npos) << err;
    EXPECT_NE(err.find("at level2 (app/deep.ts:11)"), std::string::npos) << err;
    EXPECT_NE(err.find("at level1 (app/main.ts:4)"), std::string::npos) << err;
    EXPECT_NE(err.find("(app/main.ts:7)"), std::string::npos) << err;
    EXPECT_EQ(err.find("compile:"), std::string::npos) << err;
    EXPECT_EQ(err.find(".c:"), std::string::npos) << err;
    EXPECT_EQ(err.find(".cpp:"), std::string::npos) << err;
}

// Compiled dumps keep no text: the map lies beside them in "__maps/", as compile_scripts.sh
// --rixc stores it.
TEST_F(TsTraceTest, CompiledModulesAreMappedThroughTheMapBesideThem)
{
    Write("src/app/deep.ts", "// Lines of the TypeScript differ from the JavaScript's.\n"
                             "interface Shape { size: number; }\n"
                             "export function level3(s: Shape): number {\n"
                             "    throw new Error(\"size \" + s.size);\n" // line 4
                             "}\n");
    Write("src/app/main.ts", "import { level3 } from \"./deep\";\n"
                             "const n = level3({ size: 2 });\n" // line 2
                             "export const result = n;\n");
    Compile();
    for (const char* id : {"app/deep", "app/main"}) {
        const fs::path file = dir / "out" / (std::string(id) + ".bytes");
        std::ifstream in(file, std::ios::binary);
        std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::string error;
        auto dump = ByteCode::Compile(rix::WrapModuleSource(src), std::string(id) + ".bytes", &error);
        ASSERT_TRUE(dump) << error;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(dump->data()), static_cast<std::streamsize>(dump->size()));
        auto json = SourceMaps::DecodeBase64(SourceMaps::InlineMapPayload(src));
        ASSERT_TRUE(json);
        fs::create_directories((dir / "out" / "__maps" / id).parent_path());
        Write(fs::path("out") / "__maps" / (std::string(id) + ".bytes"), *json);
    }
    std::string err;
    EXPECT_EQ(Run("app/main.bytes", err), 1);
    EXPECT_NE(err.find("at level3 (app/deep.ts:4)"), std::string::npos) << err;
    EXPECT_NE(err.find("(app/main.ts:2)"), std::string::npos) << err;

    // Without the map the trace still names the module's file, with its JavaScript line.
    fs::remove_all(dir / "out" / "__maps");
    EXPECT_EQ(Run("app/main.bytes", err), 1);
    EXPECT_NE(err.find("at level3 (app/deep.bytes:"), std::string::npos) << err;
}

TEST_F(TsTraceTest, StacksAScriptReportsItselfAreMapped)
{
    Write("src/app/main.ts", "declare function __bugReport(message: string): void;\n"
                             "function report(): void {\n"
                             "    try {\n"
                             "        const o: any = null;\n"
                             "        o.toString();\n" // line 5
                             "    } catch (e) {\n"
                             "        __bugReport(String((e as any).stack));\n"
                             "    }\n"
                             "}\n"
                             "report();\n");
    Compile();
    std::string err;
    Run("app/main.bytes", err);
    EXPECT_NE(err.find("at report (app/main.ts:5)"), std::string::npos) << err;
    EXPECT_NE(err.find("(app/main.ts:10)"), std::string::npos) << err;
}

TEST_F(TsTraceTest, SyntaxErrorsOfSourceModulesNameTheFileAndLine)
{
    fs::create_directories(dir / "out" / "app");
    Write("out/app/main.bytes", "require('./bad');\n");
    Write("out/app/bad.bytes", "var a = 1;\nvar b = 2;\nvar c = ;\n");
    std::string err;
    EXPECT_EQ(Run("app/main.bytes", err), 1);
    EXPECT_NE(err.find("SyntaxError"), std::string::npos) << err;
    EXPECT_NE(err.find("(app/bad.bytes:3)"), std::string::npos) << err;
}

} // namespace
} // namespace game
