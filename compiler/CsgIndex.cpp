/*
 * Files each box under every grid cell it touches and answers a query by walking the cells its own
 * box touches. Insertion stores boxes without a margin; the query widens its side instead, so one
 * index serves different margins. Removal only clears a flag, and queries check that flag. An id
 * can sit in many cells, so a per-query stamp in the marks keeps it from being proposed twice.
 */
#include "compiler/CsgIndex.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr long long kCellLimit = (1 << 20) - 1;  // cell coordinates fit 21 bits
constexpr long long kMaxInsertCells = 512;
constexpr long long kMaxQueryCells = 4096;
// Float rounding of the exact tests never reaches this far.
constexpr float kSlack = 0.05f;

bool finiteBox(const Bounds& b) { return isFinite(b.min) && isFinite(b.max); }
}  // namespace

CsgIndex::CsgIndex(float cellSize) : cellSize_(cellSize) {}

float CsgIndex::cellSizeFor(const std::vector<Brush>& brushes) {
    std::vector<float> extents;
    extents.reserve(brushes.size());
    for (const Brush& b : brushes) {
        if (!finiteBox(b.bounds) || b.bounds.isEmpty()) continue;
        Vector3 e = b.bounds.max - b.bounds.min;
        extents.push_back(std::max({e.x, e.y, e.z}));
    }
    if (extents.empty()) return 256.0f;
    // The median keeps a few huge brushes from inflating the cells: extents 16, 64 and 4096 give
    // 64.
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    return std::clamp(*middle, 32.0f, 8192.0f);
}

uint64_t CsgIndex::key(long long x, long long y, long long z) {
    // Masking keeps the low 21 bits, so -1 becomes 0x1FFFFF; within kCellLimit no two cells share
    // a key.
    const uint64_t mask = (uint64_t{1} << 21) - 1;
    return ((static_cast<uint64_t>(x) & mask) << 42) | ((static_cast<uint64_t>(y) & mask) << 21) |
           (static_cast<uint64_t>(z) & mask);
}

bool CsgIndex::cellSpan(const Bounds& box, float margin, long long lo[3], long long hi[3]) const {
    if (!finiteBox(box) || box.isEmpty()) return false;
    for (int a = 0; a < 3; ++a) {
        // With cells of 64, a box from 0 to 64 and no margin spans cells -1 to 1, as the slack
        // pushes both ends over a border.
        double l = std::floor((static_cast<double>(box.min[a]) - margin - kSlack) / cellSize_);
        double h = std::floor((static_cast<double>(box.max[a]) + margin + kSlack) / cellSize_);
        // Tested while still double, since casting an out-of-range value to an integer is
        // undefined.
        if (l < -kCellLimit || h > kCellLimit) return false;
        lo[a] = static_cast<long long>(l);
        hi[a] = static_cast<long long>(h);
    }
    return true;
}

void CsgIndex::insert(uint32_t id, const Bounds& box) {
    if (id >= boxes_.size()) {
        boxes_.resize(id + 1);
        alive_.resize(id + 1, 0);
    }
    boxes_[id] = box;
    alive_[id] = 1;
    long long lo[3], hi[3];
    // The spans are read only if cellSpan filled them. Each is at most 2097151 cells, so their
    // product stays below 2^63.
    if (!cellSpan(box, 0.0f, lo, hi) ||
        (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > kMaxInsertCells) {
        large_.push_back(id);
        return;
    }
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) cells_[key(x, y, z)].push_back(id);
}

void CsgIndex::remove(uint32_t id) {
    // Lazy: the id stays in its cells and is skipped by queries.
    if (id < alive_.size()) alive_[id] = 0;
}

bool CsgIndex::mayOverlap(uint32_t id, const Bounds& box, float margin) const {
    const Bounds& b = boxes_[id];
    // Such a box cannot be compared meaningfully, so it stays a candidate.
    if (!finiteBox(b) || b.isEmpty()) return true;
    float m = margin + kSlack;
    for (int a = 0; a < 3; ++a)
        if (b.max[a] + m < box.min[a] || b.min[a] - m > box.max[a]) return false;
    return true;
}

void CsgIndex::take(uint32_t id, const Bounds& box, float margin, std::vector<uint32_t>& out, Marks& marks) const {
    if (!alive_[id] || marks.seen[id] == marks.stamp) return;
    // Marked before the box test, so a rejected id is not tested again in the next cell.
    marks.seen[id] = marks.stamp;
    if (mayOverlap(id, box, margin)) out.push_back(id);
}

void CsgIndex::query(const Bounds& box, float margin, std::vector<uint32_t>& out, Marks& marks) const {
    out.clear();
    if (marks.seen.size() < alive_.size()) marks.seen.resize(alive_.size(), 0);
    // Zero means never taken, so when the counter wraps the old stamps are cleared and counting
    // resumes at 1.
    if (++marks.stamp == 0) {
        std::fill(marks.seen.begin(), marks.seen.end(), 0);
        marks.stamp = 1;
    }
    long long lo[3], hi[3];
    bool inGrid = cellSpan(box, margin, lo, hi);
    if (!inGrid || (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > kMaxQueryCells) {
        // A huge or odd box: every live brush is a candidate.
        for (uint32_t id = 0; id < alive_.size(); ++id)
            if (alive_[id] && marks.seen[id] != marks.stamp) {
                marks.seen[id] = marks.stamp;
                // Without a usable span the box test is skipped too; a box that merely covers too
                // many cells still filters.
                if (!inGrid || mayOverlap(id, box, margin)) out.push_back(id);
            }
        return;
    }
    for (uint32_t id : large_) take(id, box, margin, out, marks);
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) {
                // find, unlike operator[], adds no empty cells, which keeps concurrent queries
                // read-only.
                auto it = cells_.find(key(x, y, z));
                if (it == cells_.end()) continue;
                for (uint32_t id : it->second) take(id, box, margin, out, marks);
            }
}
