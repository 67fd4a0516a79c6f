// "Game.ResLoader": the resource manager's script interface.
#include "resources/asset.h"
#include "resources/res_loader.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& ResLoaderWrap::Def()
{
    using Paths = std::vector<std::optional<std::string>>;
    static const ClassDef def =
        ClassBinding<ResLoader>("Game", "ResLoader")
            .Base("Stage.GameBehaviour")
            .Ctor<CtorArgs<>>()
            .Getter<&ResLoader::isCleaning>("isCleaning")
                .Doc("A cleaning pass is running.")
            .Field<&ResLoader::isRemote>("isRemote")
                .Doc("The table was checked against the server in this run; downloads are refused while it is false.")
            .Field<&ResLoader::clearAllAssetsOnLoad>("clearAllAssetsOnLoad")
                .Doc("The next initialisation of the manager clears the table and all assets.")
            .Static<&ResLoader::LoadConfig>("LoadConfig")
                .Args("onlyLocal", "callback(error)", "updateCallback(progress)")
                .Doc("Loads the version table (the local pass; unless onlyLocal, then the server's); the callback gets "
                     "the error text, empty on success.")
            .Static<&ResLoader::Exist>("Exist")
                .Args("path")
                .Doc("The current table has a row for the path.")
            .Static<&ResLoader::IsDownloaded>("IsDownloaded")
                .Args("path")
                .Doc("The row exists and needs no download.")
            .Static<&ResLoader::GetAllAssetBundleNameList>("GetAllAssetBundleNameList")
                .Doc("Every key of the current table; none before a table is loaded.")
            .Static<&ResLoader::GetAssetBundleNameList>("GetAssetBundleNameList")
                .Args("prefixes")
                .Doc("Keys grouped by the first prefix each starts with; none without prefixes or table.")
            .Static<&ResLoader::ValidStringList>("ValidStringList")
                .Args("paths")
                .Doc("The paths that exist in the current table, in their order.")
            .Static<&ResLoader::PrintAllAssets>("PrintAllAssets")
                .Doc("Logs one line per kept asset: its key and state.")
            .Static<&ResLoader::LoadAsset>("LoadAsset")
                .Args("path")
                .Doc("The kept asset of the path (loaded or not), its idle clock restarted; none otherwise.")
                .Nullable()
            .Static<&ResLoader::CreateAssetsRequest>("CreateAssetsRequest")
                .Args("priority", "paths")
                .Doc("A filled, not yet begun request loading all the paths together.")
            .Static<&ResLoader::CreateAssetRequest>("CreateAssetRequest")
                .Args("priority", "path")
                .Doc("A filled, not yet begun request loading one path.")
            .Static<static_cast<stage::Ref<DownloadRequest> (*)(AssetPriority, const Paths&, bool)>(
                &ResLoader::CreateDownloadRequest)>("CreateDownloadRequest")
                        .Args("priority", "paths", "containDownloaded")
                        .Doc("A filled, not yet begun download request for the paths.")
            .Static<&ResLoader::BeginAssetRequest>("BeginAssetRequest")
                .Args("request", "callback(request)")
                .Doc("Begins a filled request; the callback runs once when it ends.")
            .Static<&ResLoader::BeginDownloadRequest>("BeginDownloadRequest")
                .Args("request", "callback(request)")
                .Doc("Begins a filled download request; the callback runs once when it ends.")
            .Static<&ResLoader::CreateUrlAssetRequest>("CreateUrlAssetRequest")
                .Args("type", "url", "cache")
                .Doc("A request fetching a URL as a texture, text or bytes; with cache, kept by URL.")
            .Static<&ResLoader::BeginUrlAssetRequest>("BeginUrlAssetRequest")
                .Args("request", "callback(request)")
                .Doc("Begins a URL fetch; the callback runs once when it ends.")
            .Static<&ResLoader::LoadTextFromFullUrl>("LoadTextFromFullUrl")
                .Args("url", "callback(error, text)")
                .Doc("Fetches a URL as text; the callback gets (empty, text) on success, (error, empty) on failure.")
            .Static<&ResLoader::LoadTextFromFullUrlByPost>("LoadTextFromFullUrlByPost")
                .Args("url", "post", "callback(error, text)")
                .Doc("The same as LoadTextFromFullUrl with a form-encoded POST body.")
            .Static<&ResLoader::ClearConfigStatus>("ClearConfigStatus")
            .Static<&ResLoader::ClearAll>("ClearAll")
                .Args("clearConfig", "clearAssets")
            .Static<static_cast<bool (*)(const std::string&)>(&ResLoader::ReleaseAsset),
                    static_cast<bool (*)(const stage::Ref<Asset>&)>(&ResLoader::ReleaseAsset)>("ReleaseAsset")
                            .Args("path")
                            .Args("asset")
                        .Doc("Releases a kept asset (by path or itself); false when it is not kept.")
            .Static<&ResLoader::ClearMemory>("ClearMemory")
                .Args("timeDelta", "triggerGC")
            .Static<&ResLoader::ClearMemoryInternal>("ClearMemoryInternal")
                .Args("unloadRes")
            .Static<&ResLoader::LoadNewAssetCheck>("LoadNewAssetCheck")
                .Args("priority")
            .Static<&ResLoader::DownloadNewAssetCheck>("DownloadNewAssetCheck")
            .Static<&ResLoader::DownloadNewCheck>("DownloadNewCheck")
                .Args("priority")
            .Static<&ResLoader::PendingRequestCount>("PendingRequestCount")
                .Doc("Requests waiting or running, for tests and statistics.")
            .Build();
    return def;
}

} // namespace game
