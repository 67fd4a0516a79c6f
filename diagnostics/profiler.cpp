/*
 * Builds a call tree from paired Push and Pop calls and prints it as indented text. Push steps
 * down to a child of curNode and stamps its start; Pop adds the elapsed time and steps back up, so
 * the calls must nest. Dump writes the tree out and zeroes the period's counts and times, while
 * nodes and their maxima last until Reset.
 */
#include "diagnostics/profiler.h"

#include <cmath>
#include <cstdio>

#include "stage/time.h"

namespace game {
namespace {

// Milliseconds with at most one decimal ("0.#").
std::string FormatMs(float seconds)
{
    // Rounds to tenths of a millisecond: 0.01234 s gives "12.3", and 0.012 s gives "12".
    const double ms = std::round(static_cast<double>(seconds) * 1000.0 * 10.0) / 10.0;
    char text[64];
    if (ms == std::floor(ms))
        std::snprintf(text, sizeof text, "%.0f", ms);
    else
        std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

} // namespace

Profiler::Profiler() { Reset(); }

void Profiler::Push(const std::string& name)
{
    // Recorded before the sampling test, so the matching Pop knows whether this Push moved
    // curNode.
    openPushes.push_back(sampling);
    if (!sampling)
        return;
    ProfilerNode* found = nullptr;
    // Searches just the current node's children: the same name under another parent, or pushed
    // recursively, gets a node and start time of its own.
    for (auto& child : curNode->children) {
        if (child->name == name) {
            found = child.get();
            break;
        }
    }
    if (found == nullptr) {
        auto node = std::make_unique<ProfilerNode>();
        node->name = name;
        node->parent = curNode;
        found = node.get();
        curNode->children.push_back(std::move(node));
    }
    curNode = found;
    ++curNode->callTimes;
    curNode->lastTime = stage::Time::realtimeSinceStartup();
}

void Profiler::Pop()
{
    if (openPushes.empty()) {
        if (sampling)  // a pop without a matching push
            Reset();
        return;
    }
    const bool sampledPush = openPushes.back();
    openPushes.pop_back();
    // A Push made while sampling was off opened no node; a Reset since the Push closed it.
    if (!sampledPush || curNode->parent == nullptr)
        return;
    if (!sampling) {  // switched off inside the section: close it without counting it
        curNode = curNode->parent;
        return;
    }
    curNode->timeConsuming += stage::Time::realtimeSinceStartup() - curNode->lastTime;
    // The maxima compare totals of a reporting period, not single calls: three calls of 2 ms count
    // as 6 ms. They stay at 0 until the first report is made.
    if (!first) {
        if (curNode->timeConsuming > curNode->maxTimeConsuming)
            curNode->maxTimeConsuming = curNode->timeConsuming;
        if (curNode->callTimes > curNode->maxCallTimes)
            curNode->maxCallTimes = curNode->callTimes;
    }
    curNode = curNode->parent;
}

std::optional<std::string> Profiler::Dump()
{
    if (!intervalChecker.check())
        return std::nullopt;
    builder.clear();
    // Level -1 keeps the nameless root out of the report, so its children are level 0 without
    // dots. With maxLevel 10, levels 0 to 9 are printed.
    Walk(*root, -1);
    std::string text = builder;
    ClearPeriod(*root);
    first = false;
    return text;
}

void Profiler::Walk(const ProfilerNode& node, int level)
{
    if (level >= maxLevel)
        return;
    for (int i = 0; i < level; ++i)
        builder += ". ";
    if (level >= 0) {
        builder += "[" + node.name + "] cnt:" + std::to_string(node.callTimes) + ", time:" + FormatMs(node.timeConsuming) +
                   ", maxc:" + std::to_string(node.maxCallTimes) + ", maxt:" + FormatMs(node.maxTimeConsuming) + "\n";
    }
    for (const auto& child : node.children)
        Walk(*child, level + 1);
}

void Profiler::ClearPeriod(ProfilerNode& node)
{
    node.callTimes = 0;
    node.timeConsuming = 0;
    for (auto& child : node.children)
        ClearPeriod(*child);
}

void Profiler::Reset()
{
    // openPushes is left alone, so Pops still due for earlier sections find their entries.
    root = std::make_unique<ProfilerNode>();
    curNode = root.get();
}

} // namespace game
