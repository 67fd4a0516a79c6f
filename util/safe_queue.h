#pragma once
// A first-in-first-out queue whose operations each run under one lock. It carries values from
// other threads to the main thread; consumers read Count before Dequeue.
#include <deque>
#include <mutex>
#include <utility>

#include "util/host_error.h"

namespace game {

template <typename T>
class SafeQueue {
public:
    void Enqueue(T value)
    {
        std::lock_guard lock(locker);
        items.push_back(std::move(value));
    }

    int Count() const
    {
        std::lock_guard lock(locker);
        return static_cast<int>(items.size());
    }

    // Dequeue of an empty queue is an error.
    T Dequeue()
    {
        std::lock_guard lock(locker);
        if (items.empty())
            throw HostError("Queue empty.");
        T value = std::move(items.front());
        items.pop_front();
        return value;
    }

    void Clear()
    {
        std::lock_guard lock(locker);
        items.clear();
    }

private:
    mutable std::mutex locker;
    std::deque<T> items; // guarded by `locker`
};

} // namespace game
