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
#include "diagnostics/log.h"
#include "stage/engine_log.h"
#include "stage/texture.h"
#include "stage/web_request.h"
#include "util/host_error.h"

namespace game {

namespace {

// One walk of a dependency graph for one request creation: every key is expanded once (a key met
// again gives the answer it gave the first time), on an explicit stack, so the cost is linear in
// rows plus edges and no recursion depth follows the input. A key met again while it is still
// being expanded closes a cycle; that edge is left out with an error log.
struct WalkState {
    enum class Mark : std::uint8_t { Open, Done };
    struct Seen {
        Mark mark = Mark::Open;
        bool found = false;  // the answer, once Done
    };
    std::unordered_map<std::string, Seen> seen;
};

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

void ResLoader::ConnectLogVersion()
{
    // The hook runs on whichever thread logs; the version is atomic, so the read is safe there.
    Log::SetResourceVersionSource([] { return assetbundleVersion.load(std::memory_order_relaxed); });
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
    // Scripts' URL fetches: any server, any size up to the unsized-download cap, so an endless
    // response cannot fill memory; the stall check stays the web request's own (a slow server
    // may think a while before it answers).
    stage::WebRequestOptions options;
    options.maxBytes = FetchLimits::current.maxUnsizedDownloadBytes;
    return stage::WebRequest::Get(url, options);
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
        res_log::Info(key + " " + asset->ToString());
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

namespace {

// The dependency walk of an assets request. For a key the request has not met: an asset already
// kept is touched (its idle clock restarted), its dependencies walked with their answers ignored,
// and it joins the request; a key without a row answers none; otherwise a new asset is kept at
// once, its dependencies walked in order and linked, and it joins the request, unless a
// dependency answers none, which makes it answer none too (it stays kept, unlinked from the
// rest). Dependencies join the request before the assets that need them.
stage::Ref<Asset> WalkAssets(AssetRequest& request, const std::string& rootKey, WalkState& state)
{
    struct Frame {
        stage::Ref<Asset> asset;
        std::shared_ptr<ResInfo> row;
        std::size_t next = 0;
        bool isNew = false;
        WalkState::Seen* seen = nullptr;
    };
    std::vector<Frame> stack;
    std::unordered_map<std::string, stage::Ref<Asset>>& assets = ResLoader::assets;

    // Resolves `key` at once (known, or without a row), or opens a frame for it. Returns whether
    // a frame was pushed; else `answer` holds the result.
    auto enter = [&](const std::string& key, stage::Ref<Asset>& answer) -> bool {
        auto [it, inserted] = state.seen.try_emplace(key);
        if (!inserted) {
            answer = it->second.found ? assets[key] : stage::Ref<Asset>();
            return false;
        }
        WalkState::Seen* seen = &it->second;
        if (auto kept = assets.find(key); kept != assets.end()) {
            stage::Ref<Asset> asset = kept->second;
            asset->ResetCollect(asset->autoCollect);
            std::shared_ptr<ResInfo> row = asset->info();
            stack.push_back(Frame{asset, row, 0, false, seen});
            return true;
        }
        std::shared_ptr<ResInfo> row = ResLoader::FindRow(key);
        if (!row) {
            seen->mark = WalkState::Mark::Done;
            seen->found = false;
            answer = nullptr;
            return false;
        }
        stage::Ref<Asset> asset = stage::MakeRef<Asset>(row);
        assets[key] = asset;
        stack.push_back(Frame{asset, row, 0, true, seen});
        return true;
    };

    stage::Ref<Asset> answer;
    if (!enter(rootKey, answer))
        return answer;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.row && top.next < top.row->dependencies.size()) {
            const std::string& dep = top.row->dependencies[top.next++];
            if (auto it = state.seen.find(dep); it != state.seen.end() && it->second.mark == WalkState::Mark::Open) {
                // A cycle: the table promises none; the closing edge is left out so nothing waits on it.
                if (top.isNew)
                    res_log::Error("dependency cycle: " + top.asset->path() + " -> " + dep + " is ignored");
                continue;
            }
            stage::Ref<Asset> child;
            if (enter(dep, child))
                continue;  // walked when its frame finishes
            answer = std::move(child);
        } else {
            // Every dependency is in: the asset joins the request.
            request.AddNewRequest(top.asset);
            top.seen->mark = WalkState::Mark::Done;
            top.seen->found = true;
            answer = top.asset;
            stack.pop_back();
            if (stack.empty())
                return answer;
        }
        // Hands `answer` (the result of the dependency just resolved) to the frame below it;
        // a failed dependency of a new asset fails that asset, and so on down the stack.
        for (;;) {
            Frame& parent = stack.back();
            if (!parent.isNew)
                break;  // a kept asset ignores its dependencies' answers
            if (answer) {
                parent.asset->linkedAssetBundleList.push_back(answer);
                answer->linkedAssetList.push_back(parent.asset);
                break;
            }
            parent.seen->mark = WalkState::Mark::Done;
            parent.seen->found = false;
            stack.pop_back();
            if (stack.empty())
                return {};
        }
    }
    return answer;
}

// The dependency walk of a download request: a key without a row answers none, else its
// dependencies are walked first (none from any of them answers none) and the row joins the
// request.
std::shared_ptr<ResInfo> WalkRows(DownloadRequest& request, const std::string& rootKey, WalkState& state)
{
    struct Frame {
        std::shared_ptr<ResInfo> row;
        std::size_t next = 0;
        WalkState::Seen* seen = nullptr;
    };
    std::vector<Frame> stack;
    std::unordered_map<std::string, std::shared_ptr<ResInfo>> rows;  // keys answered with a row

    auto enter = [&](const std::string& key, bool& found) -> bool {
        auto [it, inserted] = state.seen.try_emplace(key);
        if (!inserted) {
            found = it->second.found;
            return false;
        }
        std::shared_ptr<ResInfo> row = ResLoader::FindRow(key);
        if (!row) {
            it->second.mark = WalkState::Mark::Done;
            found = false;
            return false;
        }
        stack.push_back(Frame{std::move(row), 0, &it->second});
        return true;
    };

    bool found = false;
    if (!enter(rootKey, found))
        return found ? ResLoader::FindRow(rootKey) : nullptr;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.row->dependencies.size()) {
            const std::string& dep = top.row->dependencies[top.next++];
            if (auto it = state.seen.find(dep); it != state.seen.end() && it->second.mark == WalkState::Mark::Open) {
                res_log::Error("dependency cycle: " + top.row->url + " -> " + dep + " is ignored");
                continue;
            }
            if (enter(dep, found))
                continue;
            if (found)
                continue;
            // A missing dependency fails every row on the stack.
            for (auto& f : stack) {
                f.seen->mark = WalkState::Mark::Done;
                f.seen->found = false;
            }
            return nullptr;
        }
        request.AddNewRequest(top.row);
        top.seen->mark = WalkState::Mark::Done;
        top.seen->found = true;
        std::shared_ptr<ResInfo> done = std::move(top.row);
        stack.pop_back();
        if (stack.empty())
            return done;
    }
    return nullptr;
}

} // namespace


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
    // One walk for all paths: a bundle shared by several paths is expanded once.
    WalkState walk;
    for (const auto& path : paths) {
        if (!path || path->empty()) {
            request->noAssetError = "Load资源路径不合法" + PathList(paths);
            break;
        }
        const std::string key = GetNewPathExt(*path);
        auto asset = WalkAssets(*request, key, walk);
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
    WalkState state;
    return WalkAssets(request, key, state);
}

stage::Ref<DownloadRequest> ResLoader::CreateDownloadRequest(AssetPriority priority,
                                                             const std::vector<std::optional<std::string>>& paths,
                                                             bool containDownloaded)
{
    CheckPriority(priority);
    auto request = stage::MakeRef<DownloadRequest>(priority, containDownloaded);
    WalkState walk;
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
        if (!WalkRows(*request, key, walk)) {
            request->noAssetError = "资源路径不存在：" + key;
            break;
        }
    }
    return request;
}

std::shared_ptr<ResInfo> ResLoader::CreateRequestInfo(DownloadRequest& request, const std::string& key)
{
    WalkState state;
    return WalkRows(request, key, state);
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
