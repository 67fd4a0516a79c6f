// The drawing engine against its baselines, in interleaved repetitions (median and range):
//   1. a frame of 2,000 UI quads and 100 world quads at 1280 x 720, against a plain fill of the
//      same rectangles (std::fill of each quad's pixels, rows of 32-bit words); goal <= 3x;
//   2. writing that frame as a PNG file, against libpng's own writer handed the same pixels
//      already as straight RGBA; goal <= 1.1x.
// The quads: half opaque solid panels, a quarter half-transparent panels, a quarter textured
// (a 64 x 64 sprite, bilinear); the world quads are textured by an orthographic camera.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/png_output.h"
#include "stage/render/renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace {

constexpr int W = 1280, H = 720;
constexpr int UI_QUADS = 2000, WORLD_QUADS = 100;
constexpr int REPS = 9;

struct Box {
    int x0, y0, x1, y1;  // frame pixels, y down
    std::uint32_t color;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall-clock milliseconds per call; `cpuMs` gets the CPU time of all threads per call (the
// figure to compare on a loaded machine, where drawing threads wait for cores).
template <typename F>
double TimeMs(int iterations, F&& f, double* cpuMs = nullptr)
{
    const double cpu0 = ProcessCpuMs();
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        f();
    auto end = std::chrono::steady_clock::now();
    if (cpuMs)
        *cpuMs = (ProcessCpuMs() - cpu0) / iterations;
    return std::chrono::duration<double, std::milli>(end - begin).count() / iterations;
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& base, double goal)
{
    auto [oMin, oMax] = std::minmax_element(ours.begin(), ours.end());
    auto [bMin, bMax] = std::minmax_element(base.begin(), base.end());
    const double om = Median(ours), bm = Median(base);
    std::printf("%-44s ours %8.3f ms [%.3f .. %.3f]  baseline %8.3f ms [%.3f .. %.3f]  ratio %5.2f (goal <= %.1f)\n",
                what, om, *oMin, *oMax, bm, *bMin, *bMax, om / bm, goal);
}

} // namespace

int main()
{
    using namespace stage;
    EngineLog::SetPrintToStderr(false);
    Player::Reset();
    Player::UseVirtualClock();
    Screen::SetResolution(W, H);

    std::mt19937 rng(42);
    std::uniform_real_distribution<float> rx(0, W - 48), ry(0, H - 48), rc(0.2f, 1.0f);
    std::vector<Box> boxes;

    // World: an orthographic camera of 720 world units high, so a unit is a pixel.
    Ref<Scenode> camObj = Scenode::Create("camera");
    camObj->transform()->SetPosition({W / 2.0f, H / 2.0f, -10});
    Camera* cam = camObj->AddComponent<Camera>().Get();
    cam->orthographic = true;
    cam->orthographicSize = H / 2.0f;
    Ref<Texture2D> checker = testing::CheckerTexture(64, 64, 8, {240, 200, 60, 255}, {60, 140, 220, 255});
    Ref<Material> worldMat = Material::Create("Unlit/Texture");
    worldMat->SetMainTexture(checker);
    std::vector<Ref<Scenode>> world;
    for (int i = 0; i < WORLD_QUADS; ++i) {
        Ref<Scenode> q = Scenode::Create("quad");
        const float x = rx(rng), y = ry(rng);
        q->transform()->SetPosition({x + 40, y + 40, 0});
        q->transform()->SetLocalScale({80, 80, 1});
        q->AddComponent<MeshRenderer>()->SetSharedMaterial(worldMat);
        boxes.push_back({static_cast<int>(x), H - static_cast<int>(y) - 80, static_cast<int>(x) + 80,
                         H - static_cast<int>(y), 0xFF3C8CDCu});
        world.push_back(q);
    }

    // UI: 2,000 images of 48 x 48.
    Ref<Scenode> canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    Ref<Sprite> sprite = Sprite::Create(checker, {0, 0, 64, 64});
    for (int i = 0; i < UI_QUADS; ++i) {
        const float x = std::round(rx(rng)), y = std::round(ry(rng));
        Ref<Scenode> n = testing::UIChild("img", canvas->transform(), x, y, 48, 48);
        Ref<Image> img = n->AddComponent<Image>();
        const int kind = i % 4;
        if (kind == 3)
            img->SetSprite(sprite);
        img->SetColor({rc(rng), rc(rng), rc(rng), kind == 2 ? 0.5f : 1.0f});
        boxes.push_back({static_cast<int>(x), H - static_cast<int>(y) - 48, static_cast<int>(x) + 48,
                         H - static_cast<int>(y), 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u)});
    }

    RenderFrame frame;
    std::vector<std::uint32_t> plain(static_cast<std::size_t>(W) * H);
    FrameRenderer& renderer = FrameRenderer::Get();
    auto drawFrame = [&] {
        Player::Frame(1.0f / 60);
        renderer.Render(frame, W, H);
    };
    auto plainFill = [&] {
        std::fill(plain.begin(), plain.end(), 0xFF332010u);
        for (const Box& b : boxes)
            for (int y = std::max(b.y0, 0); y < std::min(b.y1, H); ++y)
                std::fill(plain.data() + static_cast<std::size_t>(y) * W + std::max(b.x0, 0),
                          plain.data() + static_cast<std::size_t>(y) * W + std::min(b.x1, W), b.color);
        asm volatile("" : : "r"(plain.data()) : "memory");
    };
    drawFrame();  // warm: meshes built, textures converted
    std::vector<double> ours, base, oursCpu, baseCpu;
    for (int r = 0; r < REPS; ++r) {
        double c = 0;
        ours.push_back(TimeMs(10, drawFrame, &c));
        oursCpu.push_back(c);
        base.push_back(TimeMs(10, plainFill, &c));
        baseCpu.push_back(c);
    }
    {
        double b = TimeMs(5, [&] { renderer.Build(W, H); });
        double d = TimeMs(5, [&] { renderer.Draw(frame); });
        double p = TimeMs(5, [&] { Player::Frame(1.0f / 60); });
        std::printf("build %.3f ms, draw %.3f ms, engine frame %.3f ms\n", b, d, p);
    }
    std::printf("frame: %llu pixels shaded, %llu triangles\n",
                static_cast<unsigned long long>(renderer.stats.pixels),
                static_cast<unsigned long long>(renderer.stats.triangles));
    Report("frame, 2,000 UI + 100 world quads, 1280x720", ours, base, 3.0);
    Report("  the same, CPU time of all threads", oursCpu, baseCpu, 3.0);

    // PNG: ours (premultiplied frame converted, then libpng) against libpng given straight RGBA.
    const std::string dir = (std::filesystem::temp_directory_path() / "quvane_render_bench").string();
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> scratch, straight;
    frame.ToStraightRGBA(straight);
    std::string error;
    auto ourPng = [&] {
        if (!WriteFramePng(frame, dir + "/ours.png", error, &scratch))
            std::fprintf(stderr, "%s\n", error.c_str());
    };
    auto libPng = [&] {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = W;
        image.height = H;
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_write_to_file(&image, (dir + "/libpng.png").c_str(), 0, straight.data(), 0, nullptr))
            std::fprintf(stderr, "libpng: %s\n", image.message);
    };
    ours.clear(), base.clear();
    for (int r = 0; r < REPS; ++r) {
        ours.push_back(TimeMs(3, ourPng));
        base.push_back(TimeMs(3, libPng));
    }
    Report("PNG write of the frame, 1280x720", ours, base, 1.1);
    std::filesystem::remove_all(dir);
    Player::Reset();
    return 0;
}
