// Pointer and physics queries against their baselines, in interleaved repetitions (median and
// range, microseconds per query):
//   1. one pointer raycast over 2,000 UI graphics (all hits, topmost first) against a plain
//      rectangle-contains loop over the same screen rectangles collecting the hits; goal <= 2x;
//   2. a physics raycast over 1,000 box colliders (nearest hit) against a brute-force slab loop
//      over the same boxes as world min/max arrays; goal <= 1.5x;
//   3. a frame with 10 touches moving over 10 buttons that carry every listener kind (down, up,
//      drag, exit, touch, event pass into a toggle, joystick) plus a world input listener:
//      microseconds per engine frame (no baseline).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "input/input_listener.h"
#include "input/joystick_listener.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/physics/collider.h"
#include "stage/player.h"
#include "stage/render/tests/test_scene.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"
#include "ui/active_toggle.h"
#include "ui/pointer_listeners.h"

namespace {

using namespace stage;

constexpr int W = 1280, H = 720;
// Kept odd so that the sorted samples have a true middle: with 11 of them, Median reads index 5,
// with five values on either side.
constexpr int REPS = 11;

// Takes its own copy, so the sort leaves the caller's samples in the order they were measured. The
// vector must not be empty, since index 0 is read even then.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Passes the loop index to f, which the callers use to pick an input, and returns the mean time of
// one call. Loop overhead is included on both sides of a comparison, and iterations must be above
// zero.
template <typename F>
double TimeUs(int iterations, F&& f)
{
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        f(i);
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count() / iterations;
}

// Compares medians, so one slow repetition moves the printed range but hardly the ratio: medians
// of 3 us and 2 us print 1.50. The goal is only printed next to it and nothing fails when it is
// missed. Both vectors need at least one sample, because the minimum and maximum are dereferenced
// unchecked.
void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& base, double goal)
{
    auto [oMin, oMax] = std::minmax_element(ours.begin(), ours.end());
    auto [bMin, bMax] = std::minmax_element(base.begin(), base.end());
    const double om = Median(ours), bm = Median(base);
    std::printf("%-40s ours %8.3f us [%.3f .. %.3f]  baseline %8.3f us [%.3f .. %.3f]  ratio %5.2f (goal <= %.1f)\n",
                what, om, *oMin, *oMax, bm, *bMin, *bMax, om / bm, goal);
}

struct ScreenRect {
    float x0, y0, x1, y1;
};

void PointerRaycastBench()
{
    Player::Reset();
    Player::UseVirtualClock();
    Screen::SetResolution(W, H);
    std::mt19937 rng(7);
    // The ranges stop 64 short of the screen size, so a 64 x 64 graphic fits entirely: the largest
    // x, 1216, ends at 1280.
    std::uniform_real_distribution<float> rx(0, W - 64), ry(0, H - 64);
    Ref<Scenode> canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    std::vector<ScreenRect> rects;
    for (int i = 0; i < 2000; ++i) {
        // The same rounded position goes to the graphic and to its ScreenRect; both sides must
        // search identical rectangles for the ratio to mean anything.
        float x = std::round(rx(rng)), y = std::round(ry(rng));
        testing::UIChild("g", canvas->transform(), x, y, 64, 64)->AddComponent<Image>();
        rects.push_back({x, y, x + 64, y + 64});
    }
    Player::Frame(1.0f / 60);
    std::vector<Vector2> points;
    // Adding 32 moves the points into the range of the rectangles' centres, away from the thinly
    // covered screen border. The count is a power of two so that "& 255" can wrap the call index:
    // call 256 uses point 0 again.
    for (int i = 0; i < 256; ++i)
        points.push_back({rx(rng) + 32, ry(rng) + 32});
    std::vector<RaycastResult> hits;
    hits.reserve(64);
    std::vector<int> plainHits;
    plainHits.reserve(64);
    PointerEventData data;
    // Collects a result from every call, and is tested at the end, so that the optimiser can't
    // drop the baseline loop as unused work.
    std::size_t sink = 0;
    auto ours = [&](int i) {
        data.position = points[static_cast<std::size_t>(i) & 255];
        hits.clear();
        GraphicRaycaster::Raycast(data, hits);
        sink += hits.size();
    };
    // The baseline walks the rectangles topmost (last drawn) first, as a hit list must be ordered.
    auto plain = [&](int i) {
        Vector2 p = points[static_cast<std::size_t>(i) & 255];
        plainHits.clear();
        for (int k = static_cast<int>(rects.size()) - 1; k >= 0; --k) {
            const ScreenRect& r = rects[static_cast<std::size_t>(k)];
            // Left and bottom edges count as inside, right and top ones don't: a rectangle at x =
            // 100 takes points from 100 up to, but not including, 164.
            if (p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1)
                plainHits.push_back(k);
        }
        sink += plainHits.size();
    };
    // One untimed call of each, so first-use costs stay out of the first repetition.
    ours(0);
    plain(0);
    std::vector<double> o, b;
    // The two sides take turns within each repetition, so a slow drift of the machine's speed
    // falls on both alike. Every batch restarts at index 0 and therefore runs through the same
    // points in the same order.
    for (int r = 0; r < REPS; ++r) {
        o.push_back(TimeUs(2000, ours));
        b.push_back(TimeUs(2000, plain));
    }
    Report("pointer raycast, 2,000 graphics", o, b, 2.0);
    std::printf("  (hits per query %.1f ours, %.1f baseline)\n", static_cast<double>(hits.size()),
                static_cast<double>(plainHits.size()));
    if (sink == 0)
        std::printf("no hits\n");
    Player::Reset();
}

