// Motion per frame, each beside a baseline in one run (interleaved repetitions,
// bench/paired_report.h):
//   1. 10,000 running position tweens (EaseInOut, PingPong) updated by the frame loop, against a
//      plain loop of virtual calls doing the same factor and easing arithmetic and writing the
//      same local positions;
//   2. 1,000 TweenPath walkers on 8-point paths (µs per frame), against a plain loop walking the
//      same segments and writing the same world positions;
//   3. after-images of 20 characters (a 400-triangle skinned mesh each, one after-image every
//      0.1 s, life 0.5 s), frame update and drawing at 480 × 320, against the same number of
//      static meshes drawn by mesh renderers with the same materials.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/paired_report.h"
#include "motion/effects.h"
#include "motion/tweener.h"
#include "stage/application.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/raster.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector3;

// Times three kinds of per-frame motion work against hand-written baselines and prints each pair
// as medians with a ratio. Each benchmark builds its scene outside the timed loop, then steps it
// by FRAME seconds per iteration, either through the player's frame or by calling plain objects
// directly. The player, its clock and the scene are shared by the whole process and the runs are
// shuffled, so each benchmark starts and ends with a player reset and must not rely on what an
// earlier one left. main looks the results up by benchmark name once all runs are over.
constexpr int TWEENS = 10000;
constexpr int WALKERS = 1000;
constexpr int CHARACTERS = 20;
constexpr float FRAME = 1.0f / 60;

void BM_Tweens(benchmark::State& state)
{
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    std::vector<Ref<Scenode>> nodes;
    for (int i = 0; i < TWEENS; ++i) {
        nodes.push_back(Scenode::Create("t"));
        // Durations run from 1 s for the first tween to 10.999 s for the last, so the tweens drift
        // out of step and their turning points spread over many frames. The plain loop uses the
        // same series as rates, 1 / duration.
        Ref<motion::TweenPosition> tw = motion::TweenPosition::Begin(nodes.back().Get(), 1.0f + 0.001f * static_cast<float>(i), {10, 5, 0});
        tw->style = motion::UITweener::Style::PingPong;
        tw->method = motion::UITweener::Method::EaseInOut;
    }
    // One frame runs before timing, which keeps the work of the first update after creation out of
    // the figure.
    stage::Player::Frame(FRAME);
    for (auto _ : state)
        stage::Player::Frame(FRAME);
    for (auto& n : nodes)
        n->DestroyNow();
    stage::Player::Reset();
}

// The plain form: one object per tween with a virtual update.
struct PlainMover {
    virtual ~PlainMover() = default;
    virtual void Update(float dt) = 0;
};
// Expects t to be set before the first Update. It is a plain pointer that owns nothing, so the
// node list of the benchmark must outlive the movers' use.
struct PlainPingPong final : PlainMover {
    stage::Transform* t = nullptr;
    Vector3 from, to{10, 5, 0};
    float factor = 0, perSecond = 1;
    void Update(float dt) override
    {
        factor += perSecond * dt;
        // An overshoot is folded back instead of clamped, so no travelled time is lost at a turn:
        // 1.02 becomes 0.98 and -0.02 becomes 0.02, each with the direction reversed. The floor
        // keeps the result within 0 to 1 even when one step covers more than a whole length.
        if (factor > 1) {
            factor = 1 - (factor - std::floor(factor));
            perSecond = -perSecond;
        } else if (factor < 0) {
            factor = -factor;
            factor -= std::floor(factor);
            perSecond = -perSecond;
        }
        // Subtracting one sine period over 2π slows both ends and leaves the middle alone: 0.25
        // gives about 0.09, 0.5 stays 0.5 and 0.75 gives about 0.91.
        const float v = factor - std::sin(factor * 6.2831855f) / 6.2831855f;
        t->SetLocalPosition(from * (1 - v) + to * v);
    }
};

