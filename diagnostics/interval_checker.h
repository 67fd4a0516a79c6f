#pragma once
// A small rate limiter over real time: `check()` answers true at most once per `interval`
// seconds (and on its first call). Used by the output panel and the profiler. Main thread.
namespace game {

class IntervalChecker {
public:
    explicit IntervalChecker(float intervalSeconds) : interval(intervalSeconds) {}

    // True on the first call, then whenever at least `interval` seconds of real time
    // (`stage::Time::realtimeSinceStartup`) have passed since the last true answer.
    bool check();

    float lastTime = 0; // real time of the last true answer
    float interval;

private:
    bool checked = false;
};

} // namespace game
