#include "compiler/CsgPairRunner.h"

#include <atomic>
#include <memory>
#include <thread>

#include "compiler/LightingParallel.h"

namespace {
constexpr uint32_t kNone = UINT32_MAX;

// The pairs whose waits are over, taken in no particular order. Idle workers look at the count
// before they take the lock, so waiting costs the busy ones nothing. The lock is held for a push or
// a pop only, so it spins rather than sleeps: a sleeping lock cost a system call on most hand-overs.
class ReadyPairs {
public:
    explicit ReadyPairs(size_t capacity) { pairs_.reserve(capacity); }
    void push(uint32_t pair) { push(&pair, &pair + 1); }
    template <typename It>
    void push(It first, It last) {
        Hold hold(lock_);
        pairs_.insert(pairs_.end(), first, last);
        size_.store(pairs_.size(), std::memory_order_release);
    }
    bool empty() const { return size_.load(std::memory_order_relaxed) == 0; }
    uint32_t pop() {
        if (size_.load(std::memory_order_acquire) == 0) return kNone;
        Hold hold(lock_);
        if (pairs_.empty()) return kNone;
        uint32_t pair = pairs_.back();
        pairs_.pop_back();
        size_.store(pairs_.size(), std::memory_order_release);
        return pair;
    }

private:
    struct Hold {
        explicit Hold(std::atomic<bool>& lock) : lock_(lock) {
            for (int spin = 0; lock_.exchange(true, std::memory_order_acquire); ++spin) {
                while (lock_.load(std::memory_order_relaxed))
                    if (++spin > kSpinsBeforeYield) std::this_thread::yield();
            }
        }
        ~Hold() { lock_.store(false, std::memory_order_release); }
        std::atomic<bool>& lock_;
    };
    static constexpr int kSpinsBeforeYield = 128;
    std::atomic<bool> lock_{false};
    std::vector<uint32_t> pairs_;  // never grows past its first room: every pair is in it at most once
    std::atomic<size_t> size_{0};
};
}  // namespace

void run_pairs_in_order(const std::vector<BrushPair>& pairs, size_t brushes, unsigned threads,
                        const std::function<void(size_t, unsigned)>& work) {
    const size_t count = pairs.size();
    if (threads <= 1 || count < 2 || count >= kNone) {
        for (size_t k = 0; k < count; ++k) work(k, 0);
        return;
    }
    // For each pair, the next pair on its first and on its second brush, and how many pairs it waits for.
    std::vector<uint32_t> next(2 * count, kNone);
    std::unique_ptr<std::atomic<uint8_t>[]> waits(new std::atomic<uint8_t>[count]);
    std::vector<uint32_t> last(brushes, kNone);
    ReadyPairs ready(count);
    for (uint32_t k = 0; k < count; ++k) {
        const BrushPair& p = pairs[k];
        uint8_t wait = 0;
        for (uint32_t brush : {p.x, p.y}) {
            const uint32_t before = last[brush];
            last[brush] = k;
            if (before == kNone || before == k) continue;
            next[2 * before + (pairs[before].x == brush ? 0 : 1)] = k;
            ++wait;
        }
        waits[k].store(wait, std::memory_order_relaxed);
    }
    // Pushed last first, so the first pairs are taken first.
    for (size_t k = count; k-- > 0;)
        if (waits[k].load(std::memory_order_relaxed) == 0) ready.push(static_cast<uint32_t>(k));

    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    const unsigned workers = static_cast<unsigned>(std::min<size_t>(threads, count));
    parallel_items(workers, workers, [&](size_t, unsigned worker) {
        // The pairs this worker freed are its own to take first, so the shared list and the count
        // of ended pairs are touched only now and then; half of them are shared whenever the shared
        // list runs dry.
        std::vector<uint32_t> own;
        size_t ended = 0;
        while (!failed.load(std::memory_order_relaxed)) {
            uint32_t current = kNone;
            if (!own.empty()) {
                current = own.back();
                own.pop_back();
            } else {
                current = ready.pop();
            }
            if (current == kNone) {
                if (ended > 0) done.fetch_add(ended, std::memory_order_release);
                ended = 0;
                if (done.load(std::memory_order_acquire) == count) return;
                std::this_thread::yield();
                continue;
            }
            try {
                work(current, worker);
            } catch (...) {
                failed.store(true, std::memory_order_relaxed);
                throw;
            }
            for (int side = 0; side < 2; ++side) {
                const uint32_t n = next[2 * current + side];
                if (n != kNone && waits[n].fetch_sub(1, std::memory_order_acq_rel) == 1) own.push_back(n);
            }
            ++ended;
            if (own.size() > 1 && ready.empty()) {
                ready.push(own.begin(), own.begin() + own.size() / 2);
                own.erase(own.begin(), own.begin() + own.size() / 2);
            }
        }
    });
}