void BM_PlainVirtualLoop(benchmark::State& state)
{
    stage::Player::Reset();
    std::vector<Ref<Scenode>> nodes;
    std::vector<std::unique_ptr<PlainMover>> movers;
    for (int i = 0; i < TWEENS; ++i) {
        nodes.push_back(Scenode::Create("t"));
        auto m = std::make_unique<PlainPingPong>();
        m->t = nodes.back()->transform();
        m->perSecond = 1.0f / (1.0f + 0.001f * static_cast<float>(i));
        movers.push_back(std::move(m));
    }
    // No player frame runs here, so the figure holds the virtual calls, the arithmetic and the
    // position writes alone.
    for (auto _ : state)
        for (auto& m : movers)
            m->Update(FRAME);
    for (auto& n : nodes)
        n->DestroyNow();
    stage::Player::Reset();
}

// Both walker benchmarks take their points from here, so a change affects the two sides alike.
// Walkers start in rows of 50 and zigzag in z: walker 0 visits (3, 0, 4), (6, 0, 0) and so on to
// (24, 0, 0), and walker 51 is shifted by one in x and z.
std::vector<Vector3> WalkPath(int i)
{
    std::vector<Vector3> p;
    for (int k = 1; k <= 8; ++k)
        p.push_back({static_cast<float>(i % 50 + k * 3), 0, static_cast<float>(i / 50 + (k % 2) * 4)});
    return p;
}

void BM_TweenPathWalkers(benchmark::State& state)
{
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    std::vector<Ref<Scenode>> nodes;
    for (int i = 0; i < WALKERS; ++i) {
        nodes.push_back(Scenode::Create("w"));
        Ref<Scenode> body = Scenode::Create("body", nodes.back()->transform());
        motion::TweenPath::Begin(nodes.back().Get(), body.Get(), 0.05f, WalkPath(i), 0.5f, 0, 1);
    }
    long restarts = 0;
    for (auto _ : state) {
        stage::Player::Frame(FRAME);
        // Keep every walker walking: restart the ones that arrived.
        for (int i = 0; i < WALKERS; ++i) {
            Ref<motion::TweenPath> tp = nodes[static_cast<std::size_t>(i)]->GetComponent<motion::TweenPath>();
            if (!tp->enabled()) {
                // Restarting is kept out of the measured time, while the component look-up and the
                // enabled check above count towards the frame.
                state.PauseTiming();
                // The position is put back before Begin so that the new walk does not set out from
                // the last point of the old one.
                nodes[static_cast<std::size_t>(i)]->transform()->SetPosition({});
                motion::TweenPath::Begin(nodes[static_cast<std::size_t>(i)].Get(), tp->rotateObj.Get(), 0.05f, WalkPath(i), 0.5f, 0, 1);
                ++restarts;
                state.ResumeTiming();
            }
        }
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    for (auto& n : nodes)
        n->DestroyNow();
    stage::Player::Reset();
}

struct PlainWalker {
    stage::Transform* t = nullptr;
    std::vector<Vector3> path;
    std::size_t index = 0;
    Vector3 from;
    float factor = 0, perSecond = 1;
    // Prepares the leg from `from` to path[index], and must run once before the first Update.
    // Depth counts half towards the duration: a leg of 3 in x and 4 in z measures √(9 + 4) ≈ 3.61,
    // which at 0.05 s per unit takes about 0.18 s, or 11 frames. A leg of no length gets a rate of
    // 1000, which avoids a division by zero and finishes in one frame.
    void Segment()
    {
        Vector3 d = path[index] - from;
        d.z *= 0.5f;
        const float dur = d.magnitude() * 0.05f;
        perSecond = dur > 0 ? 1 / dur : 1000;
        factor = 0;
    }
    void Update(float dt)
    {
        factor += perSecond * dt;
        bool done = factor > 1;
        // Clamped so that the walker lands exactly on the point; the overshoot is dropped and the
        // next leg starts at factor 0.
        const float f = done ? 1.0f : factor;
        Vector3 p = from * (1 - f) + path[index] * f;
        // The height is a parabola that replaces the interpolated y: 0 at both ends and 0.5 at f =
        // 0.5.
        p.y = done ? 0 : (1 - f) * (0.5f * 4 * f);
        // p was computed from the old leg, so the arrival point is still what gets written below.
        // The index wraps, so a plain walker loops for ever and needs no restart.
        if (done) {
            from = path[index];
            index = (index + 1) % path.size();
            Segment();
        }
        t->SetPosition(p);
    }
};

void BM_PlainWalkers(benchmark::State& state)
{
    stage::Player::Reset();
    std::vector<Ref<Scenode>> nodes;
    std::vector<PlainWalker> walkers(WALKERS);
    for (int i = 0; i < WALKERS; ++i) {
        nodes.push_back(Scenode::Create("w"));
        PlainWalker& w = walkers[static_cast<std::size_t>(i)];
        w.t = nodes.back()->transform();
        w.path = WalkPath(i);
        w.Segment();
    }
    for (auto _ : state)
        for (PlainWalker& w : walkers)
            w.Update(FRAME);
    for (auto& n : nodes)
        n->DestroyNow();
    stage::Player::Reset();
}

// Builds a unit square, x from -0.5 to 0.5 and y from 0 to 1, with (cells + 1)² vertices stored
// row by row. With 14 cells that is 225 vertices and 14 × 14 × 2 = 392 triangles.
Ref<stage::Mesh> Grid(int cells)
{
    Ref<stage::Mesh> m = stage::MakeRef<stage::Mesh>("grid");
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) {
            m->vertices.push_back({static_cast<float>(x) / static_cast<float>(cells) - 0.5f, static_cast<float>(y) / static_cast<float>(cells), 0});
            m->uv.push_back({static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(y) / static_cast<float>(cells)});
        }
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const int a = y * (cells + 1) + x;
            // Two triangles share the diagonal from a to a + cells + 2. For the first of 14 cells
            // the indices are 0, 1, 16 and 0, 16, 15.
            for (int k : {a, a + 1, a + cells + 2, a, a + cells + 2, a + cells + 1})
                m->triangles.push_back(k);
        }
    return m;
}

