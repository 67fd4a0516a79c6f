// Bundles: written with the writer, opened from bytes and files on the background loader, and
// refused clearly when corrupt; the background loader's ordering; file reads and writes.
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <condition_variable>
#include <thread>

#include "stage/bundle.h"
#include "stage/bundle_format.h"
#include "stage/file_access.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/shader.h"
#include "stage/text_asset.h"
#include "stage/texture.h"

using namespace stage;

namespace {

// A literal converts to a view that ends at its first zero byte, so the terminator is not part of
// the result.
std::vector<std::uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Polls for up to 60000 sleeps of at least 1 ms each, then reports whether the operation finished.
// A stuck loader thus fails the caller's assertion instead of hanging the run.
bool WaitDone(const LoadOperation& op)
{
    for (int i = 0; i < 60000 && !op.isDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return op.isDone();
}

std::vector<std::uint8_t> SamplePng()
{
    DecodedImage img{4, 2, TextureFormat::RGBA32, {}};
    // Red encodes the pixel index, from 0 to 7 * 30 = 210, which still fits a byte. The round-trip
    // test relies on this to recognise the fourth pixel of a row.
    for (int i = 0; i < 8; ++i)
        img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(i * 30), 10, 20, 255});
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(EncodePng(img, png, error)) << error;
    return png;
}

// An outer object with one nested child, each closed by its own "end". The round-trip test counts
// that single child.
const char* TEMPLATE_TEXT = "template 1\nobject LoadingView\n  object text\n  end\nend\n";

// Holds one entry of each of five kinds. Order and spelling matter to the tests: the text asset
// must stay first, because the corruption test computes offsets from the first entry, and the
// capital P in "loadingPage" exercises lookups that ignore case.
std::vector<std::uint8_t> SampleBundle()
{
    BundleWriter w;
    EXPECT_TRUE(w.Add("assets/assetsources/tsbytes/root.bytes", BundleObjectKind::TextAsset, Bytes("module root")));
    EXPECT_TRUE(w.Add("assets/assetsources/images/loadingPage/0.png", BundleObjectKind::Texture, SamplePng()));
    EXPECT_TRUE(w.Add("assets/assetsources/ui/LoadingView.prefab", BundleObjectKind::ObjectTemplate, Bytes(TEMPLATE_TEXT)));
    EXPECT_TRUE(w.Add("assets/assetsources/mat/ui.mat", BundleObjectKind::Material,
                      Bytes("material 1\nshader \"UI/Default\"\ncolor _Color 1 0.5 0.25 1\nfloat _Cutoff 0.5\n"
                            "texture _MainTex assets/assetsources/images/loadingPage/0.png\n")));
    EXPECT_TRUE(w.Add("assets/assetsources/shader/ui.shader", BundleObjectKind::Shader,
                      Bytes("shader 1\nname \"UI/Default\"\nproperty _Color color\nproperty _MainTex texture\n")));
    return w.Finish();
}

// Overwrites four existing bytes, lowest byte first, so 0x7FFFFFFF is stored as FF FF FF 7F. The
// vector does not grow; the caller must ensure that at + 3 is inside it.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Recomputes the trailing checksum, so that a test reaches the checks behind it.
void Reseal(std::vector<std::uint8_t>& b)
{
    // The checksum covers everything except its own last four bytes, so the buffer must hold at
    // least four. The inner call with Z_NULL yields zlib's starting value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), b.data(), static_cast<uInt>(b.size() - 4));
    PutU32(b, b.size() - 4, static_cast<std::uint32_t>(crc));
}

// A folder named after the process and the running test, removed on scope exit, including when an
// ASSERT returns early. It must be created inside a test, because current_test_info is null
// outside one.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("bundle_test_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