void PhysicsRaycastBench()
{
    Player::Reset();
    Player::UseVirtualClock();
    std::mt19937 rng(11);
    // With a depth of at least 5 and a size of at most 3, no box comes nearer than z = 3.5. The
    // rays start at z = 0, so none begins inside a box.
    std::uniform_real_distribution<float> pos(-50, 50), depth(5, 100), size(0.5f, 3);
    std::vector<Ref<Scenode>> nodes;
    std::vector<Vector3> mins, maxs;
    for (int i = 0; i < 1000; ++i) {
        Ref<Scenode> n = Scenode::Create("box");
        Vector3 at{pos(rng), pos(rng), depth(rng)};
        Vector3 s{size(rng), size(rng), size(rng)};
        n->transform()->SetPosition(at);
        n->AddComponent<BoxCollider>()->SetSize(s);
        // Half the size to each side of the centre, which holds because the boxes are never
        // rotated: centre 10 and size 2 give 9 to 11.
        mins.push_back(at - s * 0.5f);
        maxs.push_back(at + s * 0.5f);
        nodes.push_back(n);
    }
    Player::Frame(1.0f / 60);
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) {
        // Sideways parts stay within 0.5 against a forward part of 1, so the rays all point into
        // the field of boxes, though some pass between them. The direction is not of unit length;
        // the baseline normalises it per query.
        Vector3 d{pos(rng) * 0.01f, pos(rng) * 0.01f, 1};
        rays.push_back({{pos(rng) * 0.5f, pos(rng) * 0.5f, 0}, d});
    }
    std::size_t sink = 0;
    int ourHits = 0, plainHitCount = 0;
    auto ours = [&](int i) {
        RaycastHit hit;
        if (Physics::Raycast(rays[static_cast<std::size_t>(i) & 255], hit)) {
            ++ourHits;
            sink += reinterpret_cast<std::uintptr_t>(hit.collider);
        }
    };
    auto plain = [&](int i) {
        const Ray& ray = rays[static_cast<std::size_t>(i) & 255];
        // Unit length makes the t values below distances in world units.
        Vector3 d = ray.direction / ray.direction.magnitude();
        Vector3 inv{1 / d.x, 1 / d.y, 1 / d.z};
        float best = INFINITY;
        int found = -1;
        // Slab test: each axis gives the stretch of the ray between two parallel faces, and the
        // box is hit where all three stretches overlap. Stretches 2..6, 3..5 and 4..9 leave tmin 4
        // and tmax 5, a hit at 4; with 7..9 as the last, tmin 7 exceeds tmax 5 and the ray misses.
        for (std::size_t k = 0; k < mins.size(); ++k) {
            float t1 = (mins[k].x - ray.origin.x) * inv.x, t2 = (maxs[k].x - ray.origin.x) * inv.x;
            float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
            t1 = (mins[k].y - ray.origin.y) * inv.y, t2 = (maxs[k].y - ray.origin.y) * inv.y;
            tmin = std::max(tmin, std::min(t1, t2)), tmax = std::min(tmax, std::max(t1, t2));
            t1 = (mins[k].z - ray.origin.z) * inv.z, t2 = (maxs[k].z - ray.origin.z) * inv.z;
            tmin = std::max(tmin, std::min(t1, t2)), tmax = std::min(tmax, std::max(t1, t2));
            // Clamping to 0 rejects boxes wholly behind the origin, whose tmax is negative, and
            // would count a box around the origin as distance 0. The comparison with best keeps
            // the nearest box.
            if (tmax >= std::max(tmin, 0.0f) && tmin < best) {
                best = std::max(tmin, 0.0f);
                found = static_cast<int>(k);
            }
        }
        if (found >= 0) {
            ++plainHitCount;
            sink += static_cast<std::size_t>(found);
        }
    };
    std::vector<double> o, b;
    // Each side makes 11 x 5,000 = 55,000 calls on the same sequence of rays, so the two hit
    // totals printed below can be compared directly.
    for (int r = 0; r < REPS; ++r) {
        o.push_back(TimeUs(5000, ours));
        b.push_back(TimeUs(5000, plain));
    }
    Report("physics raycast, 1,000 box colliders", o, b, 1.5);
    std::printf("  (rays that hit: %d ours, %d baseline)\n", ourHits, plainHitCount);
    if (sink == 0)
        std::printf("no hits\n");
    Player::Reset();
}