stage::Camera* SetUpCamera()
{
    // The same size is passed to Render in both drawing benchmarks, so change them together.
    stage::Screen::SetResolution(480, 320);
    Ref<Scenode> camNode = Scenode::Create("cam");
    camNode->SetTag("MainCamera");
    camNode->transform()->SetPosition({0, 0, -10});
    stage::Camera* cam = camNode->AddComponent<stage::Camera>().Get();
    cam->orthographic = true;
    cam->orthographicSize = 6;
    return cam;
}

void BM_AfterImages(benchmark::State& state)
{
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    SetUpCamera();
    std::vector<Ref<Scenode>> chars;
    for (int i = 0; i < CHARACTERS; ++i) {
        chars.push_back(Scenode::Create("c"));
        chars.back()->transform()->SetPosition({static_cast<float>(i % 5) * 2 - 4, static_cast<float>(i / 5) * 2.5f - 5, 0});
        Ref<Scenode> bone = Scenode::Create("bone", chars.back()->transform());
        Ref<stage::SkinnedMeshRenderer> r = chars.back()->AddComponent<stage::SkinnedMeshRenderer>();
        r->sharedMesh = Grid(14);
        r->bones = {Ref<stage::Transform>(bone->transform())};
        // Each vertex is tied to bone 0, so moving that one bone carries the whole mesh.
        r->boneIndices.assign(r->sharedMesh->vertices.size(), 0);
        r->BindCurrentPose();
        Ref<stage::Material> m = stage::Material::Create("Unlit/AlphaFade");
        m->SetFloat("_Alpha", 0.6f);
        r->SetSharedMaterial(m);
        Ref<motion::AfterImageEffects> fx = chars.back()->AddComponent<motion::AfterImageEffects>();
        fx->interval = 0.1f;
        fx->life = 0.5f;
        fx->SetRenderer(r.Get());
    }
    stage::RenderFrame frame;
    // 60 frames make one second, twice the life of an after-image, so timing starts with about 0.5
    // / 0.1 = 5 images per character.
    for (int i = 0; i < 60; ++i) {  // fill the trails
        stage::Player::Frame(FRAME);
        stage::FrameRenderer::Get().Render(frame, 480, 320);
    }
    long live = 0;
    float t = 0;
    for (auto _ : state) {
        t += FRAME;
        // The bone sways by up to 0.5 to either side, and is moved before the frame so that this
        // frame's update and drawing see the new pose.
        for (auto& c : chars)
            c->transform()->GetChild(0)->SetLocalPosition({std::sin(t * 3) * 0.5f, 0, 0});
        stage::Player::Frame(FRAME);
        stage::FrameRenderer::Get().Render(frame, 480, 320);
        // Recounted in each iteration, so the counter reports the state after the last frame and
        // not a sum.
        live = 0;
        for (auto& c : chars)
            live += static_cast<long>(c->GetComponent<motion::AfterImageEffects>()->_list.size());
    }
    state.counters["after_images"] = static_cast<double>(live);
    stage::Player::Reset();
}

