// "Game.AssetRequest": a request to load bundles; made by ResLoader.
#include "resources/asset.h"
#include "resources/asset_request.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

// Lets scripts follow a bundle load through a table built on first use. The request's state and
// its callback are plain fields, and ToString is the only method bound here; whatever else a
// script can call comes from the base named RequestBase.
const ClassDef& AssetRequestWrap::Def()
{
    // No constructor is bound, so scripts receive requests instead of creating them. The Args text
    // on callback describes the function to assign: it is given the request.
    static const ClassDef def = ClassBinding<AssetRequest>("Game", "AssetRequest")
                                    .Base("RequestBase")
                                    .Field<&AssetRequest::callback>("callback")
                                        .Args("callback(request)")
                                    .Field<&AssetRequest::mainAsset>("mainAsset")
                                        .Doc("The asset of the last path given.")
                                    .Field<&AssetRequest::hasDownloadAsset>("hasDownloadAsset")
                                        .Doc("Some entry is not cached locally, so the request must download first.")
                                    .Field<&AssetRequest::multiLoad>("multiLoad")
                                        .Doc("Entries load concurrently (true) or one after another (false).")
                                    .Method<&AssetRequest::ToString>("ToString")
                                        .Doc("One line per entry: the row's url in double quotes and a comma.")
                                    .Build();
    return def;
}

} // namespace game
