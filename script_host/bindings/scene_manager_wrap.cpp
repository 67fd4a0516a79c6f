// The binding table of "Stage.SceneManager".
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

// Every call returns a reference to the same table, which lives until static destruction, so
// callers can keep the reference without owning it.
const ClassDef& SceneManagerWrap::Def()
{
    // Built once, on the first call; the language makes concurrent first calls wait for it. Args,
    // Nullable and Doc describe the entry added just before them, so a new entry goes after the
    // whole group of the previous one, not inside it.
    static const ClassDef def =
        ClassBinding<SceneManager>("Stage", "SceneManager")
            .Ctor<CtorArgs<>>()
            .Static<[](std::string_view name) { return SceneManager::LoadScene(name); }>("LoadScene")
                .Args("name")
            .Static<[](std::string_view name) { return SceneManager::LoadSceneAsync(name); }>("LoadSceneAsync")
                .Args("name")
                .Nullable()
                .Doc("As LoadScene, with an operation to poll; none for an unknown scene.")
            .Static<[](std::string_view name) { return SceneManager::HasScene(name); }>("HasScene")
                .Args("name")
            .Static<[]() { return SceneManager::activeSceneName(); }>("GetActiveSceneName")
            .Build();
    return def;
}

} // namespace game
