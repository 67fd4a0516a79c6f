// The registration list: every bound class reachable under its full name with its base chain,
// and a TypeScript walk, checked by the compiler against the generated declarations, that
// reaches every bound member.
#include "bindings_test_support.h"

#include "resources/asset.h"
#include "resources/res_info.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bindingstest {
namespace {

using namespace game;

TEST_F(RegisteredTest, EveryClassIsRegisteredUnderItsFullNameWithItsBase)
{
    for (const ClassDef* def : RixRegister::Classes()) {
        SCOPED_TRACE(def->FullName());
        ASSERT_EQ(push_type(ctx, def->FullName().c_str()), 0);
        pop(ctx);
        EXPECT_EQ(RixScriptManager::GetCsType(def->FullName()), def->type);
        if (!def->base.empty()) {
            std::string base = def->base.find('.') == std::string::npos ? def->module + "." + def->base : def->base;
            EXPECT_EQ(Run(def->FullName() + ".prototype instanceof " + base), "true");
        }
    }
    // Enumerations are plain objects of numbers.
    EXPECT_EQ(Run("Stage.RuntimePlatform.Android + Stage.RuntimePlatform.IOS"), "7");
    // A struct box and an engine object cross back and forth.
    EXPECT_EQ(Run("var n = new Stage.Scenode('a'); n.transform.position = new Stage.Vector3(1, 2, 3); "
                  "n.transform.position.y + (n.transform.scenode === n ? 10 : 0)"),
              "12");
}

TEST_F(RegisteredTest, RegistrationKeepsTheStackBalancedAndCanRunAgainOnANewContext)
{
    EXPECT_EQ(gettop(ctx), 0);
    Engine second;
    ASSERT_TRUE(second.Create(
        "ws/", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
        nullptr));
    RixRegister::Register(second.ctx);
    EXPECT_EQ(gettop(second.ctx), 0);
    second.OnDestroy();
    Engine::engine = &engine;
}

std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// JS that counts calls of every bound member, keyed "Module.Class#member" (instance) or
// "Module.Class.member" (static).
std::string CoverageHarness()
{
    std::string js =
        "var __cov = {};\n"
        "function __wrapM(o, n, k) { var f = o[n]; if (typeof f !== 'function') { __cov[k] = -1; return; }"
        " __cov[k] = 0; o[n] = function () { __cov[k]++; return f.apply(this, arguments); }; }\n"
        "function __wrapA(o, n, k) { var d = Object.getOwnPropertyDescriptor(o, n); if (!d) { __cov[k] = -1; return; }"
        " __cov[k] = 0; Object.defineProperty(o, n, { configurable: true, enumerable: d.enumerable,"
        " get: d.get ? function () { __cov[k]++; return d.get.call(this); } : undefined,"
        " set: d.set ? function (v) { __cov[k]++; d.set.call(this, v); } : undefined }); }\n";
    for (const ClassDef* def : RixRegister::Classes()) {
        std::string full = def->FullName();
        for (const BindMember& m : def->members) {
            std::string owner = m.isStatic ? full : full + ".prototype";
            std::string key = full + (m.isStatic ? "." : "#") + m.name;
            js += std::string(m.kind == BindMember::Kind::Field ? "__wrapA(" : "__wrapM(") + owner + ", '" + m.name +
                  "', '" + key + "');\n";
        }
    }
    return js;
}

TEST_F(RegisteredTest, TypeCheckedScriptReachesEveryBoundMember)
{
    const std::filesystem::path src = QUVANE_SOURCE_DIR;
    const std::filesystem::path tsc = src / "game/node_modules/.bin/tsc";
    ASSERT_TRUE(std::filesystem::exists(tsc)) << "the TypeScript compiler is missing: run tools/setup/setup.sh";
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("bindings_ts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    const std::filesystem::path js = out / "all_members.js";
    std::string cmd = "\"" + tsc.string() + "\" -p \"" + (src / "script_host/bindings/tests/scripts/tsconfig.json").string() +
                      "\" --outFile \"" + js.string() + "\" > \"" + (out / "tsc.log").string() + "\" 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << "the TypeScript compiler refused the walk:\n" << ReadFile(out / "tsc.log");

    // The asset the walk works on: a loaded raw bundle.
    auto row = std::make_shared<ResInfo>();
    row->url = "walk/data.ab";
    row->raw = true;
    auto asset = stage::MakeRef<Asset>(row);
    asset->OnLoad(Asset::Bytes{1, 2, 3});
    pushglobalobj(ctx);
    RixScriptManager::PushObject(ctx, HostObject::From(asset));
    putfieldstr(ctx, -2, "testAsset");
    pop(ctx);

    ASSERT_EQ(Run(CoverageHarness(), "harness"), "undefined");
    std::string failed = Run(ReadFile(js), "all_members");
    EXPECT_EQ(failed, "") << "failed checks:\n" << failed;
    std::string missed = Run("var __m = []; for (var k in __cov) if (__cov[k] <= 0) __m.push(k + (__cov[k] < 0 ? ' (not registered)' : '')); __m.join('\\n')");
    EXPECT_EQ(missed, "") << "bound members the walk never reached:\n" << missed;
    EXPECT_TRUE(reports.empty()) << reports.front();
    std::filesystem::remove_all(out);
}

} // namespace
} // namespace bindingstest
