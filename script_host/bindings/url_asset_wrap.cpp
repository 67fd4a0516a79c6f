// The binding table of "Game.UrlAsset".
#include "resources/url_asset.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/texture.h"

namespace game {

// The empty CtorArgs stands for one constructor without parameters, so a script creates the object
// first and its contents are set afterwards through the fields.
const ClassDef& UrlAssetWrap::Def()
{
    // AddLinkObject is bound directly to the C++ member, so a change to that member's parameter
    // also changes what scripts may pass.
    static const ClassDef def = ClassBinding<UrlAsset>("Game", "UrlAsset")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&UrlAsset::bytes>("bytes")
                                    .Field<&UrlAsset::text>("text")
                                    .Field<&UrlAsset::texture>("texture")
                                    .Field<&UrlAsset::refList>("refList")
                                    .Method<&UrlAsset::AddLinkObject>("AddLinkObject")
                                        .Args("object")
                                    .Build();
    return def;
}

} // namespace game
