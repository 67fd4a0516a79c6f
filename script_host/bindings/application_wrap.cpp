// The binding table of "Stage.Application".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/application.h"
#include "stage/scene_manager.h"
#include "stage/time.h"

namespace game {

using stage::Application;
using stage::SceneManager;
using stage::Screen;
using stage::Time;

// Exposes application-wide information and requests to scripts through one table built on first
// use. Paths, platform, version and play state are getters with no setter, so scripts can only
// read them. The frame rate and background flag are properties whose writes go through
// Application's setters, and Quit and OpenURL are static entries called without an instance.
const ClassDef& ApplicationWrap::Def()
{
    // No base is named, so this table does not refer to BaseObject. The OpenURL lambda takes a
    // string_view, which does not own its text: the argument is good for the length of the call
    // only.
    static const ClassDef def =
        ClassBinding<Application>("Stage", "Application")
            .Ctor<CtorArgs<>>()
            .Getter<&Application::platform>("platform")
                .Doc("The platform the host runs on (LinuxDesktop here; tests may set another).")
            .Getter<&Application::isMobilePlatform>("isMobilePlatform")
                .Doc("True for Android and iOS.")
            .Getter<&Application::version>("version")
                .Doc("The application's version text (\"1.0.0\" unless set).")
            .Getter<&Application::persistentDataPath>("persistentDataPath")
                .Doc("The writable data folder.")
            .Getter<&Application::streamingAssetsPath>("streamingAssetsPath")
                .Doc("The folder of files shipped inside the package.")
            .Getter<&Application::isPlaying>("isPlaying")
                .Doc("True while the player runs (false after Player::Shutdown).")
            .Property<&Application::targetFrameRate, &Application::SetTargetFrameRate>("targetFrameRate")
                .Doc("Frames per second the player aims at.")
            .Property<&Application::runInBackground, &Application::SetRunInBackground>("runInBackground")
            .Static<&Application::Quit>("Quit")
                .Doc("Asks the host to quit.")
            .Static<[](std::string_view url) { Application::OpenURL(url); }>("OpenURL")
                .Args("url")
            .Build();
    return def;
}

} // namespace game
