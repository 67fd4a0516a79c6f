// A script loads bundles end to end: the packer's output served by the development server, the
// script runner with the resource manager, the table and a bundle fetched into the data folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "resources/asset_caching.h"
#include "resources/res_loader.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/player.h"
#include "tools/dev_server/dev_server.h"
#include "tools/packer/packer.h"

namespace fs = std::filesystem;

namespace game {
namespace {

const fs::path REPO = fs::path(__FILE__).parent_path().parent_path().parent_path();

void WriteText(const fs::path& p, const std::string& text)
{
    // The parent folders are made first because ofstream does not create them. Binary mode keeps
    // the byte count equal to the text's length, which the test relies on.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ScriptResources, AScriptLoadsTheTableAndABundleFromTheServer)
{
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("script_resources_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    WriteText(dir / "content" / "raw" / "hello.txt", "hello, bundle");
    PackOptions pack;
    pack.contentDir = (dir / "content").string();
    pack.outDir = (dir / "packed").string();
    pack.version = 1;
    PackResult packed = Pack(pack);
    ASSERT_TRUE(packed.ok) << (packed.errors.empty() ? "" : packed.errors.front());

    DevServer server;
    std::string error;
    ASSERT_TRUE(server.Start((dir / "packed" / "server").string(), 0, error)) << error;
    // These settings are static and must be in place before the script runs. The URL is read after
    // Start has succeeded, and the data folder begins empty, so a bundle found there later was put
    // there by the run.
    AssetCaching::SetRemoteResUrl(server.baseUrl());
    AssetCaching::SetPersistentDataPath((dir / "data").string());
    AssetCaching::SetStreamingAssetsPath((dir / "packed" / "package").string());
    fs::create_directories(dir / "data");

    fs::create_directories(dir / "scripts" / "rix");
    fs::copy_file(REPO / "game" / "scripts" / "rix" / "inner.js", dir / "scripts" / "rix" / "inner.js");
    // Each outcome quits with its own status: 2 when the table fails, 3 when the bundle fails, 0
    // on success. The request is made inside the LoadConfig callback because it needs the table.
    WriteText(dir / "scripts" / "main.js", R"JS(
Game.ResLoader.LoadConfig(false, function (error) {
    if (error) { console.error("config: " + error); __quit(2); return; }
    var r = Game.ResLoader.CreateAssetRequest(Game.AssetPriority.Normal1, "raw/hello.txt");
    Game.ResLoader.BeginAssetRequest(r, function (done) {
        if (done.error) { console.error("load: " + done.error); __quit(3); return; }
        console.log("bytes " + done.mainAsset.bytes.length + " remote " + Game.ResLoader.isRemote +
                    " downloaded " + Game.ResLoader.IsDownloaded("raw/hello.txt"));
        __quit(0);
    });
}, function (progress) {});
)JS");

    // Player state is static, so it is reset before the run and again after it, to keep this test
    // and others in the process apart.
    stage::Player::Reset();
    ScriptRunOptions o;
    o.file = (dir / "scripts" / "main.js").string();
    o.registerClasses = [](rix_state* ctx) { RixRegister::Register(ctx); };
    o.resourceManager = true;
    o.virtualTime = false; // downloads take real time
    // The script quits only from its callbacks, so the limit bounds a run in which one never
    // arrives.
    o.timeLimitSeconds = 20;
    std::ostringstream out, err;
    o.out = &out;
    o.err = &err;
    const int status = RunScriptFile(o);
    stage::Player::Reset();
    server.Stop();

    EXPECT_EQ(status, 0) << out.str() << err.str();
    // "hello, bundle" is 13 bytes long, so the count shows that the content arrived whole.
    EXPECT_NE(out.str().find("bytes 13 remote true downloaded true"), std::string::npos) << out.str() << err.str();
    EXPECT_TRUE(fs::exists(dir / "data" / "raw" / "hello.ab"));
    // The run's resource manager state is gone with it.
    EXPECT_EQ(ResLoader::handle, nullptr);
    EXPECT_TRUE(ResLoader::assets.empty());
    fs::remove_all(dir);
}

} // namespace
} // namespace game
