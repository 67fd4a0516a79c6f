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

const ClassDef& ApplicationWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Application>("Stage", "Application")
            .Ctor<CtorArgs<>>()
            .Getter<&Application::platform>("platform")
            .Getter<&Application::isMobilePlatform>("isMobilePlatform")
            .Getter<&Application::version>("version")
            .Getter<&Application::persistentDataPath>("persistentDataPath")
            .Getter<&Application::streamingAssetsPath>("streamingAssetsPath")
            .Getter<&Application::isPlaying>("isPlaying")
            .Property<&Application::targetFrameRate, &Application::SetTargetFrameRate>("targetFrameRate")
            .Property<&Application::runInBackground, &Application::SetRunInBackground>("runInBackground")
            .Static<&Application::Quit>("Quit")
            .Static<[](std::string_view url) { Application::OpenURL(url); }>("OpenURL")
            .Build();
    return def;
}

} // namespace game
