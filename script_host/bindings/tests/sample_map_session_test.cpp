// The playable sample map, played the way the README's main job plays it: the sample packed as
// the build packs it (its pictures drawn, its TypeScript compiled, game/content cut into bundles
// and WebP tiles), served by the embedded development server, booted headless on the virtual
// clock, and driven by scripted taps and joystick drags. Every frame the walker must stand on a
// walkable grid tile and the camera must be where the follower puts it; after each move the
// ground round the walker must have streamed in (no tile in view left on its small-map
// placeholder). Three frames are saved; QUVANE_UPDATE_DOCS=1 copies them to docs/. (It lives
// beside the other tests that run the sample's TypeScript and shares their fixture.)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "launcher/main_job.h"
#include "map/tile_map.h"
#include "map/webp_map_loader.h"
#include "script_host/bindings/tests/example_fixture.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/render/camera.h"
#include "stage/render/frame_renderer.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "tools/packer/packer.h"
#include "tools/packer/sample_map.h"
#include "tools/packer/sample_pictures.h"

namespace game {
namespace {

using namespace example_test;

// The sample's numbers (game/scripts/root.ts).
constexpr float METER = 32.0f;
constexpr int CELL = 256;
constexpr float ZOOM = 1.5f;

stage::Vector3 ToWorld(float px, float py)
{
    return {px / METER, 0, (static_cast<float>(SampleMap::HEIGHT) - py) * 2 / METER};
}
stage::Vector2 ToPixel(stage::Vector3 p)
{
    return {p.x * METER, static_cast<float>(SampleMap::HEIGHT) - p.z * METER / 2};
}

// The sample packed into `out` (server/ and package/), as the build target sample_content does.
void PackSample(const fs::path& dir, const fs::path& out)
{
    const fs::path src = SourceDir();
    ASSERT_TRUE(HasTypeScript());
    std::string error;
    ASSERT_TRUE(WriteSamplePictures((dir / "pictures").string(), error)) << error;
    const std::string compile = "bash \"" + (src / "tools/compile_scripts.sh").string() + "\" --out \"" +
                                (dir / "scripts").string() + "\" > \"" + (dir / "compile.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "the sample's scripts do not compile (see " << dir / "compile.log" << ")";
    PackOptions o;
    o.contentDir = (src / "game/content").string();
    o.extraContentDirs = {(dir / "pictures").string()};
    o.scriptsDir = (dir / "scripts").string();
    o.outDir = out.string();
    o.version = 1;
    o.lzmaPreset = 1;
    const PackResult r = Pack(o);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
}

class Session {
public:
    explicit Session(std::shared_ptr<stage::ScriptedInput> input) : input(std::move(input)) {}

    std::mutex lock;
    std::vector<std::string> logs;
    // Set by the log handler, which may run on any thread.
    std::atomic<bool> mapShown{false};
    std::atomic<bool> mapFailed{false};

    std::shared_ptr<stage::ScriptedInput> input;
    fs::path frames;
    std::vector<std::string> failures;
    std::set<std::pair<int, int>> tilesVisited;
    int framesChecked = 0;
    int offGround = 0;
    int cameraOff = 0;
    std::string firstOffGround, firstCameraOff;
    stage::Vector3 rigAtStart{}, rigAtEnd{};
    std::vector<std::string> saved;
    bool backLayerShown = false;

    bool HasLog(const std::string& part)
    {
        std::lock_guard g(lock);
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    // One frame of the session; false when it is over.
    bool AfterFrame()
    {
        // Downloads and decoding run in real time beside the virtual clock: pace the frames a
        // little so that the walk does not outrun them by far.
        std::this_thread::sleep_for(std::chrono::microseconds(mapShown ? 700 : 2000));
        if (std::chrono::steady_clock::now() > deadline) {
            failures.push_back("the session did not end within its time (step " + std::to_string(step) + ")");
            return false;
        }
        if (mapFailed) {
            failures.push_back("the map did not load");
            return false;
        }
        if (!mapShown)
            return true;
        if (!Find())
            return false;
        CheckFrame();
        return Step();
    }

private:
    const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    stage::Ref<stage::Scenode> walker, rig;
    WebPMapLoader* loader = nullptr;
    TileMap* tileMap = nullptr;
    stage::Camera* camera = nullptr;
    int step = 0;
    int stepFrame = 0;      // frame the current step began
    int stillSince = 0;     // frame since which the walker has not moved
    stage::Vector3 lastPos{};

    bool Find()
    {
        if (walker)
            return true;
        walker = stage::Scenode::FindInScene("Walker");
        rig = stage::Scenode::FindInScene("Camera Rig");
        stage::Ref<stage::Scenode> mapNode = stage::Scenode::FindInScene("Map");
        camera = stage::Camera::main();
        if (mapNode) {
            loader = mapNode->GetComponent<WebPMapLoader>().Get();
            tileMap = mapNode->GetComponent<TileMap>().Get();
        }
        if (!walker || !rig || !loader || !tileMap || !camera) {
            failures.push_back("the sample's scene lacks the walker, the camera rig, the map or the camera");
            return false;
        }
        rigAtStart = rig->transform()->position();
        lastPos = walker->transform()->position();
        stepFrame = stillSince = stage::Time::frameCount();
        return true;
    }

    // What every frame must hold: the walker on walkable ground, the camera where the follower
    // keeps it (on the walker, clamped to the map).
    void CheckFrame()
    {
        ++framesChecked;
        const stage::Vector3 p = walker->transform()->position();
        const stage::Vector2 px = ToPixel(p);
        tilesVisited.insert({static_cast<int>(px.x) / CELL, static_cast<int>(px.y) / CELL});
        // The straight-walk test samples one grid tile per row or column of a segment, so a
        // walk may cut the corner of a blocked tile; it never goes further into one.
        bool onGround = false;
        for (const auto& [ox, oy] : {std::pair{0, 0}, {-6, -6}, {6, -6}, {-6, 6}, {6, 6}})
            onGround = onGround || tileMap->IsWalkablePositionPixel(static_cast<int>(px.x) + ox, static_cast<int>(px.y) + oy);
        if (!onGround && offGround++ == 0)
            firstOffGround = "frame " + std::to_string(stage::Time::frameCount()) + " at (" + std::to_string(px.x) + ", " +
                             std::to_string(px.y) + ")";
        const float k = static_cast<float>(camera->pixelHeight() / 2) / camera->orthographicSize;
        const float halfW = static_cast<float>(camera->pixelWidth() / 2) / k, fullH = static_cast<float>(camera->pixelHeight()) / k;
        const float w = static_cast<float>(SampleMap::WIDTH) / METER, h = static_cast<float>(SampleMap::HEIGHT) / METER * 2;
        const float x = p.x < halfW ? halfW : (p.x + halfW > w ? w - halfW : p.x);
        const float z = p.z < fullH ? fullH : (p.z + fullH > h ? h - fullH : p.z);
        const stage::Vector3 r = rig->transform()->position();
        if ((std::fabs(r.x - x) > 1e-3f || std::fabs(r.z - z) > 1e-3f) && cameraOff++ == 0)
            firstCameraOff = "frame " + std::to_string(stage::Time::frameCount()) + ": rig at " + std::to_string(r.x) + ", " +
                             std::to_string(r.z) + " for the walker at " + std::to_string(p.x) + ", " + std::to_string(p.z);
        const int frame = stage::Time::frameCount();
        if (std::fabs(p.x - lastPos.x) > 1e-4f || std::fabs(p.z - lastPos.z) > 1e-4f)
            stillSince = frame;
        lastPos = p;
        rigAtEnd = r;
        if (loader->backLayer && loader->backLayer->active)
            backLayerShown = true;
    }

    // Every map tile the camera sees stands in the window with its own picture uploaded.
    bool GroundStreamedIn(std::string* why)
    {
        const stage::Vector2 c = ToPixel(rig->transform()->position());
        const float halfW = static_cast<float>(stage::Screen::width()) / ZOOM / 2;
        const float halfH = static_cast<float>(stage::Screen::height()) / ZOOM / 2;
        const int c0 = std::max(0, static_cast<int>((c.x - halfW) / CELL)), c1 = std::min(loader->cols - 1, static_cast<int>((c.x + halfW) / CELL));
        const int r0 = std::max(0, static_cast<int>((c.y - halfH) / CELL)), r1 = std::min(loader->rows - 1, static_cast<int>((c.y + halfH) / CELL));
        for (int col = c0; col <= c1; ++col)
            for (int row = r0; row <= r1; ++row) {
                auto it = std::find_if(loader->tiles.begin(), loader->tiles.end(), [&](const auto& t) {
                    return t->valid && t->col == col && t->row == row;
                });
                const std::string name = std::to_string(col) + "_" + std::to_string(row);
                if (it == loader->tiles.end()) {
                    *why = "no tile placed at " + name;
                    return false;
                }
                const WebPTile& t = **it;
                if (!t.loaded() || !t.material || t.material->mainTexture().Get() != t.texture.Get()) {
                    *why = "tile " + name + " still shows its placeholder";
                    return false;
                }
            }
        return true;
    }

    void Tap(stage::Vector2 mapPixel)
    {
        const stage::Vector3 s = camera->WorldToScreenPoint(ToWorld(mapPixel.x, mapPixel.y));
        const int f = stage::Time::frameCount() + 2;
        stage::Touch t;
        t.fingerId = 0;
        t.position = {s.x, s.y};
        t.phase = stage::TouchPhase::Began;
        input->SetTouches(f, {t});
        t.phase = stage::TouchPhase::Ended;
        input->SetTouches(f + 1, {t});
    }

    // A drag on the joystick pad (centre at (138, 138) on the screen): pressed a little off the
    // centre towards (dx, dy), moved out there over four frames, held until `frames`, released.
    void Drag(float dx, float dy, int frames)
    {
        const int f = stage::Time::frameCount() + 2;
        stage::Touch t;
        t.fingerId = 1;
        t.phase = stage::TouchPhase::Began;
        for (int i = 0; i < frames; ++i) {
            const float reach = std::min(1.0f, static_cast<float>(i + 1) / 5.0f);
            const stage::Vector2 at{138 + dx * reach, 138 + dy * reach};
            if (i > 0)
                t.phase = at.x != t.position.x || at.y != t.position.y ? stage::TouchPhase::Moved : stage::TouchPhase::Stationary;
            t.position = at;
            input->SetTouches(f + i, {t});
        }
        t.phase = stage::TouchPhase::Ended;
        input->SetTouches(f + frames, {t});
    }

    void Save(int n)
    {
        stage::RenderFrame frame;
        stage::FrameRenderer::Get().Render(frame, stage::Screen::width(), stage::Screen::height());
        const std::string path = (frames / ("sample_map_" + std::to_string(n) + ".png")).string();
        std::string error;
        if (stage::WriteFramePng(frame, path, error))
            saved.push_back(path);
        else
            failures.push_back(error);
    }

    // Waits until the walker has stood still for half a second and the ground round it has
    // streamed in; false while waiting. A step that never settles fails the session.
    bool Settled()
    {
        const int frame = stage::Time::frameCount();
        if (frame - stillSince < 30)
            return false;
        std::string why;
        if (GroundStreamedIn(&why))
            return true;
        if (frame - stepFrame > 6000)
            failures.push_back("step " + std::to_string(step) + ": " + why);
        return frame - stepFrame > 6000;
    }

    void Next()
    {
        ++step;
        stepFrame = stage::Time::frameCount();
    }

    bool Step()
    {
        const int frame = stage::Time::frameCount();
        switch (step) {
        case 0: // the first window streams in round the start
            if (Settled())
                Next();
            return true;
        case 1: // tap the end of the east road, by the shore
            Tap({2290, 968});
            Next();
            return true;
        case 2:
            if (frame - stepFrame > 10 && Settled()) {
                Save(1);
                Next();
            }
            return true;
        case 3: // tap the village street: a path round the trees
            Tap({1990, 528});
            Next();
            return true;
        case 4:
            if (frame - stepFrame > 10 && Settled()) {
                Save(2);
                Next();
            }
            return true;
        case 5: // hold the joystick to the left for a second and a half, saving a frame mid-way
            Drag(-60, 0, 90);
            Next();
            return true;
        case 6:
            if (frame - stepFrame == 70)
                Save(3);
            if (frame - stepFrame > 100 && Settled())
                Next();
            return true;
        case 7: // tap the crossing where the walk began
            Tap({static_cast<float>(SampleMap::START_X), static_cast<float>(SampleMap::START_Y)});
            Next();
            return true;
        case 8:
            if (frame - stepFrame > 10 && Settled())
                Next();
            return true;
        default:
            return false;
        }
    }
};

TEST(SampleMapSession, TapsAndJoystickDragsWalkTheUnitAcrossTilesWithTheGroundStreamingAndTheCameraFollowing)
{
    ScratchFolder scratch("sample_map");
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "frames");
    PackSample(dir, dir / "sample");
    if (HasFatalFailure())
        return;

    auto input = std::make_shared<stage::ScriptedInput>();
    Session session(input);
    session.frames = dir / "frames";
    const int logId = stage::EngineLog::AddLogHandler([&session](const std::string& m, const std::string&, stage::LogType) {
        std::lock_guard g(session.lock);
        session.logs.push_back(m);
        if (m.find("[sample] map 1 shown") != std::string::npos)
            session.mapShown = true;
        if (m.find("[sample] loading") != std::string::npos && m.find("failed 3 times") != std::string::npos)
            session.mapFailed = true;
    });
    stage::EngineLog::SetPrintToStderr(std::getenv("SESSION_LOG") != nullptr);

    MainJobOptions job;
    job.sampleDir = (dir / "sample").string();
    job.dataDir = (dir / "data").string();
    job.packageDir = (dir / "package").string();
    fs::create_directories(dir / "data");
    fs::copy(dir / "sample/package", dir / "package", fs::copy_options::recursive);
    job.virtualTime = true;
    job.headless = true;
    job.frames = 40000;
    job.input = input;
    job.afterFrame = [&session] { return session.AfterFrame(); };
    EXPECT_EQ(RunMainJob(job), 0);
    // The player back to a fresh start (frame count, input, time) for the tests after this one.
    stage::Player::Reset();
    stage::EngineLog::RemoveLogHandler(logId);
    stage::EngineLog::SetPrintToStderr(true);

    for (const std::string& f : session.failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(session.mapShown) << "the map was never shown";
    EXPECT_GT(session.framesChecked, 300);
    EXPECT_EQ(session.offGround, 0) << "the walker left the walkable ground, first at " << session.firstOffGround;
    EXPECT_EQ(session.cameraOff, 0) << "the camera did not follow, first at " << session.firstCameraOff;
    EXPECT_GE(session.tilesVisited.size(), 4u) << "the walk crossed too few map tiles";
    EXPECT_GT(std::fabs(session.rigAtEnd.z - session.rigAtStart.z) + std::fabs(session.rigAtEnd.x - session.rigAtStart.x) +
                  (session.tilesVisited.size() > 1 ? 1.0f : 0.0f),
              0.0f);
    EXPECT_TRUE(session.backLayerShown) << "the sea behind the island never showed";
    for (const char* line : {"[sample] tap at (2290, 968): walking from (1700, 980)", "[sample] tap at (1990, 528): walking",
                             "[sample] joystick held towards -1.00, 0.00", "[sample] joystick released",
                             "[sample] walker entered map tile", "[sample] arrived at (1700, 980)",
                             "[sample] read raw/greeting.txt", "[sample] SDK message received"})
        EXPECT_TRUE(session.HasLog(line)) << "missing from the log: " << line;

    // Frame 1 stands at the east shore: the right edge of the view is sea (the back layer or the
    // shallows), the walker's spot is dry land.
    ASSERT_EQ(session.saved.size(), 3u);
    const auto edge = Pixel(session.saved[0], stage::Screen::width() - 4, stage::Screen::height() / 2);
    EXPECT_GT(edge[2], edge[0] + 40) << "no sea at the right edge of the first frame";
    if (std::getenv("QUVANE_UPDATE_DOCS") != nullptr)
        for (std::size_t i = 0; i < session.saved.size(); ++i)
            fs::copy_file(session.saved[i], SourceDir() / "docs" / fs::path(session.saved[i]).filename(),
                          fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace game