// Writes a bundle, opens it on the background loader and checks that each kind comes back with its
// content, through lookups by name, by type and in bulk, both direct and asynchronous.
TEST(Bundle, RoundTripsEveryObjectKind)
{
    Ref<BundleCreateRequest> request = Bundle::LoadFromMemoryAsync(SampleBundle(), LoadPriority::High);
    ASSERT_TRUE(WaitDone(*request));
    ASSERT_EQ(request->error(), "");
    Ref<Bundle> bundle = request->bundle();
    ASSERT_TRUE(bundle);

    EXPECT_EQ(bundle->GetAllAssetNames().size(), 5u);
    // Names are found ignoring case; the object's own name is the file stem.
    Ref<TextAsset> text = bundle->LoadAsset<TextAsset>("ASSETS/assetsources/TSBYTES/root.bytes");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "module root");
    EXPECT_EQ(text->name, "root");

    Ref<Texture2D> texture = bundle->LoadAsset<Texture2D>("assets/assetsources/images/loadingpage/0.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    // Pixel 3 of the first row has red 3 * 30 = 90. The packed value carries red in the top byte
    // and alpha in the lowest.
    EXPECT_EQ(texture->GetPixelRGBA(3, 0), (90u << 24) | (10u << 16) | (20u << 8) | 255u);

    Ref<ObjectTemplate> tmpl = bundle->LoadAsset<ObjectTemplate>("assets/assetsources/ui/loadingview.prefab");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->name, "LoadingView");
    ASSERT_EQ(tmpl->root.children.size(), 1u);

    Ref<Material> mat = bundle->LoadAsset<Material>("assets/assetsources/mat/ui.mat");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shaderName, "UI/Default");
    EXPECT_FLOAT_EQ(mat->GetColor("_Color").g, 0.5f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Cutoff"), 0.5f);
    // The material keeps the texture path as written, capital P included, even though lookups
    // ignore case.
    EXPECT_EQ(mat->GetTextureName("_MainTex"), "assets/assetsources/images/loadingPage/0.png");

    Ref<Shader> shader = bundle->LoadAsset<Shader>("assets/assetsources/shader/ui.shader");
    ASSERT_TRUE(shader);
    ASSERT_NE(shader->FindProperty("_MainTex"), nullptr);
    EXPECT_EQ(shader->FindProperty("_MainTex")->kind, Shader::PropertyKind::Texture);

    // The type filters: a texture asked for as a text asset is not there.
    EXPECT_FALSE(bundle->LoadAsset("assets/assetsources/images/loadingpage/0.png", TextAsset::StaticType()));
    // The same name without a type filter succeeds, which shows that the miss above came from the
    // filter and not from the name.
    EXPECT_TRUE(bundle->LoadAsset("assets/assetsources/images/loadingpage/0.png"));
    EXPECT_FALSE(bundle->LoadAsset("assets/assetsources/nothing.png"));
    std::vector<Ref<Object>> all = bundle->LoadAllAssets();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[0]->Is<TextAsset>()); // bundle order
    // All five objects pass the AssetObject filter, so it selects by base type as well as by exact
    // type.
    EXPECT_EQ(bundle->LoadAllAssets(AssetObject::StaticType()).size(), 5u);
    EXPECT_EQ(bundle->LoadAllAssets(Texture2D::StaticType()).size(), 1u);

    Ref<BundleAssetRequest> one = bundle->LoadAssetAsync("assets/assetsources/ui/LoadingView.prefab",
                                                         ObjectTemplate::StaticType());
    ASSERT_TRUE(WaitDone(*one));
    // The asynchronous load must return the very object that the direct load gave, not a second
    // copy.
    EXPECT_EQ(one->asset(), Ref<Object>(tmpl));
    Ref<BundleAssetRequest> allAsync = bundle->LoadAllAssetsAsync();
    ASSERT_TRUE(WaitDone(*allAsync));
    EXPECT_EQ(allAsync->allAssets().size(), 5u);
    // A name that is not in the bundle still completes the request, with no asset and a non-empty
    // error, so waiting on it ends.
    Ref<BundleAssetRequest> none = bundle->LoadAssetAsync("x", Object::StaticType());
    ASSERT_TRUE(WaitDone(*none));
    EXPECT_FALSE(none->asset());
    EXPECT_FALSE(none->error().empty());
}

