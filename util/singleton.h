#pragma once
// The process-wide single instance of T, created on the first access of ins(). The first check
// runs without the lock; creation is double-checked under a static lock, so later accesses are a
// single acquire load.
#include <atomic>
#include <memory>
#include <mutex>

namespace game {

template <typename T>
class Singleton {
public:
    static T& ins()
    {
        T* p = instance().load(std::memory_order_acquire);
        if (p == nullptr) {
            std::lock_guard lock(locker());
            p = instance().load(std::memory_order_relaxed);
            if (p == nullptr) {
                storage() = std::make_unique<T>();
                p = storage().get();
                instance().store(p, std::memory_order_release);
            }
        }
        return *p;
    }

    // Whether the instance exists, without creating it.
    static bool Exists() { return instance().load(std::memory_order_acquire) != nullptr; }

private:
    static std::atomic<T*>& instance()
    {
        static std::atomic<T*> value{nullptr};
        return value;
    }
    static std::unique_ptr<T>& storage()
    {
        static std::unique_ptr<T> value; // guarded by locker() until published
        return value;
    }
    static std::mutex& locker()
    {
        static std::mutex value;
        return value;
    }
};

} // namespace game
