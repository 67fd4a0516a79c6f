/*
 * Keeps the run-time state of one loaded resource and answers whether it can go. The OnLoad
 * overloads store what loading produced, after which the typed getters, Load and Instantiate serve
 * callers from it. Dependency links are kept on both sides, in linkedAssetBundleList and
 * linkedAssetList, so Unload has to undo both. Collect is meant to be polled: it combines the
 * request count, the linked scene objects, the dependents and an idle clock into a yes or no, and
 * releases nothing itself.
 */
#include "resources/asset.h"

#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "stage/bundle.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/scenode.h"
#include "stage/shader.h"
#include "stage/text_asset.h"
#include "stage/texture.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace game {

namespace {

// path() returns a reference, so its fallback must outlive the call.
const std::string EMPTY;

// Only ASCII letters are folded, so "UI/Login" becomes "assets/assetsources/ui/login" while the
// bytes of other characters pass through unchanged.
std::string SourceName(const std::string& key)
{
    std::string name = "assets/assetsources/" + key;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

template <typename T>
stage::Ref<T> SourceAs(const stage::Ref<stage::Object>& source)
{
    return stage::Cast<T>(source);
}

} // namespace

Asset::Asset(std::shared_ptr<ResInfo> info) : _info(std::move(info)) {}

Asset::~Asset() = default;

const std::string& Asset::path() const { return _info ? _info->url : EMPTY; }

// Looks at direct dependencies only; an asset without any is ready at once.
bool Asset::isDependencyReady() const
{
    for (const auto& dep : linkedAssetBundleList)
        if (!dep->loaded)
            return false;
    return true;
}

stage::Ref<stage::Material> Asset::material() const { return SourceAs<stage::Material>(source); }
stage::Ref<stage::Shader> Asset::shader() const { return SourceAs<stage::Shader>(source); }
stage::Ref<stage::Texture2D> Asset::texture() const { return SourceAs<stage::Texture2D>(source); }
// The engine has no audio; no source is ever an audio clip.
stage::Ref<stage::Object> Asset::audioClip() const { return {}; }
stage::Ref<stage::TextAsset> Asset::textAsset() const { return SourceAs<stage::TextAsset>(source); }
stage::Ref<stage::ObjectTemplate> Asset::sceneObject() const { return SourceAs<stage::ObjectTemplate>(source); }

void Asset::ResetCollect(bool collect)
{
    autoCollect = collect;
    collectTime = -1.0f;
}

// The overloads only store their argument; `loaded` stays false until MarkLoaded is called.
void Asset::OnLoad(stage::Ref<stage::Bundle> bundle) { assetBundle = std::move(bundle); }
void Asset::OnLoad(Bytes content) { bytes = std::move(content); }
void Asset::OnLoad(stage::Ref<stage::Object> mainObject) { source = std::move(mainObject); }

stage::Ref<stage::Object> Asset::Load(const std::string& key) const
{
    return LoadSubAsset(key, stage::Object::StaticType());
}

stage::Ref<stage::Object> Asset::LoadSubAsset(const std::string& key, const stage::TypeInfo& type) const
{
    if (!assetBundle)
        return {};
    auto found = assetBundle->LoadAsset(SourceName(key), type);
    if (!found)
        res_log::Warning("path:" + key + " 403");
    return found;
}

stage::Ref<stage::Scenode> Asset::Instantiate(stage::Scenode* parent, bool worldPositionStay)
{
    if (!source)
        return {};
    stage::Transform* parentTransform = IsNone(parent) ? nullptr : parent->transform();
    stage::Ref<stage::Scenode> made;
    std::string name;
    if (auto tmpl = sceneObject()) {
        std::string error;
        made = tmpl->Instantiate(parentTransform, worldPositionStay, &error);
        if (!made) {
            res_log::Error("asset:" + path() + " could not be instantiated: " + error);
            return {};
        }
        name = tmpl->name;
    } else {
        // Created without a parent and attached afterwards, so that worldPositionStay is applied
        // by SetParent.
        made = stage::Scenode::Create("Scenode", nullptr);
        if (parentTransform)
            made->transform()->SetParent(parentTransform, worldPositionStay);
        if (auto asAsset = stage::Cast<stage::AssetObject>(source))
            name = asAsset->name;
    }
    // An empty name leaves the object with the one it was created with.
    if (!name.empty())
        made->SetName(name);
    refList.push_back(made);
    return made;
}

void Asset::AddLinkObject(stage::Ref<stage::Scenode> object)
{
    if (object.Get() != nullptr)
        refList.push_back(std::move(object));
}

// Erases every matching entry, since AddLinkObject does not filter duplicates.
void Asset::RemoveLinkObject(const stage::Scenode* object)
{
    std::erase_if(refList, [object](const stage::Ref<stage::Scenode>& o) { return o.Get() == object; });
}

stage::Ref<stage::Scenode> Asset::GetLinkedObject(const std::string& name) const
{
    for (const auto& o : refList)
        if (o && o->name() == name)
            return o;
    res_log::Warning("asset:" + path() + " has no linked object named " + name);
    return {};
}

void Asset::DestroyLinkedObjects()
{
    // The list is moved out first, so a change to refList during destruction cannot disturb the
    // loop.
    auto objects = std::move(refList);
    refList.clear();
    for (auto& o : objects)
        if (o)
            stage::DestroyImmediate(o.Get());
}

void Asset::ReleaseImmediate(bool destroyLinkedObjects)
{
    // Must come before the release: Unload merely drops the handles in refList and makes no
    // DestroyImmediate call.
    if (destroyLinkedObjects)
        DestroyLinkedObjects();
    ResLoader::ReleaseAsset(stage::Ref<Asset>(this));
}

bool Asset::HasLivingObject()
{
    // Stops at the first living object: dead, dead, living, dead loses two entries and keeps two,
    // which is enough to answer true.
    std::size_t dead = 0;
    while (dead < refList.size() && !refList[dead])
        ++dead;
    refList.erase(refList.begin(), refList.begin() + static_cast<std::ptrdiff_t>(dead));
    return !refList.empty();
}

bool Asset::Collect(float time)
{
    if (operatingCount > 0 || !loaded)
        return false;
    if (HasLivingObject())
        return false;
    if (!autoCollect || !linkedAssetList.empty())
        return false;
    // The first idle pass starts the clock. With `time` 5 and a start at 100, passes answer true
    // from 105 on. The early returns above leave a running clock alone; ResetCollect stops it.
    if (collectTime < 0)
        collectTime = stage::Time::realtimeSinceStartup();
    return stage::Time::realtimeSinceStartup() >= collectTime + time;
}

void Asset::Unload()
{
    stage::Ref<Asset> self(this);  // the manager's map may hold the last handle
    for (const auto& dep : linkedAssetBundleList)
        std::erase_if(dep->linkedAssetList, [this](const stage::Ref<Asset>& a) { return a.Get() == this; });
    linkedAssetBundleList.clear();

    if (!linkedAssetList.empty()) {
        std::string message;
        if (loaded)
            message = "销毁了一个被其他资源引用的对象，这可能会导致异常，请检查。 path:" + path() + "\n";
        // Dependents drop their link too, so their isDependencyReady no longer waits for this
        // asset.
        for (const auto& dependent : linkedAssetList) {
            std::erase_if(dependent->linkedAssetBundleList,
                          [this](const stage::Ref<Asset>& a) { return a.Get() == this; });
            if (loaded)
                message += "asset:" + dependent->path() + "\n";
        }
        linkedAssetList.clear();
        if (loaded)
            res_log::Warning(message);
    }
    refList.clear();
    if (assetBundle) {
        assetBundle->Unload(true);
        assetBundle = nullptr;
    }
    source = nullptr;
    loaded = false;
}

} // namespace game
