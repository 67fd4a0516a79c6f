// The binding table of "Game.UrlAssetRequest".
#include "resources/url_asset.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/texture.h"

namespace game {

// Unlike the table of UrlAsset, this one has no constructor entry, so it offers scripts no way to
// construct a request themselves.
const ClassDef& UrlAssetRequestWrap::Def()
{
    // The outcome is polled through data members: `isDone`, `error` and `mainAsset` are bound as
    // fields, with no adapter in between. The Args text after `callback` labels the parameter of
    // the function a script assigns, which receives the request, for the declaration made from
    // this table.
    static const ClassDef def = ClassBinding<UrlAssetRequest>("Game", "UrlAssetRequest")
                                    .Field<&UrlAssetRequest::urlAssetType>("urlAssetType")
                                    .Field<&UrlAssetRequest::mainAsset>("mainAsset")
                                    .Field<&UrlAssetRequest::url>("url")
                                    .Field<&UrlAssetRequest::error>("error")
                                        .Doc("The fetch's error text.")
                                    .Field<&UrlAssetRequest::isDone>("isDone")
                                    .Field<&UrlAssetRequest::cache>("cache")
                                        .Doc("Keep the result in the manager's URL cache, keyed by URL.")
                                    .Field<&UrlAssetRequest::callback>("callback")
                                        .Args("callback(request)")
                                    .Method<&UrlAssetRequest::Abort>("Abort")
                                    .Build();
    return def;
}

} // namespace game
