#pragma once
// The ground of the current map as a moving window of WebP tiles around a target object.
//
// Contents: WebPTile (one pooled tile), WebpBackLayer (the picture behind transparent tiles),
// WebPMapLoader (the component: configuration, Init/Load/UnLoad/GetTileRes, the per-frame window
// update).
//
// The map picture is cut into cellSize × cellSize tiles, each its own raw bundle of WebP bytes
// ("raw/tiles/{0}/{1}_{2}.bytes"). Only a (2·xSize + 1) × (2·ySize + 1) window of tiles exists;
// the pool, its scene objects, textures and decoder buffers are made once at `Init` and moved
// around as the target walks. A tile placed at a new position shows its piece of the small map
// (placeholder) at once, fetches its bundle, decodes it on the worker (map/webp_loader.h) and
// uploads the pixels once the job reports. Tile assets stay pinned (not collectable) for the
// visit of a map and are released by `UnLoad`, which also aborts every pending fetch.
//
// Geometry: the map lies on the world x–z plane, bottom-left corner at the origin; a tile is
// cellSize / meterScale wide (x) and twice that deep (z). Tile (col, row), row 0 at the top of
// the picture, is centred at ((col + 0.5) · width, 0, heightInMeter − (row + 0.5) · height).
// The tile's material (its renderer's, made its own) carries the texture on "_MainTex" with its
// texture scale and offset. Tile pixels are uploaded as decoded: top row first, as the texture
// stores them.
//
// Main thread only; the decoding runs on the worker thread, whose output a tile reads only after
// its job has reported.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/tile_window.h"
#include "map/webp_loader.h"
#include "resources/asset.h"
#include "resources/asset_priority.h"
#include "resources/asset_request.h"
#include "stage/behaviour.h"
#include "stage/render/camera.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/scenode.h"
#include "stage/shader.h"
#include "stage/texture.h"
#include "util/math.h"

namespace game {

class WebPMapLoader;

// Replaces "{0}", "{1}", "{2}" in `pattern` by the arguments.
std::string FormatPath(const std::string& pattern, std::int32_t a0, std::int32_t a1 = 0, std::int32_t a2 = 0);

class WebPTile {
public:
    WebPTile(WebPMapLoader* loader, float meshw, float meshh, stage::Transform* parent);
    WebPTile(const WebPTile&) = delete;
    WebPTile& operator=(const WebPTile&) = delete;
    ~WebPTile();

    bool valid = false;
    std::int32_t col = -10;
    std::int32_t row = -10;
    float width = 0;
    float height = 0;
    stage::Ref<stage::Scenode> node;
    stage::Ref<stage::Material> material;
    stage::Ref<AssetRequest> request;
    WebPMapLoader* loader = nullptr;
    std::shared_ptr<WebPLoader> webpLoader;
    stage::Ref<stage::Texture2D> texture;
    stage::Ref<Asset> asset;
    // The WebP bytes of `asset`, shared with the loader's asset list and the decoder job.
    WebPLoader::Data assetData;
    // The decode check runs (polled once a frame by the loader); `loaded` is its negation.
    bool checking = false;
    // Waiting in the loader's single-decode queue (entries of a tile ended meanwhile are stale).
    bool queued = false;
    bool loaded() const { return !checking; }

    void SetPosition(std::int32_t col, std::int32_t row);
    void SetTexture(const stage::Ref<stage::Texture2D>& tex, float offsetX, float offsetY, float scaleX,
                    float scaleY);
    void BeginLoad(const std::string& path);
    void OnLoad(AssetRequest& request);
    void OnLoad(const stage::Ref<Asset>& asset, WebPLoader::Data data);
    void LoadWebp();
    // One frame of the decode check: once the job has reported, uploads its picture (or, after a
    // failed decode, warns and keeps the placeholder) and ends the check.
    void OnLoadCheck();
    void EndLoad();
    void Dispose();
};

class WebpBackLayer {
public:
    WebpBackLayer(WebPMapLoader* loader, float meshw, float meshh, stage::Transform* parent);
    WebpBackLayer(const WebpBackLayer&) = delete;
    WebpBackLayer& operator=(const WebpBackLayer&) = delete;

