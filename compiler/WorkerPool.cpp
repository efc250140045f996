#include "compiler/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// More threads than this are never kept, whatever a loop asks for; the loop then has fewer workers,
// which gives the same results.
constexpr size_t kMaxPoolThreads = 256;
constexpr std::chrono::microseconds kLookBeforeSleeping{200};

// One running loop, on its caller's stack.
struct Loop {
    Loop(PoolItem item_, void* context_, size_t count_, unsigned helpers_)
        : item(item_), context(context_), count(count_), helpers(helpers_) {}

    const PoolItem item;
    void* const context;
    const size_t count;
    const unsigned helpers;
    std::atomic<size_t> next{0};
    unsigned joined = 0;  // helpers that came; under the pool's lock
    unsigned active = 0;  // helpers still inside; under the pool's lock
    std::mutex failureLock;
    std::exception_ptr failure;

    void work(unsigned worker) {
        try {
            for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = next.fetch_add(1, std::memory_order_relaxed))
                item(context, i, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            next.store(count, std::memory_order_relaxed);
        }
    }
    bool wantsHelper() const { return joined < helpers && next.load(std::memory_order_relaxed) < count; }
};

class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(Loop& loop) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            grow(loop.helpers);
            open_.push_back(&loop);
            opened_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        loop.work(0);
        std::unique_lock<std::mutex> lock(mutex_);
        // Closed first, so that no helper comes once the caller waits for those inside to leave.
        open_.erase(std::find(open_.begin(), open_.end(), &loop));
        left_.wait(lock, [&] { return loop.active == 0; });
    }

private:
    Pool() { threads_.reserve(kMaxPoolThreads); }

    // Called under the lock. A thread that cannot be started leaves the loop with fewer helpers;
    // a later loop tries again.
    void grow(unsigned helpers) {
        const size_t wanted = std::min<size_t>(helpers, kMaxPoolThreads);
        while (threads_.size() < wanted) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    Loop* joinable() const {
        for (Loop* loop : open_)
            if (loop->wantsHelper()) return loop;
        return nullptr;
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            Loop* loop = joinable();
            if (!loop && !stop_) {
                // The loops of a compile come one after another with short serial steps between:
                // a thread that looks for the next one a little while before it sleeps joins it at
                // once instead of after a wake-up.
                const uint64_t seen = opened_.load(std::memory_order_relaxed);
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
                while (opened_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                lock.lock();
                wake_.wait(lock, [&] { return (loop = joinable()) != nullptr || stop_; });
            }
            if (!loop) return;
            const unsigned worker = ++loop->joined;
            ++loop->active;
            lock.unlock();
            loop->work(worker);
            lock.lock();
            if (--loop->active == 0) left_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // a loop opened, or the pool stops
    std::condition_variable left_;  // a loop's last helper left it
    std::vector<Loop*> open_;       // loops that helpers may still join, oldest first
    std::vector<std::thread> threads_;
    std::atomic<uint64_t> opened_{0};  // loops opened so far
    bool stop_ = false;
};
}  // namespace

void run_on_pool(unsigned helpers, size_t count, PoolItem item, void* context) {
    Loop loop(item, context, count, helpers);
    if (helpers == 0 || count <= 1) loop.work(0);
    else Pool::instance().run(loop);
    if (loop.failure) std::rethrow_exception(loop.failure);
}
