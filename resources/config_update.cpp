// The table update and the cleaning pass.
//
// The manager gets its version table in two passes that the boot sequence runs one after the
// other: from the local cache only, then against the server, which may bring a newer table as a
// diff from the client's version or as a whole. Every failure restores the cached table and the
// local version before the callback hears of it.
#include <string>

#include "resources/asset_caching.h"
#include "resources/fetch_limits.h"
#include "resources/lzma_container.h"
#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "resources/table_diff.h"
#include "resources/version_file.h"
#include "resources/www_caching.h"
#include "stage/application.h"
#include "stage/web_request.h"

namespace game {

namespace {

std::string RemoteUrl(const std::string& relative) { return AssetCaching::remoteAssetBundleRoot() + "/" + relative; }

// A deep copy of a table, rows included, so that a diff can be applied without touching the table
// that a failed update falls back to.
std::unique_ptr<VersionTable> CopyTable(const VersionTable& table)
{
    auto copy = std::make_unique<VersionTable>();
    for (const auto& row : table)
        copy->Set(std::make_shared<ResInfo>(*row));
    return copy;
}

} // namespace

void ResLoader::LoadConfig(bool onlyLocal, ConfigCallback callback, ProgressCallback updateCallback)
{
    // `callback` is copied into the routine rather than moved, so it is still usable here when
    // `Run` cannot start the routine and the caller has to be told at once.
    isRemote = !onlyLocal;
    if (!Run(UpdateConfigs(onlyLocal, callback, std::move(updateCallback))) && callback)
        callback("no resource manager to run the table update on");
}

void ResLoader::ClearConfigStatus()
{
    // The backup is the table of the last successful local pass. Before one has succeeded it is
    // null, and the current table becomes null as well.
    assetbundlePathDictionary = assetbundlePathDictionaryBackup;
    assetbundleVersion = AssetCaching::GetVersion();
}

// Both passes try to fill `bytes`, and the tail of the routine applies them. Each failure goes
// through `fail` followed by `co_return`, so the callback hears one result: an error text, or an
// empty string for success.
stage::Routine ResLoader::UpdateConfigs(bool onlyFromCache, ConfigCallback callback, ProgressCallback updateCallback)
{
    // Capturing by reference holds across the waits because `callback` is a parameter taken by
    // value and lives in the routine's own frame.
    auto fail = [&callback](const std::string& text) {
        ClearConfigStatus();
        if (callback)
            callback(text);
    };

    AssetCaching::OnDestroy();
    bool updateAB = false;
    bool getDiffData = false;
    std::optional<Bytes> bytes;

    if (onlyFromCache) {
        assetbundleVersion = AssetCaching::GetVersion();
        auto read = WWWCaching::LoadFromCache(AssetPriority::High1, assetbundlePathConfigName, true);
        while (read->keepWaiting())
            co_await stage::NextFrame();
        if (!read->error().empty()) {
            read->Dispose();
            fail("onlyFromCache break");
            co_return;
        }
        bytes = read->GetWWWBytes();
        read->Dispose();
    } else {
        // Kept aside because `assetbundleVersion` is overwritten with the server's number below,
        // while the comparison and the diff address still need the client's. The local pass sets
        // that member, so it has to run first.
        const std::int32_t localVersion = assetbundleVersion;
        auto freeze = FetchCapped(RemoteUrl("tishen.txt?v=" + AssetCaching::TimeStamp()),
                                  FetchLimits::current.maxFreezeListBytes);
        while (!freeze->isDone())
            co_await stage::NextFrame();
        // A freeze list that cannot be fetched counts as not frozen and the update goes on. When
        // frozen, the version is not requested, `bytes` stays empty and the pass succeeds with the
        // table already loaded.
        const bool frozen =
            freeze->error().empty() && VersionFile::IsFrozen(freeze->text(), stage::Application::version());
        freeze = nullptr;

        if (!frozen) {
            const std::string versionUrl = RemoteUrl("version.txt?v=" + AssetCaching::TimeStamp());
            auto versionFetch = FetchCapped(versionUrl, FetchLimits::current.maxVersionBytes);
            while (!versionFetch->isDone())
                co_await stage::NextFrame();
            if (!versionFetch->error().empty()) {
                fail(versionFetch->error() + "  url:" + versionUrl);
                co_return;
            }
            const std::int32_t serverVersion = VersionFile::ParseRemote(versionFetch->text());
            versionFetch = nullptr;
            // Set before any table arrives, since the merge and the write below take the new
            // version from this member. If a later step fails, `fail` reads the cached version
            // back.
            assetbundleVersion = serverVersion;
            updateAB = localVersion < serverVersion;
            res_log::Info("服务器 abVersion:= " + std::to_string(serverVersion) + " 本地ab Version：= " +
                          std::to_string(localVersion));

            if (updateAB) {
                if (localVersion >= 1) {
                    // A client at 41 with the server at 43 asks for "vupdates/43/41.ab". A client
                    // at 0 has no base for a diff and goes straight to the whole table.
                    const std::string diffUrl = RemoteUrl("vupdates/" + std::to_string(serverVersion) + "/" +
                                                          std::to_string(localVersion) + ".ab");
                    auto diff = FetchCapped(diffUrl, FetchLimits::current.maxTableBytes);
                    while (!diff->isDone()) {
                        if (updateCallback)
                            updateCallback(diff->progress());
                        co_await stage::NextFrame();
                    }
                    // Only a failed download falls back to the whole table. A diff that arrives
                    // but does not decode ends the update with an error.
                    if (diff->error().empty()) {
                        auto data = DecompressLZMA(diff->bytes(), FetchLimits::current.maxTableBytes);
                        if (!data) {
                            fail("diff error");
                            co_return;
                        }
                        getDiffData = true;
                        bytes = std::move(data);
                    } else {
                        res_log::Warning("downloaddiff error:" + diff->error() + "  url:" + diffUrl);
                    }
                }
                if (!getDiffData) {
                    const std::string tableUrl = AssetCaching::GetUrl(assetbundlePathConfigName,
                                                                      std::to_string(serverVersion));
                    auto whole = FetchCapped(tableUrl, FetchLimits::current.maxTableBytes);
                    // After a failed diff download this is a second run of progress reports, so
                    // the reported value can drop back.
                    while (!whole->isDone()) {
                        if (updateCallback)
                            updateCallback(whole->progress());
                        co_await stage::NextFrame();
                    }
                    if (!whole->error().empty()) {
                        fail(whole->error());
                        co_return;
                    }
                    auto data = DecompressLZMA(whole->bytes(), FetchLimits::current.maxTableBytes);
                    if (!data) {
                        fail("config error");
                        co_return;
                    }
                    bytes = std::move(data);
                }
                // Every request is disposed and every unloadable asset unloaded before the new
                // table takes effect.
                co_await ClearAllAssets(true);
            }
        }
    }

    // No bytes means there is nothing to apply: the client is frozen or the server's version is
    // not higher. The current table stays and the callback reports success.
    if (bytes) {
        AssetCaching::OnDestroy();
        if (updateAB) {
            std::string error;
            if (getDiffData) {
                if (!assetbundlePathDictionary) {
                    error = "no table to apply the diff to";
                } else {
                    // The merged table and the new version replace the cached ones together.
                    auto work = CopyTable(*assetbundlePathDictionary);
                    // The merge works on a copy because after the local pass the current table and
                    // the backup are the same object; merging in place would also alter what
                    // `fail` restores.
                    error = ReadABConfigDataWithDiff(work, *bytes, assetbundleVersion);
                    if (error.empty())
                        assetbundlePathDictionary = std::move(work);
                }
            } else {
                // Flags from the server start cleared; only this client's old rows carry theirs over.
                auto table = ReadABConfigData(*bytes, assetbundlePathDictionary.get(), TableSource::Remote);
                // Parsed before it is written, so a download that cannot be read does not replace
                // the cached file.
                if (!table) {
                    fail("网络下载的二进制数据无法被解析");
                    co_return;
                }
                try {
                    AssetCaching::WriteTableFile(*bytes, assetbundleVersion);
                    // Reached only when the write did not throw, so the table in memory does not
                    // get ahead of the one on the disk.
                    assetbundlePathDictionary = std::move(table);
                } catch (const std::exception& e) {
                    error = e.what();
                }
            }
            if (!error.empty()) {
                fail("写入配置数据失败:" + error);
                co_return;
            }
        } else {
            // Only the local pass gets here, since the server pass fills `bytes` only when
            // `updateAB` is set.
            auto table = ReadABConfigData(*bytes, nullptr, TableSource::Cache);
            if (!table) {
                fail("本地配置文件被破坏或者不完整");
                co_return;
            }
            assetbundlePathDictionary = std::move(table);
            assetbundlePathDictionaryBackup = onlyFromCache ? assetbundlePathDictionary : nullptr;
        }
    }
    if (callback)
        callback({});
}

void ResLoader::ClearAll(bool clearConfig, bool clearAssets)
{
    // Stays set until the cleaning is over: `ClearAllAssets` clears it at its end, or the fallback
    // below does when no routine could be started.
    _isCleaning = true;
    // Old routines are stopped before the cleaning routine is started, so this call cannot stop
    // that one too.
    if (handle && !IsNone(handle))
        handle->StopAllRoutines();
    if (clearConfig)
        ClearConfigStatus();
    AssetCaching::OnDestroy();
    // Without a running routine the same cleaning is done at once, with the two hooks called
    // directly in place of the awaited `clearMemory`.
    if (!Run(ClearAllAssets(clearAssets))) {
        DisposeAllRequests();
        if (clearAssets)
            ClearAssetsNow();
        if (unloadUnusedResourcesHook)
            unloadUnusedResourcesHook();
        if (collectGarbageHook)
            collectGarbageHook();
        _isCleaning = false;
    }
}

void ResLoader::ClearAssetsNow()
{
    std::vector<stage::Ref<Asset>> kept;
    {
        // Walking a separate list lets `Unload` change `assets` without breaking the loop. The
        // inner block ends the list's life, so its extra references are gone before the repeat
        // passes.
        std::vector<stage::Ref<Asset>> all;
        all.reserve(assets.size());
        for (const auto& [key, asset] : assets)
            all.push_back(asset);
        for (const auto& asset : all) {
            if (asset->unloadAble())
                asset->Unload();
            else
                kept.push_back(asset);
        }
    }
    // Unloading a dependent frees its dependencies: walk again until nothing changes.
    bool removed = true;
    // Say A uses B and B uses C, and `kept` is B, C. The first round finds C still in use and
    // unloads B; the second unloads C. Each repeat needs a removal in the round before, so the
    // loop ends.
    while (removed && !kept.empty()) {
        removed = false;
        // Counting down keeps the index valid: erasing at `i` shifts only entries this round has
        // already visited.
        for (std::size_t i = kept.size(); i-- > 0;) {
            if (kept[i]->unloadAble()) {
                kept[i]->Unload();
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    // The map is rebuilt from the survivors alone. One with a remaining `operatingCount` is logged
    // but stays available under its path.
    assets.clear();
    for (const auto& asset : kept) {
        assets[asset->path()] = asset;
        if (asset->operatingCount >= 1)
            res_log::Warning("资源引用错误，请检查逻辑" + asset->path());
    }
}

stage::Routine ResLoader::ClearAllAssets(bool clearAssets)
{
    DisposeAllRequests();
    if (clearAssets)
        ClearAssetsNow();
    // The flag below is cleared only after this wait, so cleaning can span several frames.
    co_await clearMemory(true);
    _isCleaning = false;
}

} // namespace game
