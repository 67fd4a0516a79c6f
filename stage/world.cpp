#include "stage/world.h"

#include "stage/engine_log.h"
#include "stage/time.h"
#include "stage/transform.h"

#include <algorithm>
#include <exception>

namespace stage {

namespace {

// Runs a hook, turning an escaping exception into an error log: a faulty component must not
// take the frame loop down.
template <typename F>
void Guarded(F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException("unknown exception in a component hook");
    }
}

} // namespace

World& World::Get()
{
    // Never destroyed: objects still alive at exit must not run hooks during static teardown.
    static World* world = new World();
    return *world;
}

World::World() : clock(std::make_shared<SteadyClock>())
{
    clockOrigin = clock->Now();
    lastFrameClock = clockOrigin;
}

void World::AddBehaviour(GameBehaviour* b)
{
    if (b->allSlot != GameBehaviour::NO_SLOT)
        return;
    b->allSlot = all.size();
    all.push_back(b);
}

void World::AddStarted(GameBehaviour* b)
{
    auto add = [&](std::vector<GameBehaviour*>& list, std::size_t& slot, std::uint32_t bit) {
        if ((b->declaredHooks() & bit) && slot == GameBehaviour::NO_SLOT) {
            slot = list.size();
            list.push_back(b);
        }
    };
    add(update, b->updateSlot, HOOK_UPDATE);
    add(lateUpdate, b->lateUpdateSlot, HOOK_LATE_UPDATE);
    add(fixedUpdate, b->fixedUpdateSlot, HOOK_FIXED_UPDATE);
}

void World::RemoveBehaviour(GameBehaviour* b)
{
    auto clear = [&](std::vector<GameBehaviour*>& list, std::size_t& slot) {
        if (slot != GameBehaviour::NO_SLOT && slot < list.size() && list[slot] == b) {
            list[slot] = nullptr;
            needsCompaction = true;
        }
        slot = GameBehaviour::NO_SLOT;
    };
    clear(all, b->allSlot);
    clear(update, b->updateSlot);
    clear(lateUpdate, b->lateUpdateSlot);
    clear(fixedUpdate, b->fixedUpdateSlot);
}

void World::Compact()
{
    if (!needsCompaction || iterating > 0)
        return;
    auto compact = [](std::vector<GameBehaviour*>& list, std::size_t GameBehaviour::*slot) {
        std::size_t out = 0;
        for (GameBehaviour* b : list)
            if (b) {
                b->*slot = out;
                list[out++] = b;
            }
        list.resize(out);
    };
    compact(all, &GameBehaviour::allSlot);
    compact(update, &GameBehaviour::updateSlot);
    compact(lateUpdate, &GameBehaviour::lateUpdateSlot);
    compact(fixedUpdate, &GameBehaviour::fixedUpdateSlot);
    needsCompaction = false;
}

void World::ForgetOwner(GameBehaviour* b)
{
    for (auto& e : invokes)
        if (e.owner == b)
            e.cancelled = true;
    // Stopping destroys frames whose locals may start routines: walk a snapshot.
    auto snapshot = routines;
    for (auto& r : snapshot)
        if (r->owner == b)
            r->Stop();
    std::erase_if(pendingStart, [b](const Ref<GameBehaviour>& p) { return p.Get() == b; });
}

void World::RemoveRoot(Scenode* node)
{
    auto it = std::find_if(roots.begin(), roots.end(),
                           [node](const Ref<Scenode>& r) { return r.Get() == node; });
    if (it != roots.end()) {
        Bury(Ref<Object>(it->Get()));
        roots.erase(it);
    }
}

void World::StartPending()
{
    std::vector<Ref<GameBehaviour>> batch;
    batch.swap(pendingStart);
    for (auto& b : batch) {
        b->startQueued = false;
        if (b->IsDestroyed() || b->started || !b->isActiveAndEnabled())
            continue; // disabled ones queue again when enabled
        b->started = true;
        Guarded([&] { b->Start(); });
        if (!b->IsDestroyed())
            AddStarted(b.Get());
    }
}

template <void (GameBehaviour::*Hook)()>
void World::RunUpdate(std::vector<GameBehaviour*>& list)
{
    ++iterating;
    // Entries appended during the walk (none today: lists grow only in StartPending) wait for
    // the next frame; removed ones are nullptr.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameBehaviour* b = list[i];
        if (b && b->isActiveAndEnabled()) {
            try {
                (b->*Hook)();
            } catch (const std::exception& e) {
                EngineLog::LogException(e);
            } catch (...) {
                EngineLog::LogException("unknown exception in a component hook");
            }
        }
    }
    --iterating;
}

template void World::RunUpdate<&GameBehaviour::Update>(std::vector<GameBehaviour*>&);
template void World::RunUpdate<&GameBehaviour::LateUpdate>(std::vector<GameBehaviour*>&);
template void World::RunUpdate<&GameBehaviour::FixedUpdate>(std::vector<GameBehaviour*>&);

