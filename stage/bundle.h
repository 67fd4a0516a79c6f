#pragma once
// Bundles: a container of named objects (bundle_format.h) opened into engine objects.
//
// Opening runs on the background loader: reading the file, checking the container and decoding
// every object (textures into pixels, templates and records parsed) happen off the main thread,
// at the priority given. The main thread polls the returned `BundleCreateRequest`.
//
// Objects are looked up by name ignoring ASCII case (conventionally
// "assets/assetsources/<source path>") and by type through the type records: asking for
// `Object::StaticType()` accepts any kind. `Unload(true)` destroys every object the bundle made
// (they then test as none); `Unload(false)` lets objects already handed out live on. Either way
// the bundle yields nothing afterwards.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stage/asset_object.h"
#include "stage/background_loader.h"
#include "stage/object.h"

namespace stage {

class Bundle;
class AssetObject;

class BundleCreateRequest : public LoadOperation {
    STAGE_OBJECT(BundleCreateRequest, LoadOperation)
public:
    explicit BundleCreateRequest(LoadPriority priority) : LoadOperation(priority) {}
    // The opened bundle once done without error; none before and on failure.
    Ref<Bundle> bundle() const;

private:
    friend class Bundle;
    Ref<Bundle> result; // written by the worker before Complete()
};

// Loading one or all objects of an open bundle, completed on the background loader.
class BundleAssetRequest : public LoadOperation {
    STAGE_OBJECT(BundleAssetRequest, LoadOperation)
public:
    explicit BundleAssetRequest(LoadPriority priority) : LoadOperation(priority) {}
    // The first object found; none before done and when nothing matched.
    Ref<Object> asset() const;
    // Every object found, in bundle order.
    const std::vector<Ref<Object>>& allAssets() const;

private:
    friend class Bundle;
    std::vector<Ref<Object>> found; // written by the worker before Complete()
};

class Bundle : public Object {
    STAGE_OBJECT(Bundle, Object)
public:
    static Ref<BundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                      LoadPriority priority = LoadPriority::Normal);
    static Ref<BundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                        LoadPriority priority = LoadPriority::Normal);
    // Synchronous forms for tools and tests; none with `error` set on failure.
    static Ref<Bundle> LoadFromFile(const std::string& path, std::string& error);
    static Ref<Bundle> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string& error,
                                      std::string name = {});

    // The file name the bundle was opened from, or the name given for bytes.
    const std::string& name() const { return bundleName; }
    bool isUnloaded() const { return unloaded; }

    // The object named `name` that is a `type` (or derived); none when absent or unloaded.
    Ref<Object> LoadAsset(const std::string& name, const TypeInfo& type) const;
    Ref<Object> LoadAsset(const std::string& name) const { return LoadAsset(name, Object::StaticType()); }
    template <typename T>
    Ref<T> LoadAsset(const std::string& name) const
    {
        return Cast<T>(LoadAsset(name, T::StaticType()));
    }
    // Every object, in bundle order (of `type` when given).
    std::vector<Ref<Object>> LoadAllAssets(const TypeInfo& type = Object::StaticType()) const;
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;

    Ref<BundleAssetRequest> LoadAssetAsync(const std::string& name, const TypeInfo& type,
                                           LoadPriority priority = LoadPriority::Normal);
    Ref<BundleAssetRequest> LoadAllAssetsAsync(LoadPriority priority = LoadPriority::Normal);

    void Unload(bool unloadAllLoadedObjects);

private:
    struct Item {
        std::string name;
        std::string key; // lower case
        Ref<AssetObject> object;
    };
    static Ref<Bundle> Decode(std::span<const std::uint8_t> bytes, std::string name,
                              std::string& error);

    std::string bundleName;
    std::vector<Item> items;
    // Set on the main thread; async loads started before an Unload still see the items, which
    // are immutable until the bundle itself goes away.
    bool unloaded = false;
};

} // namespace stage
