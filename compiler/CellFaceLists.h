#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>
#include "core/Face.h"

// The face lists of all cells of a grid in one compact block: cell c lists
// entries[start[c] .. start[c + 1]), in the order the faces were entered. A few bytes per cell and
// one pointer per entry; no per-cell object.
class CellFaceLists {
public:
    static constexpr size_t kMaxCells = 0xFFFFFFFEu;

    // Faces are registered once, then entered into cells; finish() builds the compact form.
    uint32_t addFace(Face* face) {
        faces_.push_back(face);
        return static_cast<uint32_t>(faces_.size() - 1);
    }
    struct Entry {
        uint32_t cell;
        uint32_t face;
    };
    void add(size_t cell, uint32_t face) { pending_.push_back({static_cast<uint32_t>(cell), face}); }
    // Room for `more` entries after those added so far, for the caller to fill (from any threads).
    Entry* addRoom(size_t more) {
        const size_t at = pending_.size();
        pending_.resize(at + more);
        return pending_.data() + at;
    }
    // False when memory runs out (the lists are then empty). Any thread count gives the same lists.
    bool finish(size_t cellCount, unsigned threads = 1);

    std::span<Face* const> cell(size_t cell) const {
        if (cell + 1 >= start_.size()) return {};
        return {entries_.get() + start_[cell], entries_.get() + start_[cell + 1]};
    }
    // The same list as the faces' registration numbers.
    std::span<const uint32_t> cellIds(size_t cell) const {
        if (cell + 1 >= start_.size()) return {};
        return {ids_.get() + start_[cell], ids_.get() + start_[cell + 1]};
    }
    // Where the cell's list lies among all entries, for arrays kept beside them: [first, second).
    std::pair<size_t, size_t> entryRange(size_t cell) const {
        if (cell + 1 >= start_.size()) return {0, 0};
        return {start_[cell], start_[cell + 1]};
    }
    // Every registered face; its index is its registration number.
    const std::vector<Face*>& faces() const { return faces_; }
    size_t entryCount() const { return entryCount_; }
    size_t memoryBytes() const {
        return start_.capacity() * sizeof(uint32_t) + entryCount_ * (sizeof(Face*) + sizeof(uint32_t)) +
               faces_.capacity() * sizeof(Face*) + pending_.capacity() * sizeof(Entry);
    }
    void clear();

private:
    std::vector<Face*> faces_;
    std::vector<Entry> pending_;
    std::vector<uint32_t> start_;
    // Left unset until filled: a large grid's entries are written once, on the threads.
    std::unique_ptr<Face*[]> entries_;
    std::unique_ptr<uint32_t[]> ids_;
    size_t entryCount_ = 0;
};
