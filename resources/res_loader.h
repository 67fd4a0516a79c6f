#pragma once
// The resource manager: the one component that loads, downloads, caches, reference-counts and
// releases bundles on the scripts' behalf.
//
// Index
//   state ............. static: the version table and its backup, the kept assets, the queues and
//                       slots of the scheduler, the URL asset cache. It outlives the component,
//                       so a scene reload keeps every table and asset.
//   paths and look-ups  GetNewPathExt, Exist, IsDownloaded, name lists, LoadAsset
//   request creation .. CreateAssetsRequest / CreateAssetRequest / CreateDownloadRequest (filled,
//                       not begun), BeginAssetRequest / BeginDownloadRequest
//   scheduling ........ (request_scheduler.cpp) per-priority queues and slots, the download and
//                       load routines
//   table update ...... (config_update.cpp) LoadConfig: the local pass, then the remote pass with
//                       the freeze list, the version check and a diff or a whole table
//   release ........... ReleaseAsset, ClearMemory (timed collection), ClearAllAssets
//   URL fetches ....... CreateUrlAssetRequest / BeginUrlAssetRequest, LoadTextFromFullUrl(ByPost)
//
// All routines run on the component (`handle`); everything here is main thread only. The cache
// writer thread is started by the component's initialisation and stopped by its destruction.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/asset.h"
#include "resources/asset_priority.h"
#include "resources/asset_request.h"
#include "resources/download_request.h"
#include "resources/url_asset.h"
#include "resources/version_table.h"
#include "stage/behaviour.h"
#include "stage/routine.h"
#include "stage/web_request.h"

namespace game {

class ResLoader : public stage::GameBehaviour {
    STAGE_COMPONENT(ResLoader, stage::GameBehaviour)
public:
    using Table = std::shared_ptr<VersionTable>;
    using ConfigCallback = std::function<void(const std::string& error)>;
    using ProgressCallback = std::function<void(float progress)>;
    using TextCallback = std::function<void(const std::string& error, const std::string& text)>;

    // ---- state ----
    // The table as read from the cache; restored when an update fails.
    static inline Table assetbundlePathDictionaryBackup;
    static inline bool isPublish = true;
    static inline std::unordered_map<std::string, stage::Ref<Asset>> assets;
    // The current table.
    static inline Table assetbundlePathDictionary;
    static inline const std::string assetbundlePathConfigName = "assetbundleconfiglist.ab";
    // Written on the main thread (the table update); read from any thread by the version prefix
    // of `Log::logError` (workers log errors too), hence atomic.
    static inline std::atomic<std::int32_t> assetbundleVersion{0};
    // The table was checked against the server in this run; downloads are refused until then.
    static inline bool isRemote = false;
    // The component all routines run on.
    static inline ResLoader* handle = nullptr;
    static constexpr int maxQueueCount = PRIORITY_COUNT;
    static inline std::array<std::deque<stage::Ref<AssetRequest>>, PRIORITY_COUNT> loadQueueList;
    static inline std::deque<stage::Ref<AssetRequest>> downloadQueue;
    static inline std::array<stage::Ref<AssetRequest>, PRIORITY_COUNT> loadingRequestList;
    static inline stage::Ref<AssetRequest> downloadingRequest;
    static inline std::array<std::deque<stage::Ref<DownloadRequest>>, PRIORITY_COUNT> downloadList;
    static inline std::array<stage::Ref<DownloadRequest>, PRIORITY_COUNT> downloadRequestList;
    // The next initialisation of the component clears the table and all assets.
    static inline bool clearAllAssetsOnLoad = false;
    static inline std::unordered_map<std::string, stage::Ref<UrlAsset>> urlAssets;
    static inline std::vector<stage::Ref<UrlAsset>> urlAssetsNoCache;

    // A cleaning pass is running.
    static bool isCleaning() { return _isCleaning; }

    // Hooks the higher layers register: unloading engine resources no longer referenced, and a
    // full collection of the script engine's garbage-collected memory. Unset, they do nothing.
    static inline std::function<void()> unloadUnusedResourcesHook;
    static inline std::function<void()> collectGarbageHook;

    // Drops the tables, every kept asset, request and URL asset without calling anybody, and
    // resets every flag, as at process start. For hosts that restart the manager from scratch.
    static void ResetState();
    // Makes `Log::appendVerInfo` (the prefix of every logged error) print `assetbundleVersion`.
    static void ConnectLogVersion();

    // ---- component life ----
    void Awake() override;
    void OnDestroy() override;

    // ---- paths and look-ups ----
    // A path becomes a table key: cut at its first ".", lower case, then ".ab". None for none.
    static std::optional<std::string> GetNewPathExt(const std::optional<std::string>& path);
    static std::string GetNewPathExt(const std::string& path);
    static bool Exist(const std::string& path);
    // The row exists and needs no download.
    static bool IsDownloaded(const std::string& path);
    static std::optional<std::vector<std::string>> GetAllAssetBundleNameList();
    // Keys grouped by the first prefix each starts with, groups in prefix order; none without
    // prefixes or table.
    static std::optional<std::vector<std::string>>
    GetAssetBundleNameList(const std::optional<std::vector<std::string>>& prefixes);
    static std::vector<std::string> ValidStringList(const std::vector<std::string>& paths);
    static void PrintAllAssets();
    // The kept asset of the path (loaded or not), its idle clock restarted; none otherwise.
    static stage::Ref<Asset> LoadAsset(const std::optional<std::string>& path);
    // The row of a key in the current table, or null.
    static std::shared_ptr<ResInfo> FindRow(const std::string& key);