// Each case damages one thing in a valid bundle. Cases aimed at checks behind the checksum are
// resealed first; otherwise they would all stop at the checksum error. Matching on part of the
// message proves which check refused the data.
TEST(Bundle, CorruptOrTruncatedBundlesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> good = SampleBundle();
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    std::vector<std::uint8_t> flipped = good;
    // Left unsealed on purpose, so that the single changed bit is caught by the checksum itself.
    flipped[good.size() / 2] ^= 0x01;
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<std::uint8_t> newerVersion = good;
    // The version starts at byte 4, lowest byte first, so writing 2 here makes it version 2, the
    // number the expected message quotes.
    newerVersion[4] = 2;
    Reseal(newerVersion);
    std::vector<std::uint8_t> hugeCount = good;
    // The entry count sits at byte 8. A value this large must be refused rather than used to size
    // anything.
    PutU32(hugeCount, 8, 0xFFFFFFF0u);
    Reseal(hugeCount);
    std::vector<std::uint8_t> longPayload = good;
    // First entry: name length at 12, name, kind, then its payload length.
    const std::size_t nameLen = good[12] | (good[13] << 8);
    PutU32(longPayload, 14 + nameLen + 1, 0x7FFFFFFFu);
    Reseal(longPayload);
    std::vector<std::uint8_t> badKind = good;
    badKind[14 + nameLen] = 99;
    Reseal(badKind);
    std::vector<std::uint8_t> trailing = good;
    // Inserted before the four checksum bytes, so after resealing the extra bytes lie between the
    // last entry and the checksum.
    trailing.insert(trailing.end() - 4, {1, 2, 3});
    Reseal(trailing);

    // The first 12 bytes carry an intact signature, version and count, yet they must be reported
    // as no bundle. Longer cuts get as far as the checksum, where their last four bytes no longer
    // match.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a bundle"},
        {"header only", cut(12), "not a bundle"},
        {"cut in half", cut(good.size() / 2), "checksum"},
        {"last byte missing", cut(good.size() - 1), "checksum"},
        {"a flipped byte", flipped, "checksum"},
        {"wrong signature", badMagic, "not a bundle"},
        {"a newer format", newerVersion, "version 2"},
        {"an entry count past the end", hugeCount, "count"},
        {"a payload past the end", longPayload, "past the end"},
        {"an unknown kind", badKind, "unknown kind"},
        {"bytes after the entries", trailing, "unexpected bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Bundle::LoadFromMemory(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    // The same through the asynchronous open.
    Ref<BundleCreateRequest> request = Bundle::LoadFromMemoryAsync(cut(good.size() - 3));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_FALSE(request->bundle());
    EXPECT_NE(request->error().find("checksum"), std::string::npos);
}

TEST(Bundle, MutatedBundlesNeverCrashTheReader)
{
    // Mutations behind a valid checksum reach the length and name checks; under the sanitizers
    // this shows that no mutation reads out of bounds or asks for absurd memory.
    const std::vector<std::uint8_t> good = SampleBundle();
    // The fixed seed makes the sequence of mutations the same on each run, so a failing round can
    // be reproduced.
    std::mt19937 rng(12345);
    int opened = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::uint8_t> b = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Picks a position from 4 to size - 5, leaving the signature and the checksum alone.
            // In a buffer of 100 bytes that is 4 to 95, with the checksum at 96 to 99.
            const std::size_t at = 4 + rng() % (b.size() - 8);
            switch (rng() % 3) {
            case 0: b[at] = static_cast<std::uint8_t>(rng()); break;
            case 1: b[at] = 0xFF; break;
            // Removes 0 to 63 bytes. The end is capped at the start of the checksum, so the last
            // four bytes survive for Reseal to overwrite.
            default: b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size() - 4, at + rng() % 64)));
            }
        }
        Reseal(b);
        std::string error;
        Ref<Bundle> bundle = Bundle::LoadFromMemory(b, error);
        // Some mutations still open, for instance a changed letter inside a text, so success is
        // allowed. A refusal must always come with a reason.
        if (bundle)
            ++opened;
        else
            EXPECT_FALSE(error.empty());
    }
    EXPECT_LT(opened, 1500);
}

// The containers here are well formed and only a payload is bad: bytes that are no image, then a
// template whose object is never closed. One such object fails the whole open, even beside a good
// one, and the error must name it.
TEST(Bundle, AnUndecodableObjectFailsTheOpenAndNamesTheObject)
{
    BundleWriter w;
    ASSERT_TRUE(w.Add("assets/assetsources/a.txt", BundleObjectKind::TextAsset, Bytes("ok")));
    ASSERT_TRUE(w.Add("assets/assetsources/broken.png", BundleObjectKind::Texture, Bytes("\x89PNG not really")));
    std::string error;
    EXPECT_FALSE(Bundle::LoadFromMemory(w.Finish(), error));
    EXPECT_NE(error.find("assets/assetsources/broken.png"), std::string::npos) << error;

    BundleWriter t;
    ASSERT_TRUE(t.Add("assets/assetsources/bad.prefab", BundleObjectKind::ObjectTemplate, Bytes("template 1\nobject A\n")));
    EXPECT_FALSE(Bundle::LoadFromMemory(t.Finish(), error));
    EXPECT_NE(error.find("bad.prefab"), std::string::npos) << error;
}

