#include "compiler/CellFaceLists.h"

#include <algorithm>
#include <new>

bool CellFaceLists::finish(size_t cellCount) {
    try {
        start_.assign(cellCount + 1, 0);
        for (const Entry& p : pending_) ++start_[p.cell + 1];
        for (size_t c = 0; c < cellCount; ++c) start_[c + 1] += start_[c];
        entries_.resize(pending_.size());
        ids_.resize(pending_.size());
        // Fill from the back: each cell's end moves down to its beginning, and the cell keeps the
        // order its faces were entered in. No second array of cell positions is needed.
        for (size_t i = pending_.size(); i-- > 0;) {
            const uint32_t at = --start_[pending_[i].cell + 1];
            entries_[at] = faces_[pending_[i].face];
            ids_[at] = pending_[i].face;
        }
        std::move(start_.begin() + 1, start_.end(), start_.begin());
        start_.back() = static_cast<uint32_t>(entries_.size());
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
    std::vector<Face*>().swap(entries_);
    std::vector<uint32_t>().swap(ids_);
}
