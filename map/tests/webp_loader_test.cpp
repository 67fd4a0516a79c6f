// The tile decoding worker: jobs decoded in order into their own buffers, ended jobs never
// reporting, restarts, stop and start of the worker, and a stress run of all of it at once (this
// folder's tests run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "map/tests/webp_test_util.h"
#include "map/webp_loader.h"

namespace game {
namespace {

using testing::EncodeWebp;
using testing::Pattern;

// Waits (real time, bounded) until the job reports.
bool WaitDone(const WebPLoader& job, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!job.isDone()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class WebpLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { WebpLoaderThread::Init(); }
    void TearDown() override { WebpLoaderThread::Destroy(); }
};

TEST_F(WebpLoaderTest, DecodesRgbAndRgbaIntoTheJobsOwnBuffer)
{
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        auto job = std::make_shared<WebPLoader>(16, channels == 4);
        ASSERT_EQ(job->bytes().size(), 16u * 16u * channels);
        const auto px = Pattern(16, channels, 3);
        const std::uint8_t* buffer = job->bytes().data();
        job->BeginLoad(EncodeWebp(px, 16, 16, channels));
        ASSERT_TRUE(WaitDone(*job));
        EXPECT_TRUE(job->succeeded());
        EXPECT_EQ(job->bytes(), px);
        EXPECT_EQ(job->bytes().data(), buffer) << "the buffer is made once";
    }
}

TEST_F(WebpLoaderTest, CorruptOrOversizedPictureFinishesAsFailedAndLeavesTheBuffer)
{
    auto job = std::make_shared<WebPLoader>(8, false);
    const auto good = Pattern(8, 3, 1);
    job->BeginLoad(EncodeWebp(good, 8, 8, 3));
    ASSERT_TRUE(WaitDone(*job));
    ASSERT_TRUE(job->succeeded());

    auto truncated = std::make_shared<std::vector<std::uint8_t>>(*EncodeWebp(Pattern(8, 3, 2), 8, 8, 3));
    truncated->resize(truncated->size() / 2);
    const std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> bad = {
        std::make_shared<std::vector<std::uint8_t>>(40, 0x55), // no WebP at all
        truncated,
        EncodeWebp(Pattern(9, 3, 2), 9, 9, 3), // larger than the cell
    };
    for (const auto& data : bad) {
        job->BeginLoad(data);
        ASSERT_TRUE(WaitDone(*job));
        EXPECT_FALSE(job->succeeded());
        EXPECT_EQ(job->bytes(), good) << "a failed decode leaves the earlier picture";
    }
}

TEST_F(WebpLoaderTest, SmallerPictureFillsItsCornerAndClearsTheRest)
{
    auto job = std::make_shared<WebPLoader>(8, true);
    job->BeginLoad(EncodeWebp(Pattern(8, 4, 1), 8, 8, 4));
    ASSERT_TRUE(WaitDone(*job));
    const auto small = Pattern(5, 4, 2, 3); // 5 wide, 3 high
    job->BeginLoad(EncodeWebp(small, 5, 3, 4));
    ASSERT_TRUE(WaitDone(*job));
    ASSERT_TRUE(job->succeeded());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::uint8_t want = x < 5 && y < 3 ? small[(y * 5 + x) * 4 + c] : 0;
                ASSERT_EQ(job->bytes()[(y * 8 + x) * 4 + c], want) << x << "," << y;
            }
}

TEST_F(WebpLoaderTest, JobEndedWhileQueuedIsNeverDecodedAndStartWhileBusyIsIgnored)
{
    WebpLoaderThread::Destroy(); // keep jobs queued
    auto job = std::make_shared<WebPLoader>(8, false);
    const auto first = EncodeWebp(Pattern(8, 3, 1), 8, 8, 3);
    job->BeginLoad(first);
    job->BeginLoad(EncodeWebp(Pattern(8, 3, 2), 8, 8, 3)); // ignored: unfinished
    EXPECT_EQ(job->data(), first);
    EXPECT_EQ(WebpLoaderThread::QueuedCount(), 1u);
    job->EndLoad();
    EXPECT_TRUE(job->isDone());
    EXPECT_EQ(WebpLoaderThread::QueuedCount(), 0u);
    WebpLoaderThread::Init();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(job->bytes(), std::vector<std::uint8_t>(8 * 8 * 3, 0)) << "never decoded";
}