void World::RunFixedSteps()
{
    // Steps until the fixed clock reaches game time; game time advanced by at most
    // maximumDeltaTime this frame, which bounds the catch-up.
    // The number of steps is capped as well; past the cap the backlog is dropped (the fixed
    // clock jumps to game time), so no setting makes a frame endless.
    const double epsilon = 1e-9;
    int steps = 0;
    while (fixedTime + fixedDeltaTime <= time + epsilon) {
        if (steps == Time::MAX_FIXED_STEPS_PER_FRAME) {
            fixedTime = time;
            break;
        }
        ++steps;
        fixedTime += fixedDeltaTime;
        inFixedStep = true;
        Time::Publish();
        RunUpdate<&GameBehaviour::FixedUpdate>(fixedUpdate);
        inFixedStep = false;
        Time::Publish();
    }
}

void World::RunRoutines()
{
    ++iterating;
    // Routines started during this pass are not resumed in it.
    const std::size_t n = routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> r = routines[i];
        if (r->finished || r->suspendedFrame >= frameCount)
            continue;
        if (r->WaitIsOver())
            r->Resume();
    }
    --iterating;
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& r) { return r->finished; });
}

void World::RunInvokes()
{
    // Calls due now, in due order; calls scheduled by these callbacks wait for a later frame.
    struct Due {
        std::size_t index;
        double due;
        std::uint64_t order;
    };
    std::vector<Due> dueNow;
    for (std::size_t i = 0; i < invokes.size(); ++i) {
        const auto& e = invokes[i];
        if (!e.cancelled && e.due <= time)
            dueNow.push_back({i, e.due, e.order});
    }
    std::sort(dueNow.begin(), dueNow.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Due& d : dueNow) {
        // Re-read by index: callbacks may append entries (reallocating) or cancel this one.
        if (invokes[d.index].cancelled)
            continue;
        GameBehaviour* owner = invokes[d.index].owner;
        std::string name = invokes[d.index].name;
        if (invokes[d.index].rate > 0) {
            invokes[d.index].due += invokes[d.index].rate;
            if (invokes[d.index].due <= time) // fell far behind: one call per frame at most
                invokes[d.index].due = time + invokes[d.index].rate;
        } else {
            invokes[d.index].cancelled = true;
        }
        if (!owner->IsDestroyed())
            owner->CallByName(name);
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::RunDestroyQueue()
{
    // Destroys may queue further destroys (OnDestroy); run until none is due.
    for (;;) {
        std::vector<Ref<Object>> due;
        for (auto it = destroyQueue.begin(); it != destroyQueue.end();) {
            if (it->atTime <= time) {
                due.push_back(std::move(it->object));
                it = destroyQueue.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty())
            break;
        for (auto& obj : due)
            if (!obj->IsDestroyed())
                obj->DestroyNow();
    }
}

void World::Broadcast(std::uint32_t hookBit, const std::function<void(GameBehaviour&)>& call)
{
    ++iterating;
    const std::size_t n = all.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameBehaviour* b = all[i];
        if (b && (b->declaredHooks() & hookBit) && b->isActiveAndEnabled())
            Guarded([&] { call(*b); });
    }
    --iterating;
    Compact();
}

void World::DestroyRoots(bool keepSurvivors)
{
    std::vector<Ref<Scenode>> snapshot = roots;
    for (auto& r : snapshot)
        if (!(keepSurvivors && r->dontDestroyOnLoad()))
            r->DestroyNow();
}

// ------------------------------------------------------------------------------ RoutineState

RoutineState::~RoutineState()
{
    DestroyFrames();
}

void RoutineState::DestroyFrames() noexcept
{
    if (root) {
        // Destroying the outermost frame destroys the nested ones it awaits.
        std::exchange(root, {}).destroy();
        current = {};
    }
}

void RoutineState::Resume()
{
    if (finished || !current)
        return;
    running = true;
    current.resume();
    running = false;
    if (finished || stopRequested) {
        finished = true;
        DestroyFrames();
    }
}

void RoutineState::Stop()
{
    finished = true;
    if (running)
        stopRequested = true; // the frame is on the stack: destroy it when it suspends
    else
        DestroyFrames();
}

bool RoutineState::WaitIsOver()
{
    World& w = World::Get();
    switch (wait.kind) {
    case RoutineWait::Kind::Frames:
        return w.frameCount >= wait.untilFrame;
    case RoutineWait::Kind::ScaledTime:
        return w.time >= wait.until;
    case RoutineWait::Kind::RealTime:
        return Time::realtimeSinceStartupAsDouble() >= wait.until;
    case RoutineWait::Kind::Condition: {
        bool over = false;
        try {
            over = !wait.ready || wait.ready();
        } catch (const std::exception& e) {
            EngineLog::LogException(e);
            Stop();
        }
        return over;
    }
    case RoutineWait::Kind::Routine:
        return !wait.other || wait.other->finished;
    case RoutineWait::Kind::Async:
        return IsNone(wait.op.Get()) || wait.op->isDone();
    }
    return true;
}

} // namespace stage
