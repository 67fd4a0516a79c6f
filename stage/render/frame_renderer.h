#pragma once
// The frame renderer: builds one flat list of draw items from the cameras, their renderers and
// the canvases, then rasterises it in one pass. The list (and its vertex and index arenas) is
// kept between frames so a steady scene allocates nothing; the same list answers UI raycasts,
// walked in reverse drawing order.
//
// Order: cameras that draw into render textures, then screen cameras, each by depth; for each
// camera its clear, its world renderers (sorting layer, sorting order, then farther first),
// the canvases in that camera's space, and its post-processing pass; after every camera the
// overlay canvases (by sorting order) and the immediate labels of the frame.
//
// Main thread only (the bands of a frame are drawn on the renderer's own worker threads, which
// read the list and write only their rows of the frame while `Draw` waits for them).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stage/component.h"
#include "stage/render/camera.h"
#include "stage/render/raster.h"
#include "stage/texture.h"

namespace stage {

class Component;
class Material;

struct DrawItem {
    enum class Kind { Clear, Geometry, PostProcess };
    Kind kind = Kind::Geometry;
    RenderFrame* target = nullptr;  // nullptr: the frame being drawn
    Camera* camera = nullptr;       // the camera drawing it; nullptr for overlay canvases
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // Geometry: the frame rows its vertices span, widened by a row each way (every row when a
    // vertex is not finite), so a band skips the items that cannot touch it without setting up
    // their triangles.
    int rowMin = 0, rowMax = 0;
    RasterState state;
    Ref<Texture> textureHold;  // keeps the sampled texture alive until the list is rebuilt
    Color clearColor;          // Clear
    ClipRect area;             // Clear / PostProcess: the camera's pixel rectangle
    Ref<Material> postMaterial;

    // UI hit testing: the graphic drawn (raycast targets only), the camera of its canvas and
    // the screen-space clip (masks) in screen pixels, y up. Held, so a list older than the scene
    // (raycasts between frames) still points at objects, which are then destroyed and skipped.
    Ref<Component> raycastGraphic;
    Ref<Camera> eventCamera;
    Rect screenClip;
    bool clipped = false;
    int depth = 0;
};

// A UI raycast target of the list: its screen bounds (pixels, y up; infinite when a corner lies
// behind its camera) and its item, in drawing order. Kept apart from the items so that a
// raycast rejects most targets by reading this compact array alone.
// `exact`: the bounds are the graphic's hit shape (an axis-aligned rectangle of an overlay
// canvas) lying in the plane z = `z`, so no further test is needed.
// `shape`: for the other targets, a key of what the graphic's own test reads (its placement and
// rectangle), so that two lists can be compared without that test.
struct RaycastTarget {
    float x0, y0, x1, y1;
    std::uint32_t item;
    bool exact;
    float z;
    std::uint64_t shape = 0;
};

struct DrawList {
    std::vector<RasterVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawItem> items;
    std::vector<RaycastTarget> raycastTargets;
    int width = 0, height = 0;  // the frame the list was built for
    int frameCount = -1;        // Time::frameCount when built
    bool hitsOnly = false;      // built for raycasts: the canvases only, nothing to draw
    std::uint64_t generation = 0; // Player::generation when built

    void Clear()
    {
        vertices.clear();
        indices.clear();
        items.clear();
        raycastTargets.clear();
    }
};

// What a material asks of the rasteriser (see Shader for the built-in programs).
struct ResolvedMaterial {
    Ref<Texture> texture;
    Color tint{1, 1, 1, 1};
    bool useVertexColor = true;
    Vector2 uvScale{1, 1}, uvOffset{0, 0};
};
// `fallback` is used when the material has no "_MainTex" (sprites, images, raw images, text).
// A texture the material names but does not hold draws as the placeholder (logged once).
ResolvedMaterial ResolveMaterial(const Material* material, const Ref<Texture>& fallback);
// A small magenta and black checker, drawn where a texture is missing.
Ref<Texture2D> MissingTexture();
// The 1 x 1 white texture drawn when a graphic has none.
Ref<Texture2D> WhiteTexture();

// Threads kept for the bands of the frames (started on first use, stopped with the renderer):
// starting threads for every frame costs more than waking these.
class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers();
    // Offers a round of work to n - 1 workers and calls job(0) on the calling thread; returns
    // when job(0) and every job(i) that a worker began have returned. A worker that wakes after
    // job(0) returned does not join the round: the job shares its work among whoever runs it
    // (the bands of a frame, taken one by one), so the caller never waits for a thread that a
    // busy machine has not scheduled yet. Called from one thread at a time (the main thread).
    void Run(int n, const std::function<void(int)>& job);

private:
    void Loop(int index);

