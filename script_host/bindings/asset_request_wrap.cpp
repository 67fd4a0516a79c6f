// "Game.AssetRequest": a request to load bundles; made by ResLoader.
#include "resources/asset.h"
#include "resources/asset_request.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& AssetRequestWrap::Def()
{
    static const ClassDef def = ClassBinding<AssetRequest>("Game", "AssetRequest")
                                    .Base("RequestBase")
                                    .Field<&AssetRequest::callback>("callback")
                                    .Field<&AssetRequest::mainAsset>("mainAsset")
                                    .Field<&AssetRequest::hasDownloadAsset>("hasDownloadAsset")
                                    .Field<&AssetRequest::multiLoad>("multiLoad")
                                    .Method<&AssetRequest::ToString>("ToString")
                                    .Build();
    return def;
}

} // namespace game