TEST_F(WebpLoaderTest, JobsAreServedInQueueOrderAndDestroyThenInitServesTheQueued)
{
    WebpLoaderThread::Destroy();
    EXPECT_FALSE(WebpLoaderThread::isRunning());
    std::vector<std::shared_ptr<WebPLoader>> jobs;
    std::vector<std::vector<std::uint8_t>> want;
    for (int i = 0; i < 6; ++i) {
        jobs.push_back(std::make_shared<WebPLoader>(8, false));
        want.push_back(Pattern(8, 3, i));
        jobs.back()->BeginLoad(EncodeWebp(want.back(), 8, 8, 3));
    }
    EXPECT_EQ(WebpLoaderThread::QueuedCount(), 6u);
    WebpLoaderThread::Init();
    WebpLoaderThread::Init(); // never a second worker
    // Served in order: whenever a later job has reported, every earlier one has too.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(WaitDone(*jobs[i]));
        for (int j = 0; j < i; ++j)
            EXPECT_TRUE(jobs[j]->isDone());
        EXPECT_EQ(jobs[i]->bytes(), want[i]);
    }
}

TEST_F(WebpLoaderTest, RestartWithTheSameBytesReportsOnlyTheNewJobsPicture)
{
    // A large cell so that the first decode is still running when the job is restarted.
    constexpr int size = 512;
    auto job = std::make_shared<WebPLoader>(size, false);
    const auto px = Pattern(size, 3, 4);
    const auto data = EncodeWebp(px, size, size, 3);
    for (int round = 0; round < 20; ++round) {
        job->BeginLoad(data);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 100));
        job->EndLoad();
        job->BeginLoad(data);
        ASSERT_TRUE(WaitDone(*job));
        // Reported only once no decode of this job is running: the whole picture is there and
        // reading it races with nothing (ThreadSanitizer would say so).
        ASSERT_TRUE(job->succeeded());
        ASSERT_EQ(job->bytes(), px);
    }
}

TEST_F(WebpLoaderTest, JobDroppedWhileDecodingKeepsItsBufferUntilTheWorkerIsDone)
{
    constexpr int size = 512;
    const auto data = EncodeWebp(Pattern(size, 4, 5), size, size, 4);
    std::weak_ptr<WebPLoader> watch;
    {
        auto job = std::make_shared<WebPLoader>(size, true);
        watch = job;
        job->BeginLoad(data);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        job->EndLoad(); // the tile disposes its job; the worker may be writing its buffer now
    }
    // Under AddressSanitizer a freed buffer written by the worker would be reported; the job
    // goes away once the worker lets go of it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!watch.expired() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(watch.expired());
}

TEST_F(WebpLoaderTest, StressOfStartsEndsRestartsDisposalsAndWorkerRestarts)
{
    constexpr int size = 32;
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> inputs;
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(Pattern(size, 4, i));
        inputs.push_back(EncodeWebp(pictures.back(), size, size, 4));
    }
    std::vector<std::shared_ptr<WebPLoader>> jobs(12);
    std::vector<int> started(jobs.size(), -1);
    std::mt19937 rng(7);
    int checked = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::size_t i = rng() % jobs.size();
        if (!jobs[i])
            jobs[i] = std::make_shared<WebPLoader>(size, true);
        WebPLoader& job = *jobs[i];
        switch (rng() % 6) {
        case 0:
        case 1:
            if (job.isDone()) {
                if (started[i] >= 0 && job.succeeded()) {
                    ASSERT_EQ(job.bytes(), pictures[started[i]]);
                    ++checked;
                }
                started[i] = static_cast<int>(rng() % inputs.size());
                job.BeginLoad(inputs[started[i]]);
            }
            break;
        case 2:
            job.EndLoad();
            started[i] = -1;
            break;
        case 3: // restart with the same bytes
            if (started[i] >= 0) {
                job.EndLoad();
                job.BeginLoad(inputs[started[i]]);
            }
            break;
        case 4: // dispose
            job.EndLoad();
            jobs[i].reset();
            started[i] = -1;
            break;
        case 5:
            if (rng() % 50 == 0) {
                WebpLoaderThread::Destroy();
                WebpLoaderThread::Init();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            break;
        }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i] && started[i] >= 0) {
            ASSERT_TRUE(WaitDone(*jobs[i]));
            ASSERT_TRUE(jobs[i]->succeeded());
            ASSERT_EQ(jobs[i]->bytes(), pictures[started[i]]);
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace game
