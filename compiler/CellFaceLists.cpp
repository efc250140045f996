#include "compiler/CellFaceLists.h"

#include <algorithm>
#include <new>

#include "compiler/LightingParallel.h"

namespace {
// Fewer entries than this per thread are not worth another thread.
constexpr size_t kEntriesPerThread = size_t{1} << 15;
}  // namespace

bool CellFaceLists::finish(size_t cellCount, unsigned threads) {
    try {
        const size_t count = pending_.size();
        start_.assign(cellCount + 1, 0);
        entries_ = std::make_unique_for_overwrite<Face*[]>(count);
        ids_ = std::make_unique_for_overwrite<uint32_t[]>(count);
        entryCount_ = count;
        // Each thread takes a range of cells and reads every entry for those in its range, so each
        // cell is counted and filled by one thread only, in the order its entries came.
        const size_t ranges = std::max<size_t>(1, std::min<size_t>(threads, count / kEntriesPerThread));
        std::vector<size_t> bound(ranges + 1), base(ranges + 1, 0);
        for (size_t r = 0; r <= ranges; ++r) bound[r] = cellCount * r / ranges;
        parallel_items(static_cast<unsigned>(ranges), ranges, [&](size_t r, unsigned) {
            for (const Entry& p : pending_)
                if (p.cell >= bound[r] && p.cell < bound[r + 1]) ++start_[p.cell + 1];
            for (size_t c = bound[r]; c < bound[r + 1]; ++c) base[r + 1] += start_[c + 1];
        });
        for (size_t r = 0; r < ranges; ++r) base[r + 1] += base[r];
        parallel_items(static_cast<unsigned>(ranges), ranges, [&](size_t r, unsigned) {
            size_t end = base[r];
            for (size_t c = bound[r]; c < bound[r + 1]; ++c) start_[c + 1] = static_cast<uint32_t>(end += start_[c + 1]);
            // Fill from the back: each cell's end moves down to its beginning, and the cell keeps the
            // order its faces were entered in. No second array of cell positions is needed.
            for (size_t i = count; i-- > 0;) {
                const Entry& p = pending_[i];
                if (p.cell < bound[r] || p.cell >= bound[r + 1]) continue;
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
