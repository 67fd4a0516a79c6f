/*
 * Keeps a registry of named scene builders and at most one pending load in a single state object.
 * A request just records the name; ProcessPendingLoad later destroys the old roots, runs the
 * builder, calls the handlers and marks the operation done, in that order. A newer request takes
 * the place of the pending one.
 */
#include "stage/scene_manager.h"

#include "stage/engine_log.h"
#include "stage/world.h"

#include <map>
#include <utility>
#include <vector>

namespace stage {

namespace {

struct SceneState {
    std::map<std::string, SceneManager::SceneBuilder, std::less<>> scenes;
    std::string active;
    std::string pending;
    bool hasPending = false;
    Ref<SceneLoadOperation> pendingOp; // the operation of the pending request, if it has one
    std::vector<std::pair<int, SceneManager::SceneLoadedHandler>> handlers;
    int nextId = 1;
};

SceneState& State()
{
    static SceneState* state = new SceneState(); // outlives objects destroyed at exit
    return *state;
}

} // namespace

void SceneManager::RegisterScene(std::string name, SceneBuilder builder)
{
    State().scenes[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name)
{
    auto& s = State();
    return s.scenes.find(name) != s.scenes.end();
}

bool SceneManager::LoadScene(std::string_view name)
{
    auto& s = State();
    if (s.scenes.find(name) == s.scenes.end()) {
        EngineLog::LogError("LoadScene: no scene named '" + std::string(name) + "'");
        return false;
    }
    if (s.pendingOp) {
        s.pendingOp->done = true; // replaced: its scene never loads
        s.pendingOp = nullptr;
    }
    s.pending = std::string(name);
    s.hasPending = true;
    return true;
}

Ref<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name)
{
    if (!LoadScene(name))
        return nullptr;
    auto op = MakeRef<SceneLoadOperation>(std::string(name));
    // Stored after LoadScene has run, since that call clears the operation of the request it
    // replaces.
    State().pendingOp = op;
    return op;
}

const std::string& SceneManager::activeSceneName()
{
    return State().active;
}

bool SceneManager::isLoadPending()
{
    return State().hasPending;
}

int SceneManager::AddSceneLoadedHandler(SceneLoadedHandler handler)
{
    auto& s = State();
    int id = s.nextId++;
    s.handlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoadedHandler(int id)
{
    std::erase_if(State().handlers, [id](const auto& h) { return h.first == id; });
}

void SceneManager::ProcessPendingLoad()
{
    auto& s = State();
    if (!s.hasPending)
        return;
    if (s.pendingOp && !s.pendingOp->allowSceneActivation)
        return; // held until the operation allows it
    // The request is taken out of the state before any callback runs. A LoadScene call made by the
    // builder or a handler therefore records a fresh request, which waits for the next call of
    // this function.
    std::string name = std::move(s.pending);
    s.hasPending = false;
    Ref<SceneLoadOperation> op = std::move(s.pendingOp);
    s.pendingOp = nullptr;
    auto it = s.scenes.find(name);
    if (it == s.scenes.end()) {
        if (op)
            op->done = true;
        return;
    }
    SceneBuilder builder = it->second; // the builder may register scenes
    World::Get().DestroyRoots(true);
    s.active = name;
    // A scene with an empty builder still becomes active and raises the event.
    if (builder) {
        try {
            builder();
        } catch (const std::exception& e) {
            EngineLog::LogException(e);
        }
    }
    // Iterating over a copy lets handlers subscribe or unsubscribe: one removed during this loop
    // is still called, one added waits for the next load.
    auto handlers = s.handlers;
    for (auto& h : handlers) {
        try {
            if (h.second)
                h.second(name);
        } catch (const std::exception& e) {
            EngineLog::LogException(e);
        }
    }
    // Set last, so code that sees the operation done finds the scene built and the handlers
    // called.
    if (op)
        op->done = true;
}

void SceneManager::Reset()
{
    auto& s = State();
    if (s.pendingOp)
        s.pendingOp->done = true;
    s.pendingOp = nullptr;
    s.scenes.clear();
    s.active.clear();
    s.pending.clear();
    s.hasPending = false;
    // `nextId` keeps counting, so an id from before the reset cannot remove a handler added after
    // it.
    s.handlers.clear();
}

} // namespace stage
