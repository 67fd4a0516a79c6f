// Loading routines that wait on a bundle open and a web request across frames.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine_fixture.h"
#include "stage/bundle.h"
#include "stage/bundle_format.h"
#include "stage/file_access.h"
#include "stage/text_asset.h"
#include "stage/web_request.h"

using namespace stage;
using stage::testing::EngineTest;

namespace {

// Runs one load as a routine and leaves the outcome in public fields, so that the test can poll
// several loaders side by side.
class BundleLoader : public GameBehaviour {
    STAGE_COMPONENT(BundleLoader, GameBehaviour)
public:
    std::string path;
    std::string text;
    std::string error;
    bool finished = false;
    int framesWaited = 0;

    Routine Load()
    {
        Ref<WebRequest> read = WebRequest::Get("file://" + path);
        co_await read;
        // A failed read ends the routine with the request's own message. This path must set
        // finished too, or the test would keep running frames up to its bound.
        if (!read->error().empty()) {
            error = read->error();
            finished = true;
            co_return;
        }
        Ref<BundleCreateRequest> open = Bundle::LoadFromMemoryAsync(read->TakeBytes(), LoadPriority::High);
        co_await open;
        // A failed open yields no bundle, and the reason is then taken from the request. The text
        // is copied into the component before the bundle is unloaded.
        if (Ref<Bundle> bundle = open->bundle()) {
            text = bundle->LoadAsset<TextAsset>("assets/assetsources/a.txt")->text();
            bundle->Unload(false);
        } else {
            error = open->error();
        }
        finished = true;
    }
    void Update() override
    {
        if (!finished)
            ++framesWaited;
    }
};

} // namespace

class BundleRoutineTest : public EngineTest {};

// Covers three outcomes at once: a valid bundle, a readable file that is no bundle, and a path
// that does not exist.
TEST_F(BundleRoutineTest, ARoutineAwaitsAReadAndABundleOpen)
{
    // The process id keeps concurrent runs of the test program out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("bundle_routine_" + std::to_string(::getpid()));
    BundleWriter w;
    ASSERT_TRUE(w.Add("assets/assetsources/a.txt", BundleObjectKind::TextAsset, {'h', 'i'}));
    std::string error;
    ASSERT_TRUE(FileAccess::WriteAll((dir / "a.ab").string(), w.Finish(), error)) << error;
    ASSERT_TRUE(FileAccess::WriteAll((dir / "bad.ab").string(), {'n', 'o', 'p', 'e'}, error)) << error;

    Ref<Scenode> node = Scenode::Create("Loader");
    Ref<BundleLoader> good = node->AddComponent<BundleLoader>();
    good->path = (dir / "a.ab").string();
    Ref<BundleLoader> bad = node->AddComponent<BundleLoader>();
    bad->path = (dir / "bad.ab").string();
    Ref<BundleLoader> missing = node->AddComponent<BundleLoader>();
    missing->path = (dir / "none.ab").string();
    // All three routines start before the first frame of the loop, so their reads and opens can
    // overlap.
    for (auto* loader : {good.Get(), bad.Get(), missing.Get()})
        loader->StartRoutine(loader->Load());

    // Frames run while the transfer thread and the background loader work; the bound only
    // turns a hang into a failure.
    for (int i = 0; i < 60000 && !(good->finished && bad->finished && missing->finished); ++i) {
        // Routines resume as frames run, while the sleep gives the other threads time to work.
        // With 60000 rounds of at least 1 ms, the loop allows about a minute or more.
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(good->finished);
    EXPECT_EQ(good->error, "");
    EXPECT_EQ(good->text, "hi");
    EXPECT_NE(bad->error.find("not a bundle"), std::string::npos) << bad->error;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(missing->error.rfind("Couldn't read", 0), 0u) << missing->error;
    std::filesystem::remove_all(dir);
}
