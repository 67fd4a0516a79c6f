/*
 * Turns the bytes of a bundle into live engine objects and answers lookups on them. The
 * synchronous and background loads meet in Decode, which has the container split into entries and
 * makes an object from each; one bad entry fails the whole load. Lookups then walk the decoded
 * items in bundle order, comparing lower-cased names and type records, and do no decoding of their
 * own. Once a bundle is unloaded, lookups on it come back empty.
 */
#include "stage/bundle.h"

#include <filesystem>

#include "stage/bundle_format.h"
#include "stage/file_access.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/shader.h"
#include "stage/text_asset.h"
#include "stage/texture.h"

namespace stage {

namespace {
// allAssets() returns a reference, so its empty answer has to outlive the call.
const std::vector<Ref<Object>> NO_OBJECTS;

// The object's own name: the last path segment without its extension.
std::string ObjectNameOf(const std::string& entryName)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    std::string stem = entryName.substr(entryName.find_last_of('/') + 1);
    // The first dot counts, so "ui/panel.main.prefab" gives "panel". A name that starts with a dot
    // is kept whole, since cutting there would leave nothing.
    const std::size_t dot = stem.find('.');
    return dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
}

// Uses up the entry: a text asset takes over the payload, while the other kinds only read it. A
// failed decode leaves `made` empty and its reason in `why`, and the shared check at the end turns
// that into one message with the entry's name and kind.
Ref<AssetObject> MakeObject(BundleEntry& e, std::string& error)
{
    const std::string objectName = ObjectNameOf(e.name);
    // A view into the payload, not a copy, so it must not be used after the payload is moved away.
    // The text asset case moves it and returns at once.
    const std::string_view text(reinterpret_cast<const char*>(e.payload.data()), e.payload.size());
    std::string why;
    Ref<AssetObject> made;
    switch (e.kind) {
    case BundleObjectKind::TextAsset:
        return MakeRef<TextAsset>(objectName, std::move(e.payload));
    case BundleObjectKind::Texture: {
        DecodedImage image;
        if (DecodeImage(e.payload, image, why)) {
            auto t = MakeRef<Texture2D>(std::move(image));
            t->name = objectName;
            t->Apply();
            made = t;
        }
        break;
    }
    case BundleObjectKind::ObjectTemplate:
        made = ObjectTemplate::Parse(text, why);
        break;
    case BundleObjectKind::Material:
        made = Material::Parse(text, objectName, why);
        break;
    case BundleObjectKind::Shader:
        made = Shader::Parse(text, objectName, why);
        break;
    }
    if (!made)
        error = "bundle object \"" + e.name + "\" (" + ToString(e.kind) + ") is invalid: " + why;
    return made;
}
} // namespace

Ref<Bundle> BundleCreateRequest::bundle() const
{
    // `result` is touched only after isDone(), because until then the worker may still be writing
    // it.
    return isDone() ? result : Ref<Bundle>();
}

Ref<Object> BundleAssetRequest::asset() const
{
    if (!isDone() || found.empty())
        return {};
    return found.front();
}

const std::vector<Ref<Object>>& BundleAssetRequest::allAssets() const
{
    return isDone() ? found : NO_OBJECTS;
}

// All or nothing: on the first object that fails, the half-filled bundle is dropped with its last
// handle and `error` keeps that object's message.
Ref<Bundle> Bundle::Decode(std::span<const std::uint8_t> bytes, std::string name, std::string& error)
{
    std::vector<BundleEntry> entries;
    if (!ReadBundleEntries(bytes, entries, error))
        return {};
    Ref<Bundle> bundle = MakeRef<Bundle>();
    bundle->bundleName = std::move(name);
    bundle->items.reserve(entries.size());
    for (BundleEntry& e : entries) {
        Ref<AssetObject> object = MakeObject(e, error);
        if (!object)
            return {};
        // MakeObject may have taken the payload but leaves the name alone, so it can still be
        // copied here. Storing the key means a lookup folds only the name it was asked for.
        bundle->items.push_back({e.name, BundleNameKey(e.name), std::move(object)});
    }
    return bundle;
}

Ref<Bundle> Bundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string& error, std::string name)
{
    return Decode(bytes, std::move(name), error);
}

Ref<Bundle> Bundle::LoadFromFile(const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!FileAccess::ReadAll(path, bytes, error))
        return {};
    // Only the last path component becomes the bundle's name: "data/ui.bundle" is named
    // "ui.bundle".
    Ref<Bundle> b = Decode(bytes, std::filesystem::path(path).filename().string(), error);
    if (!b)
        error = path + ": " + error;
    return b;
}

