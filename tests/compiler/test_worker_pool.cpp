// The compiler's parallel loops on the shared worker pool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "compiler/LightingParallel.h"

namespace {

// Counts runs per item and records which thread used each worker number. The cases include an
// empty loop, fewer items than threads (7 items for 8 threads) and 64 threads, so worker numbers
// are checked against the requested width even where some may get no item.
TEST(WorkerPool, EveryItemOnceWithWorkerNumbersOfOneThreadEach) {
    struct Case {
        unsigned threads;
        size_t count;
    };
    const Case cases[] = {{1, 0}, {1, 5}, {2, 1}, {2, 2}, {3, 1000}, {8, 7}, {8, 100000}, {15, 20000}, {64, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " items");
        std::vector<std::atomic<int>> runs(c.count);
        // A default-constructed id stands for no thread, so an entry equal to it means that worker
        // number has not been used yet.
        std::vector<std::thread::id> owner(c.threads);
        std::mutex ownerLock;
        std::atomic<bool> badWorker{false}, sharedWorker{false};
        const std::thread::id caller = std::this_thread::get_id();
        parallel_items(c.threads, c.count, [&](size_t i, unsigned worker) {
            runs[i].fetch_add(1);
            // Tested before owner[worker] is touched, because a number past the end would index
            // outside the vector. The item has already been counted, so the early return does not
            // disturb the once-each check.
            if (worker >= c.threads) {
                badWorker = true;
                return;
            }
            // The first thread to arrive with a worker number claims the entry and later ones are
            // compared with it. The entries are plain ids, so the lock must cover both the
            // comparison and the write.
            std::lock_guard<std::mutex> lock(ownerLock);
            if (owner[worker] == std::thread::id()) owner[worker] = std::this_thread::get_id();
            else if (owner[worker] != std::this_thread::get_id()) sharedWorker = true;
        });
        // ASSERT ends the test at the first bad item instead of printing up to 100000 failures.
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i;
        EXPECT_FALSE(badWorker);
        EXPECT_FALSE(sharedWorker);
        // Worker 0 is the caller (helpers may have taken every item before it came to one).
        if (owner[0] != std::thread::id()) {
            EXPECT_EQ(owner[0], caller);
        }
    }
}

TEST(WorkerPool, OneThreadRunsInOrderOnTheCaller) {
    // Neither order nor elsewhere is protected, which works only because one thread runs the whole
    // loop; the test checks that very property.
    std::vector<size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    parallel_items(1, 50, [&](size_t i, unsigned worker) {
        order.push_back(i);
        // The |= keeps a single stray item visible after later items have run correctly.
        elsewhere |= std::this_thread::get_id() != caller || worker != 0;
    });
    std::vector<size_t> expected(50);
    std::iota(expected.begin(), expected.end(), size_t{0});
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(elsewhere);
}

TEST(WorkerPool, RunsCoverEveryIndexOnce) {
    // 4099 is 64 * 64 + 3, so runs of 64 leave a short last run of 3, and 7 does not divide it
    // either. A run of 5000 is longer than the whole range and must not reach past its end.
    for (size_t run : {size_t{1}, size_t{7}, size_t{64}, size_t{5000}}) {
        std::vector<std::atomic<int>> seen(4099);
        parallel_runs(6, seen.size(), run, [&](size_t i) { seen[i].fetch_add(1); });
        for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "run " << run << ", index " << i;
    }
}

// An item that throws stops the hand-out; the call returns only once no worker is inside an item
// any more, and the pool then serves the next loop in full.
TEST(WorkerPool, ExceptionStopsTheLoopAndLeavesNoWorkerInside) {
    for (unsigned threads : {2u, 8u, 15u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        // inside counts the items between entry and exit, started counts every entry.
        std::atomic<int> inside{0}, started{0};
        constexpr size_t kItems = 200000;
        // Starts at -1 so that a loop which never throws fails the check for 0 as well.
        int insideAtThrow = -1;
        try {
            parallel_items(threads, kItems, [&](size_t i, unsigned) {
                inside.fetch_add(1);
                started.fetch_add(1);
                // The pause makes it likely that other workers are in the middle of an item when
                // item 40 throws, and gives the stop time to take effect before many more are
                // handed out.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                inside.fetch_sub(1);
                // Thrown after inside has been lowered, so the failing item does not count itself
                // as still running.
                if (i == 40) throw std::runtime_error("item 40");
            });
            ADD_FAILURE() << "the exception was not thrown again";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 40");
            // Read first thing after the call has ended by exception; a worker still between the
            // two counters would show here as a value above 0.
            insideAtThrow = inside.load();
        }
        EXPECT_EQ(insideAtThrow, 0);
        // Workers may start further items before they notice the stop, so the limit is a loose
        // 100000 and not something close to 40.
        EXPECT_LT(started.load(), static_cast<int>(kItems / 2));

        std::vector<std::atomic<int>> after(5000);
        parallel_items(threads, after.size(), [&](size_t i, unsigned) { after[i].fetch_add(1); });
        for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i].load(), 1);
    }
}

