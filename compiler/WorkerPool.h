#pragma once
#include <cstddef>

// Threads kept for the whole run of the program, shared by every parallel loop of the compiler: a
// compile makes hundreds of short loops, and starting and joining threads for each cost more than
// many of the loops themselves.
//
// run_on_pool() runs items [0, count) on the calling thread and on up to `helpers` pool threads.
// Items are handed out one at a time. The caller is worker 0; each helper that joins gets its own
// worker number below helpers + 1. A loop may start another loop from inside an item (the inner
// one gets its own helpers, or none when all are busy, and never waits for a thread to come free),
// and several threads may run loops at the same time. An exception thrown by an item stops the
// hand-out and is thrown again from run_on_pool() once every worker of that loop has left it.
using PoolItem = void (*)(void* context, size_t item, unsigned worker);
void run_on_pool(unsigned helpers, size_t count, PoolItem item, void* context);
