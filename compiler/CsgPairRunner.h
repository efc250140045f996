#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Work on brush pairs that must give the same brushes as a scan in pair order: each pair reads and
// changes only its own two brushes, so pairs run on many threads as long as every brush still sees
// its own pairs in list order. A pair starts once the pairs before it on both of its brushes ended.
struct BrushPair {
    uint32_t x, y;  // x may equal y
};

// Runs work(pair index, worker) for every pair; worker < min(threads, pairs). An exception thrown by
// the work stops the run and is thrown again here once every thread has ended.
void run_pairs_in_order(const std::vector<BrushPair>& pairs, size_t brushes, unsigned threads,
                        const std::function<void(size_t, unsigned)>& work);