void TouchFrameBench()
{
    Player::Reset();
    Player::UseVirtualClock();
    Screen::SetResolution(W, H);
    GraphicRaycaster::RegisterWithEventSystem();
    auto input = std::make_shared<ScriptedInput>();
    Input::SetBackend(input);
    Ref<Scenode> cam = Scenode::Create("camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>().Get();
    camera->orthographic = true;
    // A 10 x 10 grid at depth 10, one unit apart: box 37 stands at x = 2, y = -2.
    for (int i = 0; i < 100; ++i) {
        Ref<Scenode> n = Scenode::Create("world");
        n->transform()->SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 10});
        n->AddComponent<BoxCollider>();
    }
    // The callbacks hold this local by reference, so none of them may run after the function
    // returns.
    int calls = 0;
    auto count = [&calls] { ++calls; };
    Ref<game::InputListener> world = Scenode::Create("input")->AddComponent<game::InputListener>();
    world->maxCount = 10;
    world->onClick = [&calls](Ref<Scenode>, float, float, float) { ++calls; };
    world->onGuesture = [&calls](std::int32_t, std::int32_t) { ++calls; };
    world->onUIClick = count;
    Ref<Scenode> canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    Ref<game::ActiveToggleGroup> group = canvas->AddComponent<game::ActiveToggleGroup>();
    for (int i = 0; i < 10; ++i) {
        // Buttons are 100 wide and 120 apart. Button 3 spans x 380 to 480, and finger 3 stays on
        // its middle line at 430.
        Ref<Scenode> b = testing::UIChild("button", canvas->transform(), 20.0f + i * 120.0f, 100, 100, 300);
        b->AddComponent<Image>();
        game::UIPointerDownListener::Get(b.Get())->onClick = count;
        game::UIPointerUpListener::Get(b.Get())->onClick = count;
        game::UIDragListener::Get(b.Get())->onDrag = count;
        game::UIPointerExitListener::Get(b.Get())->onClick = count;
        Ref<game::UITouchListener> t = game::UITouchListener::Get(b.Get());
        t->onTouchBegin = t->onTouchEnd = t->onTouching = count;
        Ref<game::ActiveToggle> toggle = b->AddComponent<game::ActiveToggle>();
        toggle->SetGroup(group);
        Ref<game::JoystickListener> stick = b->AddComponent<game::JoystickListener>();
        stick->distance = 40;
        stick->onJoystickUpdate = [&calls](Vector2) { ++calls; };
        stick->onJoystickEnd = count;
        Ref<Scenode> pass = testing::UIChild("pass", b->transform(), 0, 0, 100, 100);
        pass->AddComponent<Image>();
        pass->AddComponent<game::UIEventPass>();
    }
    Player::Frame(1.0f / 60);
    // Each finger: down, 28 moves up and down its button (drags, exits), up; 30-frame cycles.
    auto queue = [&](int frame) {
        int phase = frame % 30;
        std::vector<Touch> touches;
        for (int f = 0; f < 10; ++f) {
            Touch t;
            t.fingerId = f;
            // Climbs 23 a frame and wraps at 280: phase 10 is at 380, phases 11 and 12 are at 403
            // and 426, above the button's top edge at 400, and phase 13 is back at 169. This is
            // what makes the fingers leave and re-enter.
            float y = 150.0f + static_cast<float>((phase * 23) % 280);
            t.position = {70.0f + f * 120.0f, y};
            t.phase = phase == 0 ? TouchPhase::Began : phase == 29 ? TouchPhase::Ended : TouchPhase::Moved;
            touches.push_back(t);
        }
        input->SetTouches(frame, std::move(touches));
    };
    std::vector<double> o;
    auto frame = [&](int) {
        // The touches are filed under the coming frame's number, so they must be queued before
        // Player::Frame runs. Building them is part of the measured time.
        queue(Time::frameCount() + 1);
        Player::Frame(1.0f / 60);
    };
    // 300 frames are ten whole 30-frame cycles, so each repetition has the same mix of phases.
    for (int r = 0; r < REPS; ++r)
        o.push_back(TimeUs(300, frame));
    auto [mn, mx] = std::minmax_element(o.begin(), o.end());
    std::printf("%-40s %8.1f us per frame [%.1f .. %.1f]  (%d callbacks in %d frames)\n",
                "frame, 10 touches, every listener kind", Median(o), *mn, *mx, calls, REPS * 300);
    Input::SetBackend(nullptr);
    Player::Reset();
}

} // namespace

// The exit code is 0 whatever the ratios are.
int main()
{
    EngineLog::SetPrintToStderr(false);
    PointerRaycastBench();
    PhysicsRaycastBench();
    TouchFrameBench();
    return 0;
}
