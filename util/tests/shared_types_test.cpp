/*
 * Tests SafeQueue, alone and under contention, and the first access to Singleton. Four producers
 * feed one consumer, which checks order and completeness; eight threads race to the singleton and
 * must all see one object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "util/host_error.h"
#include "util/safe_queue.h"
#include "util/singleton.h"

namespace game {
namespace {

TEST(SafeQueueTest, KeepsOrderAndRefusesDequeueWhenEmpty)
{
    SafeQueue<int> q;
    EXPECT_THROW(q.Dequeue(), HostError);
    q.Enqueue(1);
    q.Enqueue(2);
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Dequeue(), 1);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
}

TEST(SafeQueueTest, CarriesValuesFromManyThreadsToOneConsumer)
{
    SafeQueue<int> q;
    constexpr int PRODUCERS = 4, EACH = 2000;
    std::vector<std::thread> producers;
    for (int p = 0; p < PRODUCERS; ++p)
        producers.emplace_back([&q, p] {
            // Each value encodes its producer: with 2000 apiece, 4100 is item 100 of producer 2,
            // which v / EACH recovers.
            for (int i = 0; i < EACH; ++i)
                q.Enqueue(p * EACH + i);
        });
    long sum = 0;
    int received = 0;
    std::vector<int> lastOf(PRODUCERS, -1);
    while (received < PRODUCERS * EACH) {
        // Only this thread dequeues, so a non-zero count cannot fall back to zero before Dequeue.
        if (q.Count() == 0) {
            std::this_thread::yield();
            continue;
        }
        const int v = q.Dequeue();
        EXPECT_GT(v, lastOf[static_cast<std::size_t>(v / EACH)]); // each producer's values arrive in order
        lastOf[v / EACH] = v;
        sum += v;
        ++received;
    }
    for (auto& t : producers)
        t.join();
    const long n = PRODUCERS * EACH;
    // The values are 0 to 7999 once each, so the sum must be 8000 * 7999 / 2 = 31996000.
    EXPECT_EQ(sum, n * (n - 1) / 2);
}

// Counts constructions for the whole process, so creating a Counted anywhere but through the
// singleton would break the expected 1.
struct Counted {
    static inline std::atomic<int> constructed{0};
    Counted() { constructed.fetch_add(1); }
};

TEST(SingletonTest, ConcurrentFirstAccessCreatesOneInstance)
{
    std::vector<std::thread> threads;
    std::vector<Counted*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[static_cast<std::size_t>(i)] = &Singleton<Counted>::ins(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Counted::constructed.load(), 1);
    for (Counted* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(Singleton<Counted>::Exists());
}

} // namespace
} // namespace game
