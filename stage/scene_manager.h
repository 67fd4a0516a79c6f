#pragma once
// Scenes by name.
//
// A scene is a builder function registered under a name; loading it (at the end of the current
// frame, or of the next frame when called outside one) destroys every root object not marked
// `DontDestroyOnLoad`, makes the scene active, runs its builder and then raises the scene-loaded
// event with the scene's name. Objects the builder creates get Awake/OnEnable as they are
// created and Start at the following frame. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "stage/routine.h"

namespace stage {

// A scene load requested with `LoadSceneAsync`. It is done once the scene was loaded, or once a
// later load request replaced it (that scene then never loads through it). While
// `allowSceneActivation` is false the load is held: it stays pending, with progress 0.9, until
// the flag is set again.
class SceneLoadOperation final : public AsyncOp {
    STAGE_OBJECT(SceneLoadOperation, AsyncOp)
public:
    explicit SceneLoadOperation(std::string scene) : sceneName(std::move(scene)) {}
    bool isDone() const override { return done; }
    float progress() const override { return done ? 1.0f : (allowSceneActivation ? 0.0f : 0.9f); }
    const std::string& scene() const { return sceneName; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string sceneName;
    bool done = false;
};

class SceneManager {
public:
    using SceneBuilder = std::function<void()>;
    using SceneLoadedHandler = std::function<void(const std::string& sceneName)>;

    // Registers (or replaces) the scene called `name`.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    // Requests a load of `name`; the last request of a frame wins. Returns false, with an
    // error log, for an unregistered name (nothing changes then).
    static bool LoadScene(std::string_view name);
    // As LoadScene, with an operation to poll (and to hold the load with); none, with the same
    // error log, for an unregistered name.
    static Ref<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // The active scene's name ("" before the first load).
    static const std::string& activeSceneName();
    // True between a load request and its completion.
    static bool isLoadPending();

    // Subscribes to the scene-loaded event; returns an id for removal.
    static int AddSceneLoadedHandler(SceneLoadedHandler handler);
    static void RemoveSceneLoadedHandler(int id);

    // Performs a pending load now (the frame loop calls this at the end of the frame).
    static void ProcessPendingLoad();
    // Forgets scenes, handlers and the active name (Player::Reset).
    static void Reset();
};

} // namespace stage
