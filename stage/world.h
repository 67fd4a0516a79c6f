#pragma once
// The engine core's process-wide state: the scene roots, the frame loop's behaviour lists,
// deferred destroys, delayed calls, routines and time. Internal to the engine core (scene
// objects, behaviours, routines and the player); other code uses their public headers.
// Main thread only.
#include "stage/behaviour.h"
#include "stage/routine.h"
#include "stage/scenode.h"
#include "stage/time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

// One running routine: the coroutine frames and what the innermost one waits for.
struct RoutineState {
    GameBehaviour* owner = nullptr;
    Routine::Handle root;    // owned: destroyed when the routine ends
    Routine::Handle current; // the innermost nested frame, resumed by the loop
    RoutineWait wait;
    long long suspendedFrame = 0;
    bool finished = false;   // returned, stopped or failed
    bool running = false;    // inside Resume
    bool stopRequested = false;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState();

    // Runs the routine up to its next wait (or its end).
    void Resume();
    // Ends the routine; from inside the running routine it ends at its next wait.
    void Stop();
    // True when the wait is over.
    bool WaitIsOver();

private:
    void DestroyFrames() noexcept;
};

struct World {
    static World& Get();

    // -- scene
    std::vector<Ref<Scenode>> roots;

    // -- behaviour lists; nullptr marks a removed entry until the next compaction
    std::vector<GameBehaviour*> all;
    std::vector<GameBehaviour*> update;
    std::vector<GameBehaviour*> lateUpdate;
    std::vector<GameBehaviour*> fixedUpdate;
    std::vector<Ref<GameBehaviour>> pendingStart;
    int iterating = 0; // > 0 while a list is walked: no compaction then
    bool needsCompaction = false;

    // -- destruction
    struct PendingDestroy {
        Ref<Object> object;
        double atTime;
    };
    std::vector<PendingDestroy> destroyQueue;
    // Destroyed objects whose memory must outlive the current frame.
    std::vector<Ref<Object>> graveyard;

    // -- delayed calls by name
    struct InvokeEntry {
        GameBehaviour* owner;
        std::string name;
        double due;
        double rate; // > 0 for repeating calls
        std::uint64_t order;
        bool cancelled;
    };
    std::vector<InvokeEntry> invokes;
    std::uint64_t invokeOrder = 0;

    // -- routines
    std::vector<std::shared_ptr<RoutineState>> routines;

    // -- time
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0, fixedDeltaTime = 0.02, maximumDeltaTime = 0.3333, timeScale = 1;
    int frameCount = 0;
    std::uint64_t generation = 0; // Player::Reset calls
    bool inFixedStep = false;
    std::shared_ptr<Clock> clock;
    VirtualClock* virtualClock = nullptr; // set when `clock` is a virtual clock
    double clockOrigin = 0;               // clock reading at real time 0
    double lastFrameClock = 0;

    // -- player state
    bool inFrame = false;
    bool paused = false;
    bool focused = true;

    // Registration of behaviours in the lists.
    void AddBehaviour(GameBehaviour* b);
    void RemoveBehaviour(GameBehaviour* b);
    void AddStarted(GameBehaviour* b);
    void Compact();
    // Cancels delayed calls and stops routines of a behaviour being destroyed.
    void ForgetOwner(GameBehaviour* b);
    void RemoveRoot(Scenode* node);
    // Keeps `object` in memory until the end of the frame.
    void Bury(Ref<Object> object) { graveyard.push_back(std::move(object)); }

    // Frame phases.
    void StartPending();
    void RunFixedSteps();
    // Calls `Hook` on every entry of `list` that is active and enabled. The hook is a template
    // argument so that each walk makes a plain virtual call (instantiated for Update, LateUpdate
    // and FixedUpdate in world.cpp).
    template <void (GameBehaviour::*Hook)()>
    void RunUpdate(std::vector<GameBehaviour*>& list);
    void RunRoutines();
    void RunInvokes();
    void RunDestroyQueue();
    void Broadcast(std::uint32_t hookBit, const std::function<void(GameBehaviour&)>& call);
    // Destroys every root now (or only those not kept on loads).
    void DestroyRoots(bool keepSurvivors);

private:
    World();
};

} // namespace stage
