/*
 * Gives engine tests a reset player on a virtual clock and two ways to observe it. A test derived
 * from EngineTest advances the engine with Frames or Player::Frame, then inspects Recorder's
 * journal for hook order or a LogCapture for messages. The journal is one static vector shared by
 * all Recorders and survives Player::Reset, so a test that compares it has to clear it first.
 */
#pragma once
// Shared set-up for engine tests: a fresh engine on a virtual clock, and a recorder of hook calls.
#include "stage/behaviour.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/transform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace stage::testing {

// Collects log messages of one type for assertions.
class LogCapture {
public:
    LogCapture()
    {
        // The handler captures this, so the object must stay at one address while subscribed; the
        // mutex member already rules out copying and moving.
        id = EngineLog::AddLogHandler([this](const std::string& m, const std::string&, LogType t) {
            std::lock_guard lock(locker);
            // The trace is dropped here, so Contains can match message text only.
            entries.push_back({t, m});
        });
    }
    // The destructor body runs before the members are destroyed, so the handler is unsubscribed
    // while the entries and mutex it uses still exist.
    ~LogCapture() { EngineLog::RemoveLogHandler(id); }
    int Count(LogType type) const
    {
        std::lock_guard lock(locker);
        int n = 0;
        for (auto& e : entries)
            n += e.first == type;
        return n;
    }
    bool Contains(std::string_view text) const
    {
        std::lock_guard lock(locker);
        for (auto& e : entries)
            if (e.second.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex locker;
    std::vector<std::pair<LogType, std::string>> entries;
    int id = 0;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::SetPrintToStderr(false);
        Player::Reset();
        clock = &Player::UseVirtualClock();
    }
    void TearDown() override
    {
        // Objects a test left behind are destroyed here, and their OnDisable and OnDestroy hooks
        // can still write to the journal.
        Player::Reset();
        EngineLog::SetPrintToStderr(true);
    }
    // Runs `n` frames of `delta` seconds each.
    static void Frames(int n, float delta = 0.02f)
    {
        for (int i = 0; i < n; ++i)
            Player::Frame(delta);
    }
    VirtualClock* clock = nullptr;
};

// A behaviour that appends "<tag>:<hook>" to a shared journal for every hook.
class Recorder : public GameBehaviour {
    STAGE_COMPONENT(Recorder, GameBehaviour)
public:
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
    Recorder() = default;
    // With frames false, the three per-frame hooks stay out of the journal while the other hooks
    // are still noted.
    explicit Recorder(std::string tag_, bool frames = true) : tag(std::move(tag_)), recordFrames(frames)
    {
    }
    std::string tag = "r";
    bool recordFrames = true;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override
    {
        if (recordFrames)
            Note("FixedUpdate");
    }
    void Update() override
    {
        if (recordFrames)
            Note("Update");
    }
    void LateUpdate() override
    {
        if (recordFrames)
            Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void CopyFrom(const Component& source) override
    {
        GameBehaviour::CopyFrom(source);
        // The cast is unchecked, so the source has to be a Recorder.
        auto& r = static_cast<const Recorder&>(source);
        tag = r.tag;
        recordFrames = r.recordFrames;
    }

private:
    void Note(const char* hook) { Journal().push_back(tag + ":" + hook); }
};

} // namespace stage::testing