TEST(WorkerPool, ExceptionInEveryItemIsThrownOnce) {
    // Up to eight workers can fail at the same time, yet only one exception can reach the caller,
    // and it must still have its own type.
    EXPECT_THROW(parallel_items(8, 1000, [](size_t, unsigned) { throw std::bad_alloc(); }), std::bad_alloc);
}

// Loops started from inside items, three deep and wider than the pool, end with every sum right.
TEST(WorkerPool, NestedLoopsEnd) {
    std::atomic<long long> total{0};
    parallel_items(8, 12, [&](size_t a, unsigned) {
        parallel_items(6, 10, [&](size_t b, unsigned) {
            // Each middle item owns its part vector. The innermost items write different elements,
            // so they need no lock, but the loop must have finished before the sum is taken.
            std::vector<long long> part(30, 0);
            parallel_items(4, part.size(), [&](size_t c, unsigned) { part[c] = static_cast<long long>(a * 10000 + b * 100 + c); });
            total.fetch_add(std::accumulate(part.begin(), part.end(), 0LL));
        });
    });
    // The same sum worked out serially, 199672200. The terms are all different, for instance a =
    // 1, b = 2, c = 3 gives 10203, so swapping one item for another changes the total.
    long long expected = 0;
    for (long long a = 0; a < 12; ++a)
        for (long long b = 0; b < 10; ++b)
            for (long long c = 0; c < 30; ++c) expected += a * 10000 + b * 100 + c;
    EXPECT_EQ(total.load(), expected);
}

// Several threads at once, each running many short loops of different widths, as compiles side
// by side do.
TEST(WorkerPool, ManyCallersAtOnce) {
    constexpr int kCallers = 6, kLoops = 300;
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    // Captures c by value, since the loop variable moves on while the threads are running.
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int loop = 0; loop < kLoops; ++loop) {
                // Lengths run from 1 to 700 and are never zero: caller 2 in loop 30 gets 1 + (1110
                // + 22) % 700 = 433 items.
                const size_t count = 1 + static_cast<size_t>((loop * 37 + c * 11) % 700);
                std::vector<int> out(count, 0);
                parallel_items(1 + static_cast<unsigned>((loop + c) % 12), count,
                               [&](size_t i, unsigned) { out[i] = static_cast<int>(i) * 3 + c; });
                // The expected value depends on both index and caller, so an item run for the
                // wrong loop is noticed. Errors are counted in an atomic and judged once, on the
                // main thread.
                for (size_t i = 0; i < count; ++i)
                    if (out[i] != static_cast<int>(i) * 3 + c) wrong.fetch_add(1);
            }
        });
    // Every thread must be joined before wrong is read, and before the vector goes, because
    // destroying a joinable std::thread ends the program.
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
