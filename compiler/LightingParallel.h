#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include "compiler/WorkerPool.h"

// Runs work(item, worker) for every item in [0, count) on up to `threads` threads (the caller and
// threads of the compiler's worker pool); worker < threads. Items are handed out one at a time, so
// uneven items balance; each item must write only its own results, which makes the outcome
// independent of the thread count. An exception thrown by an item (memory) stops the hand-out and
// is thrown again here once every thread has left the loop. Items may run loops of their own.
template <typename Work>
void parallel_items(unsigned threads, size_t count, Work&& work) {
    const unsigned n = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), count));
    if (n <= 1) {
        for (size_t i = 0; i < count; ++i) work(i, 0u);
        return;
    }
    using Callable = std::remove_reference_t<Work>;
    run_on_pool(
        n - 1, count, [](void* context, size_t i, unsigned worker) { (*static_cast<Callable*>(context))(i, worker); },
        const_cast<void*>(static_cast<const void*>(std::addressof(work))));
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