// Refused entries must not change the writer: after five further attempts the count is still 1 and
// Finish gives a bundle that opens.
TEST(Bundle, WriterRefusesDuplicateAndEmptyNames)
{
    BundleWriter w;
    std::string error;
    EXPECT_TRUE(w.Add("assets/assetsources/A.txt", BundleObjectKind::TextAsset, {}));
    // Differs from the first name only in case. Since lookups ignore case, two such entries could
    // not be told apart.
    EXPECT_FALSE(w.Add("assets/assetsources/a.TXT", BundleObjectKind::TextAsset, {}, &error));
    EXPECT_NE(error.find("already holds"), std::string::npos);
    EXPECT_FALSE(w.Add("", BundleObjectKind::TextAsset, {}, &error));
    // One byte above the limit, the smallest length that must be refused.
    EXPECT_FALSE(w.Add(std::string(BUNDLE_MAX_NAME_BYTES + 1, 'x'), BundleObjectKind::TextAsset, {}, &error));
    EXPECT_FALSE(w.Add("k", static_cast<BundleObjectKind>(0), {}, &error));
    EXPECT_EQ(w.Count(), 1u);
    // An empty text asset round-trips.
    Ref<Bundle> b = Bundle::LoadFromMemory(w.Finish(), error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->LoadAsset<TextAsset>("assets/assetsources/a.txt")->bytes().empty());
}

// Unload(false) detaches the objects, which stay usable by whoever holds them, while Unload(true)
// destroys them even though a Ref still points there. In both cases the bundle counts as unloaded.
TEST(Bundle, UnloadWithObjectsDestroysThemWithoutKeepsThem)
{
    std::string error;
    Ref<Bundle> first = Bundle::LoadFromMemory(SampleBundle(), error);
    ASSERT_TRUE(first) << error;
    Ref<Texture2D> kept = first->LoadAsset<Texture2D>("assets/assetsources/images/loadingPage/0.png");
    first->Unload(false);
    EXPECT_TRUE(first->isUnloaded());
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->width(), 4);
    // The texture is still alive at this point, but an unloaded bundle no longer hands it out.
    EXPECT_FALSE(first->LoadAsset("assets/assetsources/images/loadingPage/0.png"));
    EXPECT_TRUE(first->LoadAllAssets().empty());

    Ref<Bundle> second = Bundle::LoadFromMemory(SampleBundle(), error);
    Ref<TextAsset> gone = second->LoadAsset<TextAsset>("assets/assetsources/tsbytes/root.bytes");
    ASSERT_TRUE(gone);
    second->Unload(true);
    EXPECT_FALSE(gone); // destroyed: tests as none
    EXPECT_TRUE(IsNone(gone.Get()));
    second->Unload(true); // twice is harmless
}

TEST(Bundle, OpensFromFilesAndReportsMissingOnes)
{
    TempDir dir;
    // The "ui" folder does not exist yet, so WriteAll has to create the missing parent.
    const std::string path = (dir.path / "ui" / "loadingview.ab").string();
    std::string error;
    ASSERT_TRUE(FileAccess::WriteAll(path, SampleBundle(), error)) << error;

    Ref<BundleCreateRequest> request = Bundle::LoadFromFileAsync(path, LoadPriority::Low);
    ASSERT_TRUE(WaitDone(*request));
    ASSERT_EQ(request->error(), "");
    // The bundle's name is the file name with its extension, without the folders.
    EXPECT_EQ(request->bundle()->name(), "loadingview.ab");
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);

    Ref<BundleCreateRequest> missing = Bundle::LoadFromFileAsync((dir.path / "none.ab").string());
    // Wait blocks until the request is done, in place of the polling used above.
    missing->Wait();
    EXPECT_FALSE(missing->bundle());
    EXPECT_EQ(missing->error().rfind("Couldn't read", 0), 0u) << missing->error();
}

