#include "compiler/CellFaceLists.h"

#include <algorithm>
#include <new>
#include <utility>

#include "compiler/LightingParallel.h"

namespace {
// Fewer entries than this per thread are not worth another thread.
constexpr size_t kEntriesPerThread = size_t{1} << 15;
// Cell ranges per thread: crowded cells lie together, so a thread takes several smaller ranges.
constexpr size_t kRangesPerThread = 4;
}  // namespace

bool CellFaceLists::finish(size_t cellCount, unsigned threads) {
    try {
        const size_t count = pending_.size();
        const size_t chunks = std::max<size_t>(1, std::min<size_t>(threads, count / kEntriesPerThread));
        const size_t ranges = chunks == 1 ? 1 : chunks * kRangesPerThread;
        // Range r holds cells [bound[r], bound[r + 1]).
        std::vector<size_t> bound(ranges + 1);
        for (size_t r = 0; r <= ranges; ++r) bound[r] = cellCount * r / ranges;
        auto rangeOf = [&](size_t cell) {
            size_t r = cellCount == 0 ? 0 : std::min(ranges - 1, cell * ranges / cellCount);
            while (r + 1 < ranges && cell >= bound[r + 1]) ++r;
            while (r > 0 && cell < bound[r]) --r;
            return r;
        };
        // The entries gathered by range, each range's in the order they came: every chunk of entries
        // counts its entries per range, then copies them to the places those counts give it.
        std::vector<size_t> first(ranges + 1, 0);
        std::unique_ptr<Entry[]> byRange;
        const Entry* ranged = pending_.data();
        if (ranges > 1) {
            std::vector<size_t> at(chunks * ranges, 0);  // chunk-major
            auto chunkOf = [&](size_t c) { return std::pair(count * c / chunks, count * (c + 1) / chunks); };
            parallel_items(static_cast<unsigned>(chunks), chunks, [&](size_t c, unsigned) {
                const auto [from, to] = chunkOf(c);
                for (size_t i = from; i < to; ++i) ++at[c * ranges + rangeOf(pending_[i].cell)];
            });
            size_t sum = 0;
            for (size_t r = 0; r < ranges; ++r) {
                first[r] = sum;
                for (size_t c = 0; c < chunks; ++c) sum += std::exchange(at[c * ranges + r], sum);
            }
            first[ranges] = sum;
            byRange = std::make_unique_for_overwrite<Entry[]>(count);
            parallel_items(static_cast<unsigned>(chunks), chunks, [&](size_t c, unsigned) {
                const auto [from, to] = chunkOf(c);
                size_t* place = &at[c * ranges];
                for (size_t i = from; i < to; ++i) byRange[place[rangeOf(pending_[i].cell)]++] = pending_[i];
            });
            std::vector<Entry>().swap(pending_);
            ranged = byRange.get();
        } else {
            first[1] = count;
        }
        start_.assign(cellCount + 1, 0);
        entries_ = std::make_unique_for_overwrite<Face*[]>(count);
        ids_ = std::make_unique_for_overwrite<uint32_t[]>(count);
        entryCount_ = count;
        // Each range is counted and filled by one thread, from its own entries only.
        parallel_items(static_cast<unsigned>(chunks), ranges, [&](size_t r, unsigned) {
            for (size_t i = first[r]; i < first[r + 1]; ++i) ++start_[ranged[i].cell + 1];
            size_t end = first[r];
            for (size_t c = bound[r]; c < bound[r + 1]; ++c) start_[c + 1] = static_cast<uint32_t>(end += start_[c + 1]);
            // Fill from the back: each cell's end moves down to its beginning, and the cell keeps the
            // order its faces were entered in. No second array of cell positions is needed.
            for (size_t i = first[r + 1]; i-- > first[r];) {
                const Entry& p = ranged[i];
                const uint32_t at = --start_[p.cell + 1];
                entries_[at] = faces_[p.face];
                ids_[at] = p.face;
            }
        });
        std::move(start_.begin() + 1, start_.end(), start_.begin());
        start_.back() = static_cast<uint32_t>(count);
    } catch (const std::bad_alloc&) {
        clear();
        return false;
    }
    std::vector<Entry>().swap(pending_);
    return true;
}

void CellFaceLists::clear() {
    std::vector<Face*>().swap(faces_);
    std::vector<Entry>().swap(pending_);
    std::vector<uint32_t>().swap(start_);
    entries_.reset();
    ids_.reset();
    entryCount_ = 0;
}
