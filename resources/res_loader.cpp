// The resource manager: state, path rules, look-ups, request creation and begin, URL fetches and
// the release procedures. Scheduling is in request_scheduler.cpp, the table update and the
// cleaning pass in config_update.cpp.
#include "resources/res_loader.h"

#include <algorithm>
#include <unordered_set>

#include "resources/asset_caching.h"
#include "resources/asset_writer.h"
#include "resources/fetch_limits.h"
#include "resources/res_log.h"
#include "resources/www_caching.h"
#include "stage/engine_log.h"
#include "stage/texture.h"
#include "stage/web_request.h"
#include "util/host_error.h"

namespace game {

namespace {

// Keys being expanded by the current request creation; a key met again while it is being
// expanded closes a dependency cycle.
std::unordered_set<std::string>& ExpandingKeys()
{
    static std::unordered_set<std::string> keys;
    return keys;
}

struct ExpandingGuard {
    explicit ExpandingGuard(const std::string& key) : key(key) { ExpandingKeys().insert(key); }
    ~ExpandingGuard() { ExpandingKeys().erase(key); }
    const std::string& key;
};

bool IsExpanding(const std::string& key) { return ExpandingKeys().count(key) != 0; }

void CheckPriority(AssetPriority priority)
{
    if (!IsValidPriority(static_cast<std::int32_t>(priority)))
        throw HostError("invalid asset priority " + std::to_string(static_cast<std::int32_t>(priority)) +
                        " (0 … 11 expected)");
}

std::string PathList(const std::vector<std::optional<std::string>>& paths)
{
    std::string text;
    for (const auto& p : paths) {
        if (p)
            text += *p;
        text += ' ';
    }
    return text;
}

} // namespace

// ---- state ----

void ResLoader::DisposeAllRequests()
{
    // Copies first: disposing calls nobody, but keeps the containers out of reach meanwhile.
    for (auto& queue : loadQueueList) {
        auto waiting = std::move(queue);
        queue.clear();
        for (auto& r : waiting)
            r->Dispose();
    }
    for (auto& slot : loadingRequestList) {
        if (auto r = std::move(slot)) {
            slot = nullptr;
            r->Dispose();
        }
    }
    {
        auto waiting = std::move(downloadQueue);
        downloadQueue.clear();
        for (auto& r : waiting)
            r->Dispose();
    }
    if (auto r = std::move(downloadingRequest)) {
        downloadingRequest = nullptr;
        r->Dispose();
    }
    for (auto& queue : downloadList) {
        auto waiting = std::move(queue);
        queue.clear();
        for (auto& r : waiting)
            r->Dispose();
    }
    for (auto& slot : downloadRequestList) {
        if (auto r = std::move(slot)) {
            slot = nullptr;
            r->Dispose();
        }
    }
}

void ResLoader::ResetState()
{
    if (handle)
        handle->StopAllRoutines();
    DisposeAllRequests();
    // Unloading breaks the links between assets, which hold each other.
    auto kept = std::move(assets);
    assets.clear();
    for (auto& [key, asset] : kept)
        asset->Unload();
    kept.clear();
    for (auto& [url, asset] : urlAssets)
        asset->Unload(-1e300);
    urlAssets.clear();
    for (auto& asset : urlAssetsNoCache)
        asset->Unload(-1e300);
    urlAssetsNoCache.clear();
    assetbundlePathDictionary = nullptr;
    assetbundlePathDictionaryBackup = nullptr;
    assetbundleVersion = 0;
    isRemote = false;
    clearAllAssetsOnLoad = false;
    _isCleaning = false;
}

int ResLoader::PendingRequestCount()
{
    int n = static_cast<int>(downloadQueue.size()) + (downloadingRequest ? 1 : 0);
    for (int p = 0; p < PRIORITY_COUNT; ++p) {
        n += static_cast<int>(loadQueueList[p].size()) + (loadingRequestList[p] ? 1 : 0);
        n += static_cast<int>(downloadList[p].size()) + (downloadRequestList[p] ? 1 : 0);
    }
    return n;
}

bool ResLoader::Run(stage::Routine routine)
{
    if (!handle || IsNone(handle)) {
        res_log::Error("ResLoader: no resource manager component to run a routine on");
        return false;
    }
    handle->StartRoutine(std::move(routine));
    return true;
}

stage::Ref<stage::WebRequest> ResLoader::Fetch(const std::string& url)
{
    return stage::WebRequest::Get(url, stage::WebRequestOptions{});
}

stage::Ref<stage::WebRequest> ResLoader::FetchCapped(const std::string& url, std::int64_t maxBytes)
{
    return stage::WebRequest::Get(url, FetchLimits::current.Capped(maxBytes));
}

stage::Ref<stage::WebRequest> ResLoader::FetchPost(const std::string& url, const std::string& body)
{
    return stage::WebRequest::Post(url, body, "application/x-www-form-urlencoded", stage::WebRequestOptions{});
}

// ---- component life ----

void ResLoader::Awake()
{
    AssetWriterThread::Init();
    handle = this;
    assets.reserve(2048);
    urlAssets.reserve(16);
    urlAssetsNoCache.reserve(16);
    ClearAll(clearAllAssetsOnLoad, clearAllAssetsOnLoad);
}

void ResLoader::OnDestroy()
{
    if (handle == this) {
        handle = nullptr;
        AssetWriterThread::Destroy();
    }
}

// ---- paths and look-ups ----

std::string ResLoader::GetNewPathExt(const std::string& path)
{
    std::string key = path.substr(0, path.find('.'));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    key += ".ab";
    return key;
}

std::optional<std::string> ResLoader::GetNewPathExt(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    return GetNewPathExt(*path);
}

std::shared_ptr<ResInfo> ResLoader::FindRow(const std::string& key)
{
    if (!assetbundlePathDictionary)
        return nullptr;
    return assetbundlePathDictionary->FindRow(key);
}

bool ResLoader::Exist(const std::string& path)
{
    return assetbundlePathDictionary && assetbundlePathDictionary->Contains(GetNewPathExt(path));
}

bool ResLoader::IsDownloaded(const std::string& path)
{
    auto row = FindRow(GetNewPathExt(path));
    return row && row->localCached();
}

std::optional<std::vector<std::string>> ResLoader::GetAllAssetBundleNameList()
{
    if (!assetbundlePathDictionary)
        return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(assetbundlePathDictionary->Count());
    for (const auto& row : *assetbundlePathDictionary)
        keys.push_back(row->url);
    return keys;
}

std::optional<std::vector<std::string>>
ResLoader::GetAssetBundleNameList(const std::optional<std::vector<std::string>>& prefixes)
{
    if (!prefixes || !assetbundlePathDictionary)
        return std::nullopt;
    std::vector<std::vector<std::string>> groups(prefixes->size());
    for (const auto& row : *assetbundlePathDictionary) {
        for (std::size_t i = 0; i < prefixes->size(); ++i) {
            if (row->url.starts_with((*prefixes)[i])) {
                groups[i].push_back(row->url);
                break;
            }
        }
    }
    std::vector<std::string> keys;
    for (auto& g : groups)
        keys.insert(keys.end(), g.begin(), g.end());
    return keys;
}

std::vector<std::string> ResLoader::ValidStringList(const std::vector<std::string>& paths)
{
    std::vector<std::string> valid;
    for (const auto& p : paths)
        if (Exist(p))
            valid.push_back(p);
    return valid;
}

void ResLoader::PrintAllAssets()
{
    for (const auto& [key, asset] : assets)
        stage::EngineLog::Log(key + " " + asset->ToString());
}

stage::Ref<Asset> ResLoader::LoadAsset(const std::optional<std::string>& path)
{
    if (!path)
        return {};
    auto it = assets.find(GetNewPathExt(*path));
    if (it == assets.end())
        return {};
    it->second->ResetCollect(it->second->autoCollect);
    return it->second;
}

// ---- request creation ----

stage::Ref<AssetRequest> ResLoader::CreateAssetsRequest(AssetPriority priority,
                                                        const std::vector<std::optional<std::string>>& paths)
{
    return CreateAssetRequestInternal(priority, true, paths);
}

stage::Ref<AssetRequest> ResLoader::CreateAssetRequest(AssetPriority priority, const std::optional<std::string>& path)
{
    return CreateAssetRequestInternal(priority, false, {path});
}

stage::Ref<AssetRequest> ResLoader::CreateAssetRequestInternal(AssetPriority priority, bool multiLoad,
                                                               const std::vector<std::optional<std::string>>& paths)
{
    CheckPriority(priority);
    auto request = stage::MakeRef<AssetRequest>(priority, multiLoad);
    for (const auto& path : paths) {
        if (!path || path->empty()) {
            request->noAssetError = "Load资源路径不合法" + PathList(paths);
            break;
        }
        const std::string key = GetNewPathExt(*path);
        auto asset = CreateRequestAsset(*request, key);
        request->SetMainAsset(asset);
        if (!asset) {
            request->noAssetError = "资源路径不存在：" + key;
            break;
        }
    }
    return request;
}

stage::Ref<Asset> ResLoader::CreateRequestAsset(AssetRequest& request, const std::string& key)
{
    if (auto it = assets.find(key); it != assets.end()) {
        stage::Ref<Asset> asset = it->second;
        asset->ResetCollect(asset->autoCollect);
        if (!IsExpanding(key)) {
            ExpandingGuard guard(key);
            for (const auto& dep : asset->info()->dependencies)
                CreateRequestAsset(request, dep);
        }
        request.AddNewRequest(asset);
        return asset;
    }
    auto row = FindRow(key);
    if (!row)
        return {};
    auto asset = stage::MakeRef<Asset>(row);
    assets[key] = asset;
    ExpandingGuard guard(key);
    for (const auto& dep : row->dependencies) {
        if (IsExpanding(dep)) {
            // A cycle: the table promises none; the closing edge is left out so nothing waits on it.
            res_log::Error("dependency cycle: " + key + " -> " + dep + " is ignored");
            continue;
        }
        auto depAsset = CreateRequestAsset(request, dep);
        if (!depAsset)
            return {};
        asset->linkedAssetBundleList.push_back(depAsset);
        depAsset->linkedAssetList.push_back(asset);
    }
    request.AddNewRequest(asset);
    return asset;
}

stage::Ref<DownloadRequest> ResLoader::CreateDownloadRequest(AssetPriority priority,
                                                             const std::vector<std::optional<std::string>>& paths,
                                                             bool containDownloaded)
{
    CheckPriority(priority);
    auto request = stage::MakeRef<DownloadRequest>(priority, containDownloaded);
    for (const auto& path : paths) {
        if (!path || path->empty()) {
            const std::string error = "Download资源路径不合法" + PathList(paths);
            request->LoadNextOver(error);
            // Also as the no-asset error, so that beginning the request reports it instead of
            // clearing it and running the valid paths as if all were well.
            request->noAssetError = error;
            break;
        }
        const std::string key = GetNewPathExt(*path);
        if (!CreateRequestInfo(*request, key)) {
            request->noAssetError = "资源路径不存在：" + key;
            break;
        }
    }
    return request;
}

std::shared_ptr<ResInfo> ResLoader::CreateRequestInfo(DownloadRequest& request, const std::string& key)
{
    auto row = FindRow(key);
    if (!row)
        return nullptr;
    ExpandingGuard guard(key);
    for (const auto& dep : row->dependencies) {
        if (IsExpanding(dep)) {
            res_log::Error("dependency cycle: " + key + " -> " + dep + " is ignored");
            continue;
        }
        if (!CreateRequestInfo(request, dep))
            return nullptr;
    }
    request.AddNewRequest(row);
    return row;
}

// ---- begin ----

bool ResLoader::BeginAssetRequest(const stage::Ref<AssetRequest>& request, AssetRequest::Callback callback)
{
    if (!request || request->isLoading())
        return false;
    if (request->loadCount() != request->maxCount() && request->noAssetError.empty()) {
        request->BeginLoad(std::move(callback));
        const AssetPriority p = request->priority;
        if (request->hasDownloadAsset) {
            if (isRemote) {
                downloadQueue.push_back(request);
                DownloadNewAssetCheck();
            } else {
                request->RecordError("并没有从网络获取配置表，无法下载资源。AssetRequest:" + request->ToString());
                request->EndLoad();
            }
        } else {
            loadQueueList[PriorityIndex(p)].push_back(request);
            LoadNewAssetCheck(p);
        }
    } else if (callback) {
        callback(*request);
    }
    return true;
}

bool ResLoader::BeginDownloadRequest(const stage::Ref<DownloadRequest>& request, DownloadRequest::Callback callback)
{
    if (!request)
        return false;
    if (request->loadCount() != request->maxCount() && request->noAssetError.empty()) {
        request->BeginLoad(std::move(callback));
        if (isRemote) {
            downloadList[PriorityIndex(request->priority)].push_back(request);
            DownloadNewCheck(request->priority);
        } else {
            request->LoadNextOver("并没有从网络获取配置表，无法下载资源。Download:" + request->ToString());
            request->EndLoad();
        }
    } else if (callback) {
        callback(*request);
    }
    return true;
}

// ---- URL fetches ----

stage::Ref<UrlAssetRequest> ResLoader::CreateUrlAssetRequest(UrlAssetType type, const std::string& url, bool cache)
{
    auto request = stage::MakeRef<UrlAssetRequest>(url, type, cache);
    if (auto it = urlAssets.find(url); it != urlAssets.end())
        request->EndLoad({}, it->second);
    return request;
}

bool ResLoader::BeginUrlAssetRequest(const stage::Ref<UrlAssetRequest>& request, UrlAssetRequest::Callback callback)
{
    if (!request || request->isLoading)
        return false;
    if (request->mainAsset) {
        if (callback)
            callback(*request);
        return true;
    }
    request->BeginLoad(std::move(callback));
    if (!Run(LoadUrlAsset(request)))
        request->EndLoad("no resource manager to fetch " + request->url, {});
    return true;
}

stage::Routine ResLoader::LoadUrlAsset(stage::Ref<UrlAssetRequest> request)
{
    auto www = Fetch(request->url);
    while (!www->isDone())
        co_await stage::NextFrame();
    if (!www->error().empty()) {
        request->EndLoad(www->error(), {});
    } else {
        stage::Ref<UrlAsset> asset;
        std::string failure;
        if (request->hasCallback()) {
            asset = stage::MakeRef<UrlAsset>();
            switch (request->urlAssetType) {
            case UrlAssetType::Texture: {
                auto texture = stage::MakeRef<stage::Texture2D>();
                std::string why;
                if (texture->LoadImage(www->bytes(), &why)) {
                    texture->name = request->url;
                    asset->texture = texture;
                } else {
                    failure = "image could not be decoded: " + why + " url:" + request->url;
                    asset = nullptr;
                }
                break;
            }
            case UrlAssetType::Text:
                asset->text = www->text();
                break;
            case UrlAssetType::Bytes:
            default:
                asset->bytes = www->bytes();
                break;
            }
        }
        request->EndLoad(failure, asset);
    }
    www = nullptr;
    if (request->mainAsset) {
        if (request->cache)
            urlAssets[request->url] = request->mainAsset;
        else
            urlAssetsNoCache.push_back(request->mainAsset);
    }
}

void ResLoader::LoadTextFromFullUrl(const std::string& url, TextCallback callback)
{
    if (!Run(LoadTextRoutine(url, std::nullopt, callback)) && callback)
        callback("no resource manager to fetch " + url, {});
}

void ResLoader::LoadTextFromFullUrlByPost(const std::string& url, const std::string& post, TextCallback callback)
{
    if (!Run(LoadTextRoutine(url, post, callback)) && callback)
        callback("no resource manager to fetch " + url, {});
}

stage::Routine ResLoader::LoadTextRoutine(std::string url, std::optional<std::string> post, TextCallback callback)
{
    auto www = post ? FetchPost(url, *post) : Fetch(url);
    while (!www->isDone())
        co_await stage::NextFrame();
    std::string error = www->error();
    std::string text;
    if (error.empty())
        text = www->text();
    www = nullptr;
    if (callback)
        callback(error, text);
}

// ---- release ----

bool ResLoader::ReleaseAsset(const std::string& path)
{
    const std::string key = GetNewPathExt(path);
    auto it = assets.find(key);
    if (it == assets.end()) {
        res_log::Error("无法释放资源：" + key + " 该资源不存在");
        return false;
    }
    stage::Ref<Asset> asset = it->second;
    return ReleaseAsset(asset);
}

bool ResLoader::ReleaseAsset(const stage::Ref<Asset>& asset)
{
    if (!asset)
        return false;
    stage::Ref<Asset> keep = asset;
    // Only the asset itself: a released asset's stale handle must not drop its successor.
    if (auto it = assets.find(keep->path()); it != assets.end() && it->second == keep)
        assets.erase(it);
    keep->Unload();
    return true;
}

void ResLoader::ClearMemory(float timeDelta, bool triggerGC)
{
    if (_isCleaning)
        return;
    for (;;) {
        std::vector<stage::Ref<Asset>> idle;
        for (const auto& [key, asset] : assets)
            if (asset->Collect(timeDelta))
                idle.push_back(asset);
        for (const auto& asset : idle)
            ReleaseAsset(asset);
        if (!triggerGC || idle.empty())
            break;
    }
    if (!urlAssets.empty()) {
        std::vector<std::string> drop;
        for (auto& [url, asset] : urlAssets)
            if (asset->Unload(timeDelta))
                drop.push_back(url);
        for (const auto& url : drop)
            urlAssets.erase(url);
    }
    for (std::size_t i = urlAssetsNoCache.size(); i-- > 0;)
        if (urlAssetsNoCache[i]->Unload(timeDelta))
            urlAssetsNoCache.erase(urlAssetsNoCache.begin() + static_cast<std::ptrdiff_t>(i));
    if (triggerGC)
        ClearMemoryInternal(true);
}

void ResLoader::ClearMemoryInternal(bool unloadRes)
{
    if (!Run(clearMemory(unloadRes))) {
        if (unloadRes && unloadUnusedResourcesHook)
            unloadUnusedResourcesHook();
        if (collectGarbageHook)
            collectGarbageHook();
    }
}

stage::Routine ResLoader::clearMemory(bool unloadRes)
{
    // The engine's unload, like a frame wait, completes in a later frame.
    if (unloadRes && unloadUnusedResourcesHook)
        unloadUnusedResourcesHook();
    co_await stage::NextFrame();
    if (collectGarbageHook)
        collectGarbageHook();
}

} // namespace game
