// "Stage.Application", "Stage.Screen", "Stage.Time", "Stage.SceneManager": the engine's static
// facilities.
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

const ClassDef& ScreenWrap::Def()
{
    static const ClassDef def = ClassBinding<Screen>("Stage", "Screen")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&Screen::width>("width")
                                    .Getter<&Screen::height>("height")
                                    .Getter<&Screen::dpi>("dpi")
                                    .Static<&Screen::SetResolution>("SetResolution")
                                    .Build();
    return def;
}

const ClassDef& TimeWrap::Def()
{
    static const ClassDef def = ClassBinding<Time>("Stage", "Time")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&Time::time>("time")
                                    .Getter<&Time::deltaTime>("deltaTime")
                                    .Getter<&Time::unscaledTime>("unscaledTime")
                                    .Getter<&Time::unscaledDeltaTime>("unscaledDeltaTime")
                                    .Getter<&Time::fixedTime>("fixedTime")
                                    .Property<&Time::fixedDeltaTime, &Time::SetFixedDeltaTime>("fixedDeltaTime")
                                    .Property<&Time::maximumDeltaTime, &Time::SetMaximumDeltaTime>("maximumDeltaTime")
                                    .Property<&Time::timeScale, &Time::SetTimeScale>("timeScale")
                                    .Getter<&Time::frameCount>("frameCount")
                                    .Getter<&Time::inFixedTimeStep>("inFixedTimeStep")
                                    .Getter<&Time::realtimeSinceStartup>("realtimeSinceStartup")
                                    .Build();
    return def;
}

const ClassDef& SceneManagerWrap::Def()
{
    static const ClassDef def =
        ClassBinding<SceneManager>("Stage", "SceneManager")
            .Ctor<CtorArgs<>>()
            .Static<[](std::string_view name) { return SceneManager::LoadScene(name); }>("LoadScene")
            .Static<[](std::string_view name) { return SceneManager::HasScene(name); }>("HasScene")
            .Static<[]() { return SceneManager::activeSceneName(); }>("GetActiveSceneName")
            .Build();
    return def;
}

} // namespace game
