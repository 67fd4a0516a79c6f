// "Game.Asset": a loaded bundle with its linked scene objects.
#include "resources/asset.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/material.h"
#include "stage/scenode.h"
#include "stage/object_template.h"
#include "stage/shader.h"
#include "stage/text_asset.h"

namespace game {

// Builds the script view of a loaded bundle once, on first use. Its fields show the load state and
// the linked objects, the typed getters offer the main object as one particular kind, and the
// methods load objects from the bundle, manage the links and release the asset. A script wanting
// something other than the main object goes through Load or LoadSubAsset.
const ClassDef& AssetWrap::Def()
{
    // collectTime and CollectTime are two entries that differ only in the case of the first
    // letter: the former is a writable field, the latter a getter. LoadSubAsset first passes the
    // script's type argument through RequireType, then uses the result for the lookup.
    // RemoveLinkObject is wrapped in a lambda that takes a plain Scenode pointer and returns
    // nothing to the script.
    static const ClassDef def =
        ClassBinding<Asset>("Game", "Asset")
            .Field<&Asset::source>("source")
                .Doc("The bundle's main object once loaded.")
            .Field<&Asset::loaded>("loaded")
                .Doc("The bundle has finished loading.")
            .Field<&Asset::bytes>("bytes")
                .Doc("The content of a raw file.")
            .Field<&Asset::refList>("refList")
                .Doc("Scene objects made from or tied to this asset.")
            .Field<&Asset::collectTime>("collectTime")
                .Doc("Real time at which the asset was first seen idle.")
            .Field<&Asset::autoCollect>("autoCollect")
                .Doc("The timed collection may release this asset.")
            .Getter<&Asset::CollectTime>("CollectTime")
            .Getter<&Asset::path>("path")
                .Doc("The row's key.")
            .Getter<&Asset::material>("material")
                .Doc("`source` when it is of that kind, else none.")
            .Getter<&Asset::shader>("shader")
            .Getter<&Asset::audioClip>("audioClip")
            .Getter<&Asset::textAsset>("textAsset")
            .Getter<&Asset::sceneObject>("sceneObject")
            .Method<&Asset::Load>("Load")
                .Args("key")
                .Doc("The bundle's object under \"assets/assetsources/\" + key (lower case).")
            .Method<[](const Asset& a, const std::string& key, TypeArg type) { return a.LoadSubAsset(key, RequireType(type)); }>(
                "LoadSubAsset")
                        .Args("key", "type")
            .Method<&Asset::AddLinkObject>("AddLinkObject")
                .Args("object")
            .Method<[](Asset& a, stage::Scenode* o) { a.RemoveLinkObject(o); }>("RemoveLinkObject")
                .Args("object")
            .Method<&Asset::GetLinkedObject>("GetLinkedObject")
                .Args("name")
                .Doc("The first linked object with that name.")
            .Method<&Asset::DestroyLinkedObjects>("DestroyLinkedObjects")
            .Method<&Asset::ReleaseImmediate>("ReleaseImmediate")
                .Args("destroyLinkedObjects")
                .Doc("Optionally destroys the linked objects, then has the manager release this asset.")
            .Method<&Asset::ToString>("ToString")
            .Build();
    return def;
}

} // namespace game
