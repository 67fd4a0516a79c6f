#pragma once
// A file fetched from an arbitrary URL, and the request that fetches it.
//
// A `UrlAsset` holds the response as bytes, text or a texture (scripts may read and write all
// three) and the scene objects that use it. It may be dropped once no linked object lives and it
// has been idle for a given time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/object.h"

namespace stage {
class Scenode;
class Texture2D;
} // namespace stage

namespace game {

enum class UrlAssetType : std::int32_t {
    Bytes = 0,    // the response bytes
    Text = 1,     // the response decoded as UTF-8
    Texture = 2,  // an image texture made from the response
};

class UrlAsset : public stage::Object {
    STAGE_OBJECT(UrlAsset, stage::Object)
public:
    UrlAsset();
    ~UrlAsset() override;

    std::vector<std::uint8_t> bytes;
    std::string text;
    stage::Ref<stage::Texture2D> texture;
    // Real time in seconds of the last sign of use.
    double time = 0;
    std::vector<stage::Ref<stage::Scenode>> refList;

    void AddLinkObject(stage::Ref<stage::Scenode> object);
    // True when the asset may be dropped: no linked object lives (a living one restarts the idle
    // time) and `t` seconds have passed since the last sign of use. Dropping releases the bytes
    // and text and destroys the texture at once.
    bool Unload(double t);
};

class UrlAssetRequest : public stage::Object {
    STAGE_OBJECT(UrlAssetRequest, stage::Object)
public:
    using Callback = std::function<void(UrlAssetRequest&)>;

    UrlAssetRequest(std::string url, UrlAssetType type, bool cache);

    UrlAssetType urlAssetType = UrlAssetType::Bytes;
    stage::Ref<UrlAsset> mainAsset;
    std::string url;
    // The fetch's error text; empty on success.
    std::string error;
    bool isDone = false;
    // Keep the result in the manager's URL cache, keyed by URL.
    bool cache = false;
    bool isLoading = false;
    Callback callback;

    bool hasCallback() const { return static_cast<bool>(callback); }
    void BeginLoad(Callback onDone);
    // Ends the request with its result and calls the callback once.
    void EndLoad(std::string failure, stage::Ref<UrlAsset> asset);
    void Abort() { callback = nullptr; }
};

} // namespace game
