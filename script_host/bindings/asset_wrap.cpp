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

const ClassDef& AssetWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Asset>("Game", "Asset")
            .Field<&Asset::source>("source")
            .Field<&Asset::loaded>("loaded")
            .Field<&Asset::bytes>("bytes")
            .Field<&Asset::refList>("refList")
            .Field<&Asset::collectTime>("collectTime")
            .Field<&Asset::autoCollect>("autoCollect")
            .Getter<&Asset::CollectTime>("CollectTime")
            .Getter<&Asset::path>("path")
            .Getter<&Asset::material>("material")
            .Getter<&Asset::shader>("shader")
            .Getter<&Asset::audioClip>("audioClip")
            .Getter<&Asset::textAsset>("textAsset")
            .Getter<&Asset::sceneObject>("sceneObject")
            .Method<&Asset::Load>("Load")
            .Method<[](const Asset& a, const std::string& key, TypeArg type) { return a.LoadSubAsset(key, RequireType(type)); }>(
                "LoadSubAsset")
            .Method<&Asset::AddLinkObject>("AddLinkObject")
            .Method<[](Asset& a, stage::Scenode* o) { a.RemoveLinkObject(o); }>("RemoveLinkObject")
            .Method<&Asset::GetLinkedObject>("GetLinkedObject")
            .Method<&Asset::DestroyLinkedObjects>("DestroyLinkedObjects")
            .Method<&Asset::ReleaseImmediate>("ReleaseImmediate")
            .Method<&Asset::ToString>("ToString")
            .Build();
    return def;
}

} // namespace game
