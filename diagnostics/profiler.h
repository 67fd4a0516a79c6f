#pragma once
// A hierarchical push/pop sampler of real time. Host code and scripts bracket work with Push(name)
// and Pop(); once a second Dump() reports a tree of call counts and times. It samples only while
// sampling is switched on (the output panel does so while its profiler tab is on screen), so it
// costs nothing otherwise (an unsampled Push or Pop only marks its pairing). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/interval_checker.h"
#include "util/singleton.h"

namespace game {

struct ProfilerNode {
    std::string name;
    int callTimes = 0;
    int maxCallTimes = 0;
    float lastTime = 0;
    float timeConsuming = 0;
    float maxTimeConsuming = 0;
    ProfilerNode* parent = nullptr;
    std::vector<std::unique_ptr<ProfilerNode>> children; // in order of first push
};

class Profiler {
public:
    Profiler();

    static Profiler& Ins() { return Singleton<Profiler>::ins(); }

    void Push(const std::string& name);
    void Pop();
    // The report when a second has passed since the last one, else none.
    std::optional<std::string> Dump();
    void Reset();
    void SetLevel(int level) { maxLevel = level; }
    int MaxLevel() const { return maxLevel; }

    // Switched on by the output panel while its profiler tab is shown.
    void SetSampling(bool on) { sampling = on; }
    bool Sampling() const { return sampling; }

private:
    void Walk(const ProfilerNode& node, int level);
    static void ClearPeriod(ProfilerNode& node);

    bool first = true;
    std::unique_ptr<ProfilerNode> root;
    ProfilerNode* curNode = nullptr;
    std::string builder;
    IntervalChecker intervalChecker{1.0f};
    int maxLevel = 10;
    bool sampling = false;
    // One entry per Push still open, whether or not it was sampled: a Pop closes exactly what
    // its Push opened, so the tree stays balanced when sampling flips between the two.
    std::vector<bool> openPushes;
};

} // namespace game