// Occupies the loader's worker with one job, queues five more in mixed order, then releases it and
// compares the order in which they ran. The jobs refer to locals of this test, so it must not
// return before all of them have run.
TEST(BackgroundLoader, RunsHigherPrioritiesFirstAndEqualOnesInOrder)
{
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    bool blockerRunning = false;
    std::vector<std::string> order; // guarded by m
    BackgroundLoader& loader = BackgroundLoader::Instance();
    // Hold the worker so that the next jobs queue up behind it.
    loader.Post(LoadPriority::Low, [&] {
        std::unique_lock<std::mutex> lock(m);
        blockerRunning = true;
        cv.notify_all();
        // Waiting gives up m while blocked, which lets the test thread take the lock and post the
        // remaining jobs.
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // The blocker has Low priority, so the others may be posted only once it is running. If it
        // were still queued, the higher ones would overtake it.
        cv.wait(lock, [&] { return blockerRunning; });
    }
    auto record = [&](std::string name) {
        // The name is captured by value because the parameter is gone once record returns.
        // Notifying with m held keeps the test from waking and destroying cv during the last job's
        // call.
        return [&, name] {
            std::lock_guard<std::mutex> lock(m);
            order.push_back(name);
            cv.notify_all();
        };
    };
    loader.Post(LoadPriority::Low, record("low"));
    loader.Post(LoadPriority::Normal, record("normal-1"));
    loader.Post(LoadPriority::High, record("high"));
    loader.Post(LoadPriority::BelowNormal, record("below"));
    loader.Post(LoadPriority::Normal, record("normal-2"));
    {
        std::unique_lock<std::mutex> lock(m);
        // Set under the lock, so the worker cannot miss the change between testing the flag and
        // going to sleep.
        release = true;
        cv.notify_all();
        cv.wait(lock, [&] { return order.size() == 5; });
    }
    EXPECT_EQ(order, (std::vector<std::string>{"high", "normal-1", "normal-2", "below", "low"}));
}

// Writes a larger file into folders that do not exist yet, reads it back on the loader, and then
// checks the failures: a missing path, a folder, and a target below a regular file.
TEST(FileAccess, ReadsOffTheMainThreadAndWritesWhole)
{
    TempDir dir;
    const std::string path = (dir.path / "a" / "b" / "data.bin").string();
    std::vector<std::uint8_t> data(200000);
    // The values wrap modulo 256 and repeat only after 256 bytes, so lost or shifted blocks of
    // other sizes show up in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 13);
    std::string error;
    ASSERT_TRUE(FileAccess::WriteAll(path, data, error)) << error;
    // No ".tmp" neighbour may remain once a write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    Ref<FileReadRequest> read = FileAccess::ReadAsync(path, LoadPriority::BelowNormal);
    ASSERT_TRUE(WaitDone(*read));
    EXPECT_EQ(read->error(), "");
    EXPECT_EQ(read->bytes(), data);
    EXPECT_EQ(read->priority(), LoadPriority::BelowNormal);

    Ref<FileReadRequest> missing = FileAccess::ReadAsync((dir.path / "nope").string(), LoadPriority::High);
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_EQ(missing->error().rfind("Couldn't read", 0), 0u) << missing->error();
    EXPECT_TRUE(missing->bytes().empty());

    // A folder exists but has no content to read as a file, so it must give the same kind of error
    // as a missing path.
    Ref<FileReadRequest> folder = FileAccess::ReadAsync(dir.path.string(), LoadPriority::High);
    ASSERT_TRUE(WaitDone(*folder));
    EXPECT_EQ(folder->error().rfind("Couldn't read", 0), 0u);

    // Writing over an existing file replaces it; a target inside a file fails cleanly.
    ASSERT_TRUE(FileAccess::WriteAll(path, Bytes("x"), error));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(FileAccess::ReadAll(path, back, error));
    EXPECT_EQ(back, Bytes("x"));
    // The path names a regular file, so it cannot serve as a parent folder. The write must return
    // false with a message.
    EXPECT_FALSE(FileAccess::WriteAll(path + "/inside", Bytes("y"), error));
    EXPECT_FALSE(error.empty());
}
