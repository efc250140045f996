#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(item, worker) for every item in [0, count) on up to `threads` threads. Items are handed
// out one at a time, so uneven items balance; each item must write only its own results, which
// makes the outcome independent of the thread count. An exception thrown by an item (memory)
// stops the hand-out and is thrown again here once every thread has ended.
template <typename Work>
void parallel_items(unsigned threads, size_t count, Work&& work) {
    const unsigned n = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), count));
    if (n <= 1) {
        for (size_t i = 0; i < count; ++i) work(i, 0u);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto loop = [&](unsigned worker) {
        try {
            for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = next.fetch_add(1, std::memory_order_relaxed))
                work(i, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            next.store(count, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(n - 1);
    try {
        for (unsigned w = 1; w < n; ++w) pool.emplace_back(loop, w);
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones running (this one at least) take every item.
    }
    loop(0);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

// work(i) for every i in [0, count), handed out in runs of `run` items: for items too small to
// hand out one by one.
template <typename Work>
void parallel_runs(unsigned threads, size_t count, size_t run, Work&& work) {
    parallel_items(threads, (count + run - 1) / run, [&](size_t r, unsigned) {
        for (size_t i = r * run; i < std::min(count, (r + 1) * run); ++i) work(i);
    });
}

// One counter per worker, each on its own cache line.
struct alignas(64) WorkerCounter {
    unsigned long long value = 0;
};