    std::mutex lock;  // guards everything below
    std::condition_variable wake;  // workers wait here for a round (or the stop)
    std::condition_variable done;  // Run waits here for the round's running workers
    std::vector<std::thread> threads;  // worker k runs index k + 1
    const std::function<void(int)>* job = nullptr;
    int count = 0;                 // the round's n
    bool open = false;             // workers may still join the round
    int running = 0;               // worker calls of the round begun and not yet returned
    std::uint64_t round = 0;
    bool stopping = false;
};

class FrameRenderer {
public:
    static FrameRenderer& Get();

    // Adds the canvases of one pass: `camera` none for the overlay pass, else the canvases in
    // that camera's space. The UI registers it when its first canvas appears.
    using CanvasSource = void (*)(FrameRenderer& renderer, Camera* camera, int width, int height);
    static void SetCanvasSource(CanvasSource source);
    // Adds what is drawn over everything (immediate labels, debug outlines); sources run in
    // the order they were added, after the overlay canvases. Adding one twice adds it once.
    using OverlaySource = void (*)(FrameRenderer& renderer, int width, int height);
    static void AddOverlaySource(OverlaySource source);
    // Called after `Render` drew a frame (the one-frame queues are emptied there), in the order
    // added; adding one twice adds it once.
    using FrameEndHook = void (*)();
    static void AddFrameEndHook(FrameEndHook hook);

    // Builds the list for a screen of width x height pixels.
    void Build(int width, int height);
    // Rasterises the list into `frame` (resized to the list's size).
    void Draw(RenderFrame& frame);
    // Build, then Draw, then empties the one-frame queues (immediate meshes and labels).
    void Render(RenderFrame& frame, int width, int height);
    // The list as of the last Build; when it is older than the current frame or screen, a list
    // of the canvases alone is built (what raycasts need).
    const DrawList& CurrentList();
    const DrawList& list() const { return drawList; }
    // A token of the UI raycast targets as drawn: it stays the same while every list built
    // holds the same targets (bounds, shapes, graphics, cameras, masks, drawing order), and
    // changes when one differs. It is 0 (unknown) unless the list was last built for drawing
    // (`Build`) in the current or the previous frame, for the current screen and generation:
    // a pointer that did not move may keep its last hits while the token stays the same.
    std::uint64_t HitsToken() const;

    // -- used by the sources while building
    // Appends a geometry item; vertices are in frame pixels (y down). Returns the item.
    DrawItem& AddGeometry(const RasterVertex* vertices, int vertexCount, const int* indices,
                          int indexCount, const ResolvedMaterial& material, const ClipRect& clip);
    // Projects world-space triangles through a camera into frame pixels (clipping at the near
    // plane) and appends them; returns false when nothing was visible.
    bool AddWorldGeometry(Camera& camera, const Matrix4x4& localToWorld, const Vector3* positions,
                          const Vector2* uvs, const Color* colors, int vertexCount,
                          const int* indices, int indexCount, const ResolvedMaterial& material,
                          const ClipRect& clip, DrawItem** added = nullptr);
    // Records `item` (the last one added) as a UI raycast target with these screen bounds.
    void AddRaycastTarget(const DrawItem& item, const Rect& screenBounds, bool exact = false, float z = 0,
                          std::uint64_t shape = 0);
    // Clip rectangle of a camera's pixel rectangle in frame pixels.
    ClipRect CameraClip(const Camera& camera) const;
    RenderFrame* currentTarget() const { return target; }

    RasterStats stats;  // of the last Draw (triangles: the most any band set up)
    // Frames of at least this many pixels are drawn in bands on up to this many threads.
    static constexpr int MAX_DRAW_THREADS = 4;
    static constexpr std::int64_t BAND_MIN_PIXELS = 256 * 256;
    static constexpr int BANDS_PER_THREAD = 2;

private:
    FrameRenderer() = default;
    void AddCamera(Camera& camera);
    void BuildList(int width, int height, bool hitsOnly);
    // Draws every item clipped to the rows of `band` (called on the band's thread; reads the
    // list, writes only the band's pixels and `bandStats`).
    void DrawBand(RenderFrame& frame, const ClipRect& band, RasterStats& bandStats);

    // What the raycast targets of a list are compared by (see HitsToken).
    struct HitKey {
        RaycastTarget target;
        std::size_t graphic = 0, camera = 0;  // instance ids (0: none)
        bool clipped = false;
        Rect screenClip;
        int depth = 0;
        bool operator==(const HitKey& o) const;
    };
    // Compares the new list's targets with the last list's; a difference moves the version.
    void UpdateHitsVersion();

    DrawList drawList;
    std::vector<HitKey> hitKeys, hitKeysScratch;
    int hitKeysWidth = -1, hitKeysHeight = -1;
    std::uint64_t hitsVersion = 1;
    RenderFrame* target = nullptr;  // the render texture of the camera being added
    int targetHeight = 0;           // height of the target being built for
    // Scratch space reused between frames.
    std::vector<Vector4> clipScratch;
    std::vector<RasterVertex> rasterScratch;
    std::vector<int> indexScratch;
    RenderFrame postScratch;
    BandWorkers workers;
};

} // namespace stage