// The same number of meshes (characters plus five after-images each), static, drawn by mesh
// renderers with materials of their own.
void BM_StaticMeshes(benchmark::State& state)
{
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    SetUpCamera();
    Ref<stage::Mesh> grid = Grid(14);
    // 20 × 6 = 120 meshes, in four rows of 30. They share one grid, but each has its own material.
    for (int i = 0; i < CHARACTERS * 6; ++i) {
        Ref<Scenode> n = Scenode::Create("m");
        n->transform()->SetPosition({static_cast<float>(i % 30) * 0.3f - 4.5f, static_cast<float>(i / 30) * 2.5f - 5, 0});
        Ref<stage::MeshRenderer> r = n->AddComponent<stage::MeshRenderer>();
        r->mesh = grid;
        Ref<stage::Material> m = stage::Material::Create("Unlit/AlphaFade");
        m->SetFloat("_Alpha", 0.3f);
        r->SetSharedMaterial(m);
    }
    stage::RenderFrame frame;
    for (auto _ : state) {
        stage::Player::Frame(FRAME);
        stage::FrameRenderer::Get().Render(frame, 480, 320);
    }
    stage::Player::Reset();
}

} // namespace

// The function names registered here are the keys main passes to the reporter; a renamed benchmark
// would be printed as not run.
BENCHMARK(BM_Tweens);
BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_TweenPathWalkers);
BENCHMARK(BM_PlainWalkers);
BENCHMARK(BM_AfterImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticMeshes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must stay alive until the run is over, since it owns the strings that args.argv points to.
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("us per frame");
    // The reporter keeps nanoseconds per iteration, so 1e-3 gives microseconds and 1e-6 below
    // gives milliseconds, whatever unit the console output uses.
    reporter.PrintPair("10,000 tweens", "BM_Tweens", "BM_PlainVirtualLoop", 1e-3);
    reporter.PrintPair("1,000 TweenPath walkers", "BM_TweenPathWalkers", "BM_PlainWalkers", 1e-3);
    bench::RepetitionReporter::PrintHeader("ms per frame");
    reporter.PrintPair("after-images of 20 characters", "BM_AfterImages", "BM_StaticMeshes", 1e-6);
    // Empty when the after-image benchmark was filtered out on the command line.
    if (auto live = reporter.Counter("BM_AfterImages", "after_images"))
        std::printf("live after-images: %.0f\n", live->median);
    return 0;
}