    stage::Ref<stage::Scenode> node;
    stage::Ref<stage::Material> material;
    stage::Ref<AssetRequest> request;
    WebPMapLoader* loader = nullptr;
    stage::Ref<Asset> asset;
    std::optional<std::string> path;
    bool active = false;

    void SetPosition(stage::Vector3 pos);
    void BeginLoad(const std::optional<std::string>& path);
    void OnLoad(AssetRequest& request);
    void EndLoad();
    void Dispose();

private:
    void SetActive(bool on);
};

class WebPMapLoader : public stage::GameBehaviour {
    STAGE_COMPONENT(WebPMapLoader, stage::GameBehaviour)
public:
    WebPMapLoader();
    ~WebPMapLoader() override;

    // -- configuration (before Init)
    std::string tilePath = "raw/tiles/{0}/{1}_{2}.bytes";
    std::string smallMapPath = "map/smallMap/{0}.jpg";
    std::string backLayerPath = "map/backLayer/{0}_{1}.jpg";
    stage::Ref<stage::ObjectTemplate> cellSource;
    AssetPriority loaderPriority = AssetPriority::BelowNormal3;
    bool singleWebpLoad = false;
    bool multiLoad = false;
    bool hasAlpha = false;
    float backLayerChangeHeight = -1.0f;
    float backLayerWidth = 2048.0f;
    float backLayerHeight = 1024.0f;
    stage::Vector3 backLayerOffset{0, 0, 0};
    stage::Ref<stage::Shader> alphaShader;
    stage::Ref<stage::Shader> normalShader;

    // The main camera, captured at Init: the back layer is kept inside its view.
    stage::Ref<stage::Camera> cacheCamera;

    // -- state
    std::int32_t xSize = 0;
    std::int32_t ySize = 0;
    stage::Vector3 lastPosition{-1000, 0, -1000};
    stage::Ref<stage::Scenode> target;
    float meterScale = 1.0f;
    stage::Ref<Asset> smallMapAsset;
    stage::Ref<stage::Texture2D> smallMapTexture;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    stage::Ref<stage::Scenode> root;
    std::vector<std::unique_ptr<WebPTile>> tiles;
    std::int32_t id = 0;
    float xScale = 0;
    float yScale = 0;
    std::int32_t cellSize = 0;
    float mapHeight = -1.0f;
    float mapWidth = 0;
    float mapHeightInMeter = 0;
    float mapWidthInMeter = 0;
    WebPTile* loadingTile = nullptr;
    std::deque<WebPTile*> waitingList;
    std::unique_ptr<WebpBackLayer> backLayer;

    // A tile asset kept for the visit, with its bytes shared with decoder jobs.
    struct KeptAsset {
        stage::Ref<Asset> asset;
        WebPLoader::Data data;
    };
    std::map<std::string, KeptAsset> assetList;

    void Init(std::int32_t cellSize, std::int32_t xSize, std::int32_t ySize, stage::Ref<stage::Scenode> target,
              float meterScale);
    // Raises HostError when the small map is not loaded.
    void Load(std::int32_t id, float mapWidth, float mapHeight);
    void UnLoad();
    std::vector<std::string> GetTileRes(std::int32_t id, std::int32_t width, std::int32_t height, float mapWidth,
                                         float mapHeight) const;
    void RegisteAsset(bool check, WebPTile& tile, const stage::Ref<Asset>& asset);
    void EmptyCallback(AssetRequest&) {}

    // The window as it stands (after the last change).
    const TileWindow& window() const { return currentWindow; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class WebPTile;
    void WindowUpdate();
    void Dispose();
    stage::Vector3 TargetPosition() const;

    // Scratch of one window change, sized at Init.
    std::vector<WebPTile*> unused;
    std::vector<std::int32_t> loadedIndex;
    std::vector<std::optional<std::string>> nextLoadPathList;
    stage::Ref<AssetRequest> batchRequest;
    TileWindow currentWindow;
    bool disposed = false;
};

} // namespace game
