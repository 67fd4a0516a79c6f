#pragma once
// The built-in bundles: the application package carries an edition of the bundle files, their
// index ("buildin.bytes", see buildin_index.h) and the version table as built. On every start
// the unpack routine reads the index and, when the package's table is newer than the cached one,
// unpacks that table into the cache (keeping the downloaded bits of unchanged rows), so that a
// first start can run without the server.
#include <functional>
#include <string>
#include <vector>

#include "stage/behaviour.h"
#include "stage/routine.h"
#include "stage/texture.h"

namespace game {

class BuildinAssetManager : public stage::GameBehaviour {
    STAGE_OBJECT(BuildinAssetManager, stage::GameBehaviour)
public:
    // Name of the scene object that runs the unpack; it exists while an unpack runs.
    static constexpr const char* CACHE_OBJECT_NAME = "_cache";

    // The unpack is over (the boot waits for this before reading any table).
    static bool isReady();
    static void SetIsReady(bool value);

    // Starts the unpack unless it is done or running: empties the index and runs the routine
    // on a new surviving scene object "_cache".
    static void Load();
    // Deletes the cached table, clears `isReady` and runs `Load()`: the package's table is
    // unpacked again even when the versions are equal.
    static void Reload();
    // The hash the index lists for `path`, or none.
    static const std::string* GetAssetHashCode(const std::string& path);

private:
    stage::Routine Unpack();
    static bool ready;  // main thread only
};

// Files at the top of the package folder (the application's assets on a phone), and loading the
// loading-page picture from there.
class AndroidAssetLoader {
public:
    static constexpr const char* splashscreenAssetPath = "splashscreen.jpg";
    static constexpr const char* loadingPageAssetPath = "loadingpage.jpg";

    // The name is among the package folder's top-level names (listed once and kept).
    static bool IsExists(const std::string& fname);
    static const std::string& streamingPath();
    // Fetches package folder + "/" + `assetName` as a routine on `host` and, when it decodes as
    // a picture, hands the texture to `show` (which puts it on the loading view's raw image,
    // tinted opaque white). A failed fetch or decode is a warning and `show` is not called.
    static stage::RoutineHandle LoadImage(stage::GameBehaviour& host, const std::string& assetName,
                                          std::function<void(const stage::Ref<stage::Texture2D>&)> show);
    // Forgets the kept listing (tests, or after the package folder changed).
    static void ResetListing();
};

} // namespace game
