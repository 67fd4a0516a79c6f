/*
 * Shows a large map as a window of tiles that follows a target. Init builds a fixed pool of tiles,
 * Load sets up one map, and LateUpdate then uploads finished decodes and moves the window. A tile
 * first shows its piece of the small map, then its file is fetched, its bytes are kept in a list
 * shared by the tiles, and the worker decodes them into the tile's texture. Tiles hold a plain
 * pointer to their loader and report back to it, so the loader has to outlive them. World z
 * distances are doubled throughout: a tile is twice as tall as it is wide.
 */
#include "map/webp_map_loader.h"

#include <algorithm>
#include <cmath>

#include "resources/res_loader.h"
#include "stage/application.h"
#include "stage/render/camera.h"
#include "stage/render/renderer.h"
#include "stage/engine_log.h"
#include "stage/transform.h"
#include "util/host_error.h"

namespace game {

namespace {

// Living loader components; the worker runs while there is one.
int livingLoaders = 0;

// The largest map side accepted, in pixels (keeps tile counts far inside 32 bits).
constexpr float MAX_MAP_PIXELS = 16777216.0f;

const std::string MAIN_TEX = "_MainTex";

} // namespace

// Replaces {0}, {1} and {2} by the three numbers and copies everything else unchanged, including
// {3} or a brace that is not closed. For example "map/{0}/{1}_{2}" with 7, 3 and 12 gives
// "map/7/3_12".
std::string FormatPath(const std::string& pattern, std::int32_t a0, std::int32_t a1, std::int32_t a2)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '2') {
            const std::int32_t v = pattern[i + 1] == '0' ? a0 : pattern[i + 1] == '1' ? a1 : a2;
            out += std::to_string(v);
            // Together with the loop's own step this skips the three characters of the
            // placeholder.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// ------------------------------------------------------------------------------------ WebPTile

namespace {

// A copy of the cell template under `parent` (a plain quad when there is none), scaled to
// (meshw, meshh, 0).
stage::Ref<stage::Scenode> MakeCell(const stage::Ref<stage::ObjectTemplate>& source, const char* name,
                                    float meshw, float meshh, stage::Transform* parent)
{
    stage::Ref<stage::Scenode> node;
    if (source) {
        std::string error;
        node = source->Instantiate(parent, false, &error);
        if (!node)
            stage::EngineLog::LogWarning("map cell template: " + error);
    }
    // Reached without a template and also after a failed copy, which has been logged by then.
    if (!node)
        node = stage::Scenode::Create(name, parent);
    node->transform()->SetLocalScale({meshw, meshh, 0});
    return node;
}

// The material of the cell's renderer, made the cell's own (a mesh renderer with a material of
// `shaderName` is added when the template has none, so the cell still shows).
stage::Ref<stage::Material> CellMaterial(stage::Scenode& node, const std::string& shaderName)
{
    stage::Ref<stage::Renderer> renderer = node.GetComponentInChildren<stage::Renderer>(true);
    if (!renderer) {
        renderer = node.AddComponent<stage::MeshRenderer>();
        renderer->SetSharedMaterial(stage::Material::Create(shaderName.empty() ? "Unlit/Texture" : shaderName));
    }
    // Covers a template whose renderer exists but carries no material.
    if (!renderer->sharedMaterial())
        renderer->SetSharedMaterial(stage::Material::Create(shaderName.empty() ? "Unlit/Texture" : shaderName));
    stage::Ref<stage::Material> material = renderer->material();
    if (!shaderName.empty())
        material->shaderName = shaderName;
    return material;
}

} // namespace

WebPTile::WebPTile(WebPMapLoader* owner, float meshw, float meshh, stage::Transform* parent)
    : width(meshw), height(meshh), loader(owner)
{
    // The loader's cellSize, hasAlpha, shaders and cell template are read here, so they have to be
    // set before the tile is made.
    node = MakeCell(loader->cellSource, "tile", meshw, meshh, parent);
    const auto& shader = loader->hasAlpha ? loader->alphaShader : loader->normalShader;
    material = CellMaterial(*node, shader ? shader->shaderName : std::string());
    // Job buffer and texture are made for the same size and channel count (4 with alpha, 3
    // without), so decoded bytes can be uploaded without conversion.
    webpLoader = std::make_shared<WebPLoader>(loader->cellSize, loader->hasAlpha);
    texture = stage::MakeRef<stage::Texture2D>(loader->cellSize, loader->cellSize,
                                               loader->hasAlpha ? stage::TextureFormat::RGBA32
                                                                : stage::TextureFormat::RGB24);
    texture->wrapMode = stage::TextureWrapMode::Clamp;
}

WebPTile::~WebPTile()
{
    // Takes the job out of the queue, or silences it if it is being decoded; the worker's own
    // share keeps the buffer alive until then.
    if (webpLoader)
        webpLoader->EndLoad();
    // The request's callback captures this tile, so it must not run after the tile is gone.
    if (request)
        request->Abort();
}

// Places the node at the centre of its cell, with row 0 at the largest z. With width 4, height 8
// and a map 32 high, column 2 and row 1 give x = 2.5 * 4 = 10 and z = 32 - 1.5 * 8 = 20.
void WebPTile::SetPosition(std::int32_t c, std::int32_t r)
{
    col = c;
    row = r;
    if (node)
        node->transform()->SetLocalPosition(
            {(static_cast<float>(c) + 0.5f) * width, 0, loader->mapHeightInMeter - (static_cast<float>(r) + 0.5f) * height});
    // Makes WindowUpdate count the tile as occupied; EndLoad takes this back.
    valid = true;
}

void WebPTile::SetTexture(const stage::Ref<stage::Texture2D>& tex, float offsetX, float offsetY, float scaleX,
                          float scaleY)
{
    material->SetTexture(MAIN_TEX, tex);
    material->SetTextureScale(MAIN_TEX, {scaleX, scaleY});
    material->SetTextureOffset(MAIN_TEX, {offsetX, offsetY});
}

void WebPTile::BeginLoad(const std::string& path)
{
    // One fetch at a time: a tile that gets a new position has to go through EndLoad first.
    if (request)
        return;
    request = ResLoader::CreateAssetRequest(loader->loaderPriority, path);
    if (!request) {
        stage::EngineLog::LogWarning("tile load error:" + path);
        return;
    }
    // OnLoad clears the member, possibly while BeginAssetRequest is still running; this reference
    // keeps the request alive until that call returns.
    const stage::Ref<AssetRequest> started = request;
    // The callback may run inside this call (nothing left to load); an aborted request never
    // calls it, and a tile aborts its request before it is reused or destroyed.
    ResLoader::BeginAssetRequest(started, [this](AssetRequest& r) { OnLoad(r); });
}

void WebPTile::OnLoad(AssetRequest& done)
{
    // Cleared on failure as well, so a later BeginLoad is not turned away. After an error the tile
    // goes on showing its piece of the small map.
    request = nullptr;
    if (!done.error().empty()) {
        stage::EngineLog::LogWarning("tile load error:" + done.error());
        return;
    }
    if (!done.mainAsset) {
        stage::EngineLog::LogWarning("tile load error:" + std::string("no asset"));
        return;
    }
    loader->RegisteAsset(true, *this, done.mainAsset);
}

// Used when the loader already keeps the asset for this path: nothing is fetched, and the false
// below skips the lookup in the kept list. The bytes are still decoded again, because the pixels
// live in the tile that showed them.
void WebPTile::OnLoad(const stage::Ref<Asset>& a, WebPLoader::Data data)
{
    asset = a;
    assetData = std::move(data);
    loader->RegisteAsset(false, *this, a);
}

void WebPTile::LoadWebp()
{
    if (!assetData)
        return;
    webpLoader->BeginLoad(assetData);
    // Tells OnLoadCheck to poll the job from the next LateUpdate on.
    checking = true;
}

void WebPTile::OnLoadCheck()
{
    if (!checking || !webpLoader->isDone())
        return;
    // Cleared before the result is looked at, so a failed decode is logged once and not every
    // frame.
    checking = false;
    if (!webpLoader->succeeded()) {
        stage::EngineLog::LogWarning("tile decode error:" + (asset ? asset->path() : std::string()));
        return;
    }
    texture->LoadRawTextureData(webpLoader->bytes());
    texture->Apply(false);
    // The tile's own texture covers the whole cell, so the offset and scale that cut a piece out
    // of the small map are undone.
    SetTexture(texture, 0, 0, 1, 1);
}

// Detaches the tile from its fetch, its decode and its asset, and frees it for another position.
// Position and material stay, so the old picture remains visible until SetTexture replaces it.
// Clearing queued makes the waiting list drop the tile's entry.
void WebPTile::EndLoad()
{
    asset = nullptr;
    assetData.reset();
    if (request) {
        request->Abort();
        request = nullptr;
    }
    checking = false;
    queued = false;
    webpLoader->EndLoad();
    valid = false;
}

void WebPTile::Dispose()
{
    EndLoad();
    // The material lets go of the texture before the texture is destroyed below.
    if (material)
        material->SetTexture(MAIN_TEX, nullptr);
    if (node)
        stage::DestroyImmediate(node.Get());
    node = nullptr;
    if (texture)
        texture->DestroyNow();
    texture = nullptr;
}

// ------------------------------------------------------------------------------- WebpBackLayer

WebpBackLayer::WebpBackLayer(WebPMapLoader* owner, float meshw, float meshh, stage::Transform* parent)
    : loader(owner)
{
    node = MakeCell(loader->cellSource, "backLayer", meshw, meshh, parent);
    material = CellMaterial(*node, loader->normalShader ? loader->normalShader->shaderName : std::string());
    // Hidden until a picture has arrived; OnLoad switches it on.
    SetActive(false);
}

void WebpBackLayer::SetActive(bool on)
{
    active = on;
    if (node)
        node->SetActive(on);
}

void WebpBackLayer::SetPosition(stage::Vector3 pos)
{
    if (node)
        node->transform()->SetLocalPosition(pos);
}

// An empty optional means no picture and hides the layer. WindowUpdate calls this every frame, so
// an unchanged path has to return early. The path is also remembered when its load fails, so it is
// not requested again until a different one has been set.
void WebpBackLayer::BeginLoad(const std::optional<std::string>& p)
{
    if (p == path)
        return;
    path = p;
    EndLoad();
    if (path) {
        request = ResLoader::CreateAssetRequest(loader->loaderPriority, *path);
        if (!request) {
            stage::EngineLog::LogWarning("tile load error:" + *path);
            return;
        }
        // Held for the same reason as in WebPTile::BeginLoad: the callback may clear the member
        // during the call.
        const stage::Ref<AssetRequest> started = request;
        ResLoader::BeginAssetRequest(started, [this](AssetRequest& r) { OnLoad(r); });
    } else {
        SetActive(false);
    }
}

void WebpBackLayer::OnLoad(AssetRequest& done)
{
    request = nullptr;
    if (!done.error().empty()) {
        stage::EngineLog::LogWarning("tile load error:" + done.error());
        return;
    }
    asset = done.mainAsset;
    if (!asset)
        return;
    // Paired with the ResetCollect(true) in EndLoad, where the layer gives the asset up.
    asset->ResetCollect(false);
    if (!active)
        SetActive(true);
    material->SetTexture(MAIN_TEX, asset->texture());
}

void WebpBackLayer::EndLoad()
{
    if (asset) {
        asset->ResetCollect(true);
        asset = nullptr;
    }
    if (request) {
        request->Abort();
        request = nullptr;
    }
}

void WebpBackLayer::Dispose()
{
    EndLoad();
    if (material)
        material->SetTexture(MAIN_TEX, nullptr);
    if (node)
        stage::DestroyImmediate(node.Get());
    node = nullptr;
}

// ------------------------------------------------------------------------------- WebPMapLoader

WebPMapLoader::WebPMapLoader()
{
    // Init does nothing when the worker already runs, so every loader can call it; the count
    // decides which Dispose stops it.
    ++livingLoaders;
    WebpLoaderThread::Init();
}

WebPMapLoader::~WebPMapLoader()
{
    Dispose();
}

void WebPMapLoader::OnDestroy()
{
    Dispose();
}

void WebPMapLoader::Dispose()
{
    // Both OnDestroy and the destructor come here, and the count must drop once per loader.
    if (disposed)
        return;
    disposed = true;
    // The worker stops with the last loader (it is shared by every loader).
    if (--livingLoaders == 0)
        WebpLoaderThread::Destroy();
    // Releases assets and aborts fetches while tiles and back layer still exist. They are disposed
    // next, and the root they were created under goes last.
    UnLoad();
    for (auto& tile : tiles)
        tile->Dispose();
    tiles.clear();
    if (backLayer)
        backLayer->Dispose();
    backLayer.reset();
    if (root)
        stage::DestroyImmediate(root.Get());
    root = nullptr;
}

void WebPMapLoader::Init(std::int32_t size, std::int32_t _xSize, std::int32_t _ySize, stage::Ref<stage::Scenode> t,
                         float scale)
{
    // The pool is sized once; a second call would leave tiles of the old size behind.
    if (!tiles.empty() || root)
        throw HostError("WebPMapLoader.Init: called twice");
    // Written as !(scale > 0) so that NaN is rejected too. The limits bound the pool at 129 x 129
    // tiles.
    if (size <= 0 || _xSize < 0 || _ySize < 0 || !(scale > 0) || size > 4096 || _xSize > 64 || _ySize > 64)
        throw HostError("WebPMapLoader.Init: bad arguments (cellSize " + std::to_string(size) + ", window " +
                        std::to_string(_xSize) + " x " + std::to_string(_ySize) + ", meterScale " +
                        std::to_string(scale) + ")");
    cacheCamera = stage::Ref<stage::Camera>(stage::Camera::main());
    root = stage::Scenode::Create("mapFloor");
    // Has to be set before the tiles are made, since their constructor sizes buffer and texture
    // from it.
    cellSize = size;
    xSize = _xSize;
    ySize = _ySize;
    target = std::move(t);
    meterScale = scale;
    const float w = static_cast<float>(cellSize) / meterScale;
    // One tile for each position in the window: xSize 3 and ySize 2 give 7 x 5 = 35.
    const std::size_t count = static_cast<std::size_t>(2 * ySize + 1) * static_cast<std::size_t>(2 * xSize + 1);
    tiles.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tiles.push_back(std::make_unique<WebPTile>(this, w, w * 2, root->transform()));
    unused.reserve(count);
    loadedIndex.reserve(count);
    nextLoadPathList.reserve(count);
    // hasAlpha is read once here, so changing it after Init does not add or remove the back layer.
    if (hasAlpha)
        backLayer = std::make_unique<WebpBackLayer>(this, backLayerWidth / meterScale,
                                                    backLayerHeight / meterScale * 2, root->transform());
}

void WebPMapLoader::Load(std::int32_t mapId, float width, float height)
{
    if (tiles.empty())
        throw HostError("WebPMapLoader.Load: Init was not called");
    if (!(width > 0) || !(height > 0) || width > MAX_MAP_PIXELS || height > MAX_MAP_PIXELS)
        throw HostError("WebPMapLoader.Load: bad map size " + std::to_string(width) + " x " + std::to_string(height));
    const std::string smallPath = FormatPath(smallMapPath, mapId);
    stage::Ref<Asset> small = ResLoader::LoadAsset(smallPath);
    stage::Ref<stage::Texture2D> smallTexture = small ? small->texture() : nullptr;
    if (!smallTexture)
        throw HostError("WebPMapLoader.Load: the small map " + smallPath + " is not loaded");
    // Reloading a map with the same small map asset must not release the asset that is about to be
    // used again.
    if (smallMapAsset && smallMapAsset != small)
        smallMapAsset->ResetCollect(true);
    id = mapId;
    mapHeight = height;
    mapHeightInMeter = height / meterScale * 2;
    mapWidth = width;
    mapWidthInMeter = width / meterScale;
    smallMapAsset = small;
    smallMapAsset->ResetCollect(false);
    smallMapTexture = smallTexture;
    // Rounded up so that a partly filled last column counts: width 1000 with cells of 256 gives 4
    // columns. xScale is then 0.256, the share of the small map that one cell spans.
    cols = static_cast<std::int32_t>(std::ceil(width / static_cast<float>(cellSize)));
    rows = static_cast<std::int32_t>(std::ceil(height / static_cast<float>(cellSize)));
    xScale = static_cast<float>(cellSize) / width;
    yScale = static_cast<float>(cellSize) / height;
    // Far outside the map, whose coordinates start at 0, so that the WindowUpdate below normally
    // sees a large move and builds the window anew.
    lastPosition = {-1000, 0, -1000};
    // Tiles of the previous map may have the same column and row as wanted ones; made invalid,
    // they are not taken for loaded.
    for (auto& tile : tiles)
        tile->EndLoad();
    WindowUpdate();
}

void WebPMapLoader::UnLoad()
{
    // A negative height marks that no map is loaded and makes WindowUpdate return at once. Pool
    // and root stay for the next Load.
    mapHeight = -1;
    smallMapTexture = nullptr;
    if (smallMapAsset)
        smallMapAsset->ResetCollect(true);
    smallMapAsset = nullptr;
    // The kept assets are given up here before the list forgets them; tiles do not do this
    // themselves.
    for (auto& [key, kept] : assetList)
        if (kept.asset)
            kept.asset->ResetCollect(true);
    assetList.clear();
    loadingTile = nullptr;
    waitingList.clear();
    // Pending fetches of the old map are aborted, so they neither pin their assets nor land on
    // tiles of the next map. The tiles keep showing what they show until the next Load.
    for (auto& tile : tiles)
        if (tile->request || tile->checking)
            tile->EndLoad();
    if (batchRequest) {
        batchRequest->Abort();
        batchRequest = nullptr;
    }
    if (backLayer)
        backLayer->BeginLoad(std::nullopt);
}

stage::Vector3 WebPMapLoader::TargetPosition() const
{
    // Without a target the answer equals the last position, so WindowUpdate sees no movement and
    // keeps the window.
    if (!target || target->IsDestroyed())
        return lastPosition;
    return target->transform()->position();
}

// Lists the small map followed by the tile paths of a window around the target, column by column,
// without loading anything. The window is width and height cells to each side and need not match
// the pool's.
std::vector<std::string> WebPMapLoader::GetTileRes(std::int32_t mapId, std::int32_t width, std::int32_t height,
                                                   float mapW, float mapH) const
{
    if (cellSize <= 0)
        throw HostError("WebPMapLoader.GetTileRes: Init was not called");
    if (width < 0 || height < 0 || width > 64 || height > 64 || !(mapW > 0) || !(mapH > 0) ||
        mapW > MAX_MAP_PIXELS || mapH > MAX_MAP_PIXELS)
        throw HostError("WebPMapLoader.GetTileRes: bad arguments");
    const auto c = static_cast<std::int32_t>(std::ceil(mapW / static_cast<float>(cellSize)));
    const auto r = static_cast<std::int32_t>(std::ceil(mapH / static_cast<float>(cellSize)));
    const float f = static_cast<float>(cellSize) / meterScale;
    const stage::Vector3 p = TargetPosition();
    // Same tile size, doubled map height and rounded-up counts as Load and WindowUpdate use; a
    // change on one side has to be made on the other, or the listed paths no longer match the
    // tiles shown.
    const TileWindow w = ComputeTileWindow(p.x, p.z, f, mapH / meterScale * 2, c, r, width, height);
    std::vector<std::string> out;
    out.push_back(FormatPath(smallMapPath, mapId));
    for (std::int32_t i = w.sx - width; i <= w.sx + width; ++i)
        for (std::int32_t j = w.sy - height; j <= w.sy + height; ++j) {
            const std::int32_t col = w.g + i;
            const std::int32_t row = w.h + j;
            if (col >= 0 && col < c && row >= 0 && row < r)
                out.push_back(FormatPath(tilePath, mapId, col, row));
        }
    return out;
}

// Ties an asset to a tile and starts its decode. With check set the asset comes from a fetch: the
// first one for a path is kept with a shared copy of its bytes, and a later fetch of the same path
// is given that first entry. Without it the tile already holds a kept entry.
void WebPMapLoader::RegisteAsset(bool check, WebPTile& tile, const stage::Ref<Asset>& a)
{
    if (!a)
        return;
    if (check) {
        auto it = assetList.find(a->path());
        if (it == assetList.end()) {
            a->ResetCollect(false);
            it = assetList.emplace(a->path(), KeptAsset{a, std::make_shared<const std::vector<std::uint8_t>>(a->bytes)})
                     .first;
        }
        tile.asset = it->second.asset;
        tile.assetData = it->second.data;
    }
    // In this mode one tile has the turn and the rest wait. The queued flag keeps a waiting tile
    // from being added twice; WindowUpdate passes the turn on.
    if (singleWebpLoad) {
        if (loadingTile) {
            if (!tile.queued) {
                tile.queued = true;
                waitingList.push_back(&tile);
            }
            return;
        }
        loadingTile = &tile;
    }
    tile.LoadWebp();
}

void WebPMapLoader::LateUpdate()
{
    // Finished decodes are uploaded before WindowUpdate can give their tiles to other positions or
    // ask whether the current one has loaded.
    for (auto& tile : tiles)
        tile->OnLoadCheck();
    WindowUpdate();
}

// Moves the back layer every frame, rebuilds the tile window once the target has moved far enough,
// and finally passes on the decoding turn. The last step sits outside the movement test, so
// waiting tiles proceed while the target stands still.
void WebPMapLoader::WindowUpdate()
{
    if (mapHeight < 0 || tiles.empty())
        return;
    const stage::Vector3 p = TargetPosition();

    if (backLayer) {
        const float c = backLayerChangeHeight;
        if (c < 0) {
            backLayer->BeginLoad(std::nullopt);
        } else {
            // A change height of 0 always picks picture 1. With 50, a target at z 60 gets picture
            // 1 and one at z 40, or exactly 50, gets picture 2.
            const std::string picture = FormatPath(backLayerPath, id, c > 0 && !(p.z > c) ? 2 : 1);
            const stage::Vector3 q{p.x + backLayerOffset.x, p.y + backLayerOffset.y, p.z + backLayerOffset.z};
            // The view from the main camera captured at Init (the screen at orthographic size 5
            // without one).
            const bool camera = cacheCamera && !cacheCamera->IsDestroyed();
            const std::int32_t W = camera ? cacheCamera->pixelWidth() : stage::Screen::width();
            const std::int32_t H = camera ? cacheCamera->pixelHeight() : stage::Screen::height();
            const float O = camera ? cacheCamera->orthographicSize : 5.0f;
            const float k = PixelsPerUnit(H, O);
            const float halfW = static_cast<float>(W / 2) / k;
            // The whole height is used where x takes half the width, because z distances count
            // double.
            const float fullH = static_cast<float>(H) / k;
            backLayer->SetPosition({ClampBackLayer(q.x, halfW, mapWidthInMeter), q.y,
                                    ClampBackLayer(q.z, fullH, mapHeightInMeter)});
            backLayer->BeginLoad(picture);
        }
    }

    const stage::Vector3 d{lastPosition.x - p.x, 0, lastPosition.z - p.z};
    const float f = static_cast<float>(cellSize) / meterScale;
    // Half a tile in either direction, as a tile is f wide and 2f tall: with f = 4 the limits are
    // 2 in x and 4 in z.
    if (std::fabs(d.x) > f * 0.5f || std::fabs(d.z) > f) {
        const TileWindow w = ComputeTileWindow(p.x, p.z, f, mapHeightInMeter, cols, rows, xSize, ySize);
        currentWindow = w;
        // Moved only on a rebuild, so small steps add up until they pass the limit.
        lastPosition = p;
        unused.clear();
        loadedIndex.clear();
        for (auto& tile : tiles) {
            if (tile->valid && w.Contains(tile->col, tile->row)) {
                // A unique key per cell because the column is below cols: with 4 columns, column 3
                // and row 2 give 11.
                loadedIndex.push_back(tile->col + tile->row * cols);
            } else {
                // Ended before it is handed out again, so a late fetch or decode for the old
                // position cannot land on the new one.
                tile->EndLoad();
                unused.push_back(tile.get());
            }
        }
        std::size_t next = 0;
        for (std::int32_t i = w.sx - xSize; i <= w.sx + xSize; ++i)
            for (std::int32_t j = w.sy - ySize; j <= w.sy + ySize; ++j) {
                const std::int32_t col = w.g + i;
                const std::int32_t row = w.h + j;
                // Positions beyond the map's edge take no tile, which is why some of the pool can
                // be left over below.
                if (col < 0 || col >= cols || row < 0 || row >= rows)
                    continue;
                if (std::find(loadedIndex.begin(), loadedIndex.end(), col + row * cols) != loadedIndex.end())
                    continue;
                if (next >= unused.size())
                    continue; // cannot happen: the window has as many positions as the pool
                WebPTile& tile = *unused[next++];
                const std::string path = FormatPath(tilePath, id, col, row);
                // This marks the tile valid before its picture has arrived. A failed fetch is
                // therefore not retried while the cell stays in the window.
                tile.SetPosition(col, row);
                // Rows count from the top but the texture offset from the bottom: with height 1024
                // and cells of 256, row 0 gets (1024 - 256) / 1024 = 0.75 and scale 0.25, the top
                // quarter.
                tile.SetTexture(smallMapTexture, static_cast<float>(col) * xScale,
                                (mapHeight - static_cast<float>((row + 1) * cellSize)) / mapHeight, xScale, yScale);
                // The list is keyed by the asset's own path, so the lookup goes through
                // GetNewPathExt and not the formatted path.
                auto kept = assetList.find(ResLoader::GetNewPathExt(path));
                if (kept != assetList.end()) {
                    tile.OnLoad(kept->second.asset, kept->second.data);
                } else {
                    // The batch built after the loop comes on top of the tile's own request, which
                    // is the one that delivers the picture to the tile.
                    if (multiLoad)
                        nextLoadPathList.emplace_back(path);
                    tile.BeginLoad(path);
                }
            }
        for (std::size_t k = next; k < unused.size(); ++k) {
            // Moves a spare tile off the map. The order matters: SetPosition sets valid, and the
            // EndLoad after it clears the flag again.
            unused[k]->SetPosition(-10, -10);
            unused[k]->EndLoad();
        }
        unused.clear();
        if (multiLoad && !nextLoadPathList.empty()) {
            // Only the latest batch is kept (to abort it on UnLoad); earlier ones run to their end.
            batchRequest = ResLoader::CreateAssetsRequest(loaderPriority, nextLoadPathList);
            if (batchRequest)
                ResLoader::BeginAssetRequest(batchRequest, [this](AssetRequest& r) { EmptyCallback(r); });
            nextLoadPathList.clear();
        }
        loadedIndex.clear();
    }

    if (singleWebpLoad && loadingTile && loadingTile->loaded()) {
        loadingTile = nullptr;
        while (!waitingList.empty()) {
            WebPTile* t = waitingList.front();
            waitingList.pop_front();
            // EndLoad clears both. A tile ended and queued again can be in the list twice; the
            // first entry clears queued, so the second is skipped here.
            if (!t->queued || !t->asset)
                continue; // ended while it waited
            t->queued = false;
            loadingTile = t;
            t->LoadWebp();
            break;
        }
    }
}

} // namespace game
