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
            .Static<&ResLoader::Exist>("Exist")
            .Static<&ResLoader::IsDownloaded>("IsDownloaded")
            .Static<&ResLoader::GetAllAssetBundleNameList>("GetAllAssetBundleNameList")
            .Static<&ResLoader::GetAssetBundleNameList>("GetAssetBundleNameList")
            .Static<&ResLoader::ValidStringList>("ValidStringList")
            .Static<&ResLoader::PrintAllAssets>("PrintAllAssets")
            .Static<&ResLoader::LoadAsset>("LoadAsset")
            .Static<&ResLoader::CreateAssetsRequest>("CreateAssetsRequest")
            .Static<&ResLoader::CreateAssetRequest>("CreateAssetRequest")
            .Static<static_cast<stage::Ref<DownloadRequest> (*)(AssetPriority, const Paths&, bool)>(
                &ResLoader::CreateDownloadRequest)>("CreateDownloadRequest")
            .Static<&ResLoader::BeginAssetRequest>("BeginAssetRequest")
            .Static<&ResLoader::BeginDownloadRequest>("BeginDownloadRequest")
            .Static<&ResLoader::CreateUrlAssetRequest>("CreateUrlAssetRequest")
            .Static<&ResLoader::BeginUrlAssetRequest>("BeginUrlAssetRequest")
            .Static<&ResLoader::LoadTextFromFullUrl>("LoadTextFromFullUrl")
            .Static<&ResLoader::LoadTextFromFullUrlByPost>("LoadTextFromFullUrlByPost")
            .Static<&ResLoader::ClearConfigStatus>("ClearConfigStatus")
            .Static<&ResLoader::ClearAll>("ClearAll")
            .Static<static_cast<bool (*)(const std::string&)>(&ResLoader::ReleaseAsset),
                    static_cast<bool (*)(const stage::Ref<Asset>&)>(&ResLoader::ReleaseAsset)>("ReleaseAsset")
            .Static<&ResLoader::ClearMemory>("ClearMemory")
            .Static<&ResLoader::ClearMemoryInternal>("ClearMemoryInternal")
            .Static<&ResLoader::LoadNewAssetCheck>("LoadNewAssetCheck")
            .Static<&ResLoader::DownloadNewAssetCheck>("DownloadNewAssetCheck")
            .Static<&ResLoader::DownloadNewCheck>("DownloadNewCheck")
            .Static<&ResLoader::PendingRequestCount>("PendingRequestCount")
            .Build();
    return def;
}

} // namespace game