    // ---- request creation and begin ----
    static stage::Ref<AssetRequest> CreateAssetsRequest(AssetPriority priority,
                                                        const std::vector<std::optional<std::string>>& paths);
    static stage::Ref<AssetRequest> CreateAssetRequest(AssetPriority priority,
                                                       const std::optional<std::string>& path);
    static stage::Ref<AssetRequest>
    CreateAssetRequestInternal(AssetPriority priority, bool multiLoad,
                               const std::vector<std::optional<std::string>>& paths);
    static stage::Ref<Asset> CreateRequestAsset(AssetRequest& request, const std::string& key);
    static stage::Ref<DownloadRequest>
    CreateDownloadRequest(AssetPriority priority, const std::vector<std::optional<std::string>>& paths,
                          bool containDownloaded);
    static std::shared_ptr<ResInfo> CreateRequestInfo(DownloadRequest& request, const std::string& key);

    // Begins a filled request: a request with nothing left to load (or with `noAssetError`) calls
    // back at once; else it joins the download queue (when some entry is not cached; refused with
    // an error before the table was checked against the server) or the load queue of its priority.
    // A request begun without a callback counts as aborted: the scheduler drops it when its turn
    // comes (releasing its assets). False, doing nothing, while the request is loading.
    static bool BeginAssetRequest(const stage::Ref<AssetRequest>& request, AssetRequest::Callback callback);
    static bool BeginDownloadRequest(const stage::Ref<DownloadRequest>& request,
                                     DownloadRequest::Callback callback);

    // ---- URL fetches ----
    static stage::Ref<UrlAssetRequest> CreateUrlAssetRequest(UrlAssetType type, const std::string& url,
                                                             bool cache);
    static bool BeginUrlAssetRequest(const stage::Ref<UrlAssetRequest>& request,
                                     UrlAssetRequest::Callback callback);
    static void LoadTextFromFullUrl(const std::string& url, TextCallback callback);
    static void LoadTextFromFullUrlByPost(const std::string& url, const std::string& post,
                                          TextCallback callback);

    // ---- table update (config_update.cpp) ----
    static void LoadConfig(bool onlyLocal, ConfigCallback callback, ProgressCallback updateCallback);
    static void ClearConfigStatus();
    static void ClearAll(bool clearConfig, bool clearAssets);

    // ---- release ----
    static bool ReleaseAsset(const std::string& path);
    static bool ReleaseAsset(const stage::Ref<Asset>& asset);
    static void ClearMemory(float timeDelta, bool triggerGC);
    static void ClearMemoryInternal(bool unloadRes);

    // ---- scheduling (request_scheduler.cpp) ----
    static void LoadNewAssetCheck(AssetPriority priority);
    static void DownloadNewAssetCheck();
    static void DownloadNewCheck(AssetPriority priority);

    // Requests waiting or running, for tests and statistics.
    static int PendingRequestCount();

private:
    static inline bool _isCleaning = false;

    static stage::Routine UpdateConfigs(bool onlyFromCache, ConfigCallback callback,
                                        ProgressCallback updateCallback);
    static stage::Routine ClearAllAssets(bool clearAssets);
    static stage::Routine clearMemory(bool unloadRes);
    static stage::Routine DownloadAssetsRoutine(stage::Ref<AssetRequest> request);
    static stage::Routine DownloadRequestRoutine(stage::Ref<DownloadRequest> request);
    static stage::Routine LoadAssetsRoutine(stage::Ref<AssetRequest> request);
    static stage::Routine LoadAssetRoutine(int index, stage::Ref<AssetRequest> request,
                                           stage::Ref<Asset> asset);
    static stage::Routine LoadUrlAsset(stage::Ref<UrlAssetRequest> request);
    static stage::Routine LoadTextRoutine(std::string url, std::optional<std::string> post,
                                          TextCallback callback);
    // Disposes every queued and running request and empties every queue and slot.
    static void DisposeAllRequests();
    // The asset part of the cleaning pass: unloads every unloadable asset (again and again, as
    // unloading dependents frees their dependencies) and keeps the others.
    static void ClearAssetsNow();
    // Starts `routine` on the component; false (routine dropped) when there is none.
    static bool Run(stage::Routine routine);
    // Web fetches for the routines. Routines call these rather than the web request's factories
    // directly: a default argument's temporary inside a coroutine is miscompiled by GCC 12 at
    // some optimisation levels, so coroutine bodies pass no default arguments.
    static stage::Ref<stage::WebRequest> Fetch(const std::string& url);
    // A GET from the resource server bounded by FetchLimits: at most `maxBytes`, the minimum
    // rate, and a deadline derived from that size.
    static stage::Ref<stage::WebRequest> FetchCapped(const std::string& url, std::int64_t maxBytes);
    static stage::Ref<stage::WebRequest> FetchPost(const std::string& url, const std::string& body);
};

} // namespace game