Ref<BundleCreateRequest> Bundle::LoadFromFileAsync(const std::string& path, LoadPriority priority)
{
    Ref<BundleCreateRequest> request = MakeRef<BundleCreateRequest>(priority);
    // The job holds its own handle to the request and its own copy of the path, as the caller may
    // let go of both before the worker runs.
    BackgroundLoader::Instance().Post(priority, [request, path] {
        std::string error;
        // An exception that left the job here would skip Complete() below, and the caller polls
        // for that.
        try {
            std::vector<std::uint8_t> bytes;
            if (FileAccess::ReadAll(path, bytes, error)) {
                request->SetProgress(0.5f); // read; decoding follows
                request->result = Decode(bytes, std::filesystem::path(path).filename().string(), error);
                if (!request->result)
                    error = path + ": " + error;
            }
        } catch (const std::exception& e) { // out of memory on a huge bundle, say
            request->result = nullptr;
            error = path + ": " + e.what();
        }
        // An empty message stands for success. This call stays last because bundle() reads
        // `result` as soon as the request is done.
        request->Complete(request->result ? std::string() : error);
    });
    return request;
}

Ref<BundleCreateRequest> Bundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes, LoadPriority priority)
{
    Ref<BundleCreateRequest> request = MakeRef<BundleCreateRequest>(priority);
    // The bytes move into the job, which keeps them alive while Decode reads them through a span.
    BackgroundLoader::Instance().Post(priority, [request, data = std::move(bytes)] {
        request->SetProgress(0.1f);
        std::string error;
        try {
            request->result = Decode(data, std::string(), error);
        } catch (const std::exception& e) {
            request->result = nullptr;
            error = e.what();
        }
        request->Complete(request->result ? std::string() : error);
    });
    return request;
}

// Keys are unique within a bundle, so at most one item can match; if its type does not fit, the
// answer is none.
Ref<Object> Bundle::LoadAsset(const std::string& name, const TypeInfo& type) const
{
    if (unloaded)
        return {};
    const std::string key = BundleNameKey(name);
    for (const Item& item : items)
        if (item.key == key && item.object && item.object->GetType().IsA(type))
            return Ref<Object>(item.object);
    return {};
}

std::vector<Ref<Object>> Bundle::LoadAllAssets(const TypeInfo& type) const
{
    std::vector<Ref<Object>> out;
    if (unloaded)
        return out;
    for (const Item& item : items)
        if (item.object && item.object->GetType().IsA(type))
            out.push_back(Ref<Object>(item.object));
    return out;
}

// Ignores the type, so this can be true for a name that LoadAsset refuses for the type asked.
bool Bundle::Contains(const std::string& name) const
{
    if (unloaded)
        return false;
    const std::string key = BundleNameKey(name);
    for (const Item& item : items)
        if (item.key == key)
            return true;
    return false;
}

std::vector<std::string> Bundle::GetAllAssetNames() const
{
    std::vector<std::string> out;
    if (!unloaded)
        for (const Item& item : items)
            out.push_back(item.name);
    return out;
}

// Objects are decoded when the bundle opens (off the main thread), so these complete at once.
Ref<BundleAssetRequest> Bundle::LoadAssetAsync(const std::string& name, const TypeInfo& type, LoadPriority priority)
{
    Ref<BundleAssetRequest> request = MakeRef<BundleAssetRequest>(priority);
    if (Ref<Object> found = LoadAsset(name, type))
        request->found.push_back(std::move(found));
    // LoadAsset gives none for an unloaded bundle too, so that case ends with this same message.
    request->Complete(request->found.empty() ? "no object \"" + name + "\" of type " + type.Name() +
                                                   " in bundle " + bundleName
                                             : std::string());
    return request;
}

Ref<BundleAssetRequest> Bundle::LoadAllAssetsAsync(LoadPriority priority)
{
    Ref<BundleAssetRequest> request = MakeRef<BundleAssetRequest>(priority);
    // An empty list is not reported as an error here, unlike a single object that is not found.
    request->found = LoadAllAssets();
    request->Complete();
    return request;
}

void Bundle::Unload(bool unloadAllLoadedObjects)
{
    // Only the first call has an effect: Unload(true) after Unload(false) destroys nothing, as the
    // items are already gone.
    if (unloaded)
        return;
    unloaded = true;
    if (unloadAllLoadedObjects)
        for (Item& item : items)
            if (item.object)
                item.object->Destroy();
    items.clear();
}

} // namespace stage
