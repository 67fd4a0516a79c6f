#pragma once
// A loaded asset: one table row that the resource manager has taken in hand. It holds the opened
// bundle (or a raw file's bytes), the main object the bundle yields, the assets it depends on and
// those that depend on it, the scene objects made from it, and the idle clock that decides when
// it may be collected.
//
// Reference counts. `operatingCount` counts the running requests that name this asset (each
// request adds 1 when it begins and takes 1 off when it ends); while it is above 0 the asset is
// never collected. A living object in `refList` keeps the asset too. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/res_info.h"
#include "stage/bundle.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/scenode.h"
#include "stage/shader.h"
#include "stage/text_asset.h"
#include "stage/texture.h"
#include "stage/object.h"

namespace game {

class Asset : public stage::Object {
    STAGE_OBJECT(Asset, stage::Object)
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit Asset(std::shared_ptr<ResInfo> info);
    ~Asset() override;

    const std::shared_ptr<ResInfo>& info() const { return _info; }
    void SetInfo(std::shared_ptr<ResInfo> row) { _info = std::move(row); }
    // The row's key.
    const std::string& path() const;

    // The bundle's main object once loaded; none for raw files and scene bundles.
    stage::Ref<stage::Object> source;
    // The content is in memory.
    bool loaded = false;
    // The content of a raw file.
    Bytes bytes;
    // May be released by a full clear; the boot sequence clears it for the assets it keeps.
    bool isUnloadAble = true;
    int operatingCount = 0;
    stage::Ref<stage::Bundle> assetBundle;
    // The bundles that depend on this one.
    std::vector<stage::Ref<Asset>> linkedAssetList;
    // The bundles this one depends on.
    std::vector<stage::Ref<Asset>> linkedAssetBundleList;
    // Scene objects made from or tied to this asset; a living one keeps it from collection.
    std::vector<stage::Ref<stage::Scenode>> refList;
    // Real time at which the asset was first seen idle; -1 while the idle clock is stopped.
    float collectTime = -1.0f;
    // The timed collection may release this asset.
    bool autoCollect = true;

    float CollectTime() const { return collectTime; }
    // Not loaded, or releasable and needed by nobody.
    bool unloadAble() const { return !loaded || (isUnloadAble && linkedAssetList.empty()); }
    // Every dependency is loaded.
    bool isDependencyReady() const;

    // `source` when it is of that kind, else none.
    stage::Ref<stage::Material> material() const;
    stage::Ref<stage::Shader> shader() const;
    stage::Ref<stage::Texture2D> texture() const;
    stage::Ref<stage::Object> audioClip() const;
    stage::Ref<stage::TextAsset> textAsset() const;
    stage::Ref<stage::ObjectTemplate> sceneObject() const;

    // Sets `autoCollect` and stops the idle clock; every use of the asset restarts its idle time.
    void ResetCollect(bool collect);
    void OnLoad(stage::Ref<stage::Bundle> bundle);
    void OnLoad(Bytes content);
    void OnLoad(stage::Ref<stage::Object> mainObject);
    void MarkLoaded() { loaded = true; }

    // The bundle's object under "assets/assetsources/" + key (lower case); none with the warning
    // "path:<key> 403" when the bundle has none, and none without a bundle.
    stage::Ref<stage::Object> Load(const std::string& key) const;
    // As Load, restricted to objects of `type`.
    stage::Ref<stage::Object> LoadSubAsset(const std::string& key, const stage::TypeInfo& type) const;

    // A clone of the template `source` (or a new empty object when `source` is no template)
    // under `parent`, named as `source` and linked to this asset; none without `source`.
    stage::Ref<stage::Scenode> Instantiate(stage::Scenode* parent = nullptr,
                                           bool worldPositionStay = false);
    void AddLinkObject(stage::Ref<stage::Scenode> object);
    void RemoveLinkObject(const stage::Scenode* object);
    // The first linked object with that name; none with a warning when there is none.
    stage::Ref<stage::Scenode> GetLinkedObject(const std::string& name) const;
    void DestroyLinkedObjects();
    // Optionally destroys the linked objects, then has the manager release this asset.
    void ReleaseImmediate(bool destroyLinkedObjects);

    // The asset may be released now: idle (no running request, no living object, collectable,
    // needed by nobody) for `time` seconds since the pass that first saw it idle.
    bool Collect(float time);
    // Unlinks from dependencies and dependents, forgets the linked objects, unloads the bundle
    // with every object loaded from it.
    void Unload();

    std::string ToString() const { return "path:" + path(); }

private:
    // Drops destroyed objects from the front of `refList`; true when a living one is reached.
    bool HasLivingObject();

    std::shared_ptr<ResInfo> _info;
};

} // namespace game
