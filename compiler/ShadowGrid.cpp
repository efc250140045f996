#include "compiler/ShadowGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compiler/FaceHit.h"
#include "compiler/RayWalk.h"

namespace {

// The plane offset the test reads for a face and what the face adds to the rounding bounds; not a
// number for a face whose rounding cannot be bounded simply.
struct Plane {
    float offset = std::numeric_limits<float>::quiet_NaN();
    double normalSum = 0.0, offsetSum = 0.0;
    bool bounded = false;
};
Plane planeOf(const Face& face) {
    Plane plane;
    if (face.points.empty() || !isFinite(face.normal) || !isFinite(face.points[0])) return plane;
    const Vector3& n = face.normal;
    const Vector3& p = face.points[0];
    plane.normalSum = std::fabs(double(n.x)) + std::fabs(double(n.y)) + std::fabs(double(n.z));
    plane.offsetSum = std::fabs(double(n.x) * p.x) + std::fabs(double(n.y) * p.y) + std::fabs(double(n.z) * p.z);
    if (plane.normalSum > 1e3 || plane.offsetSum > 1e15) return plane;
    plane.offset = static_cast<float>(double(n.x) * p.x + double(n.y) * p.y + double(n.z) * p.z);
    plane.bounded = true;
    return plane;
}

}  // namespace

void ShadowGrid::pack() {
    cells_.clear();
    more_.clear();
    faces_.clear();
    points_.clear();
    normalSum_ = offsetSum_ = 0.0f;
    const CellFaceLists& lists = grid_->cells;
    const std::vector<Face*>& faces = lists.faces();
    if (faces.empty() || lists.entryCount() == 0) return;

    // Faces numbered anew in the order the cells first list them, so that the faces of one cell and
    // of its neighbours lie side by side.
    constexpr uint32_t kUnseen = 0xFFFFFFFFu;
    std::vector<uint32_t> local(faces.size(), kUnseen);
    double normalSum = 0.0, offsetSum = 0.0;
    auto numberOf = [&](uint32_t id) {
        if (local[id] == kUnseen) {
            const Face& f = *faces[id];
            const Plane plane = planeOf(f);
            if (plane.bounded) {
                normalSum = std::max(normalSum, plane.normalSum);
                offsetSum = std::max(offsetSum, plane.offsetSum);
            }
            local[id] = static_cast<uint32_t>(faces_.size());
            faces_.push_back({f.normal, plane.offset, f.lightmapNumber, static_cast<uint32_t>(points_.size()),
                              static_cast<uint32_t>(f.points.size()), id});
            points_.insert(points_.end(), f.points.begin(), f.points.end());
        }
        return local[id];
    };
    const size_t cellCount = grid_->shape.cellCount();
    cells_.resize(cellCount);
    size_t longLists = 0;
    for (size_t cell = 0; cell < cellCount; ++cell)
        if (const size_t n = lists.cellIds(cell).size(); n > kInline) longLists += n;
    more_.reserve(longLists);
    faces_.reserve(faces.size());
    for (size_t cell = 0; cell < cellCount; ++cell) {
        const auto ids = lists.cellIds(cell);
        Cell& c = cells_[cell];
        c.count = static_cast<uint32_t>(ids.size());
        uint32_t* out = c.faces;
        if (ids.size() > kInline) {
            c.faces[0] = static_cast<uint32_t>(more_.size());
            more_.resize(more_.size() + ids.size());
            out = more_.data() + c.faces[0];
        }
        for (size_t k = 0; k < ids.size(); ++k) out[k] = numberOf(ids[k]);
    }
    // Rounded up a little: the bounds of firstBlocker allow several times the rounding anyway.
    normalSum_ = static_cast<float>(normalSum * (1.0 + 1e-6));
    offsetSum_ = static_cast<float>(offsetSum * (1.0 + 1e-6));
}

uint32_t ShadowGrid::unpackedBlocker(const Vector3& from, const Vector3& to, int group) const {
    uint32_t blocker = kNoBlocker;
    const std::vector<Face*>& all = grid_->cells.faces();
    walk_ray_cells(*grid_, from, to, [&](size_t cell, const Vector3& d, float limit) {
        for (uint32_t id : grid_->cells.cellIds(cell)) {
            const Face* face = all[id];
            if (face->lightmapNumber == group) continue;
            if (face_blocks(face->normal, face->points.data(), face->points.size(), from, d, limit)) {
                blocker = id;
                return true;
            }
        }
        return false;
    });
    return blocker;
}

uint32_t ShadowGrid::firstBlocker(const Vector3& from, const Vector3& to, int group) const {
    if (faces_.empty()) return unpackedBlocker(from, to, group);
    RayCellWalk walk(*grid_, from, to);
    const Vector3 d = walk.direction();
    const float limit = walk.limit();

    // face_blocks accepts a face only when it faces the start (facing > 0), the start lies in front
    // of its plane (height > 0) and the plane is met at least a unit before the end
    // (height / facing + 1 <= limit, in floats). The facing and height here take other roundings
    // than the exact test's: a few float steps of the sums of the magnitudes of their products, at
    // most 3.6e-7 |n|1 for the facing and 4.9e-7 (|n|1 max|from| + sum |n| |p|) for the height.
    // The bounds here are about four times those; the end's allows 1e-5 of the length, far beyond
    // the division's and the sum's rounding. Faces inside the bounds take the exact test.
    const float reach = std::max({std::fabs(from.x), std::fabs(from.y), std::fabs(from.z)});
    const float heightBound = 2e-6f * (normalSum_ * reach + offsetSum_) + 1e-30f;
    // Past 1e30 a sum could overflow and a bound not hold: then every face takes the exact test
    // (not-a-number bounds set nothing aside).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const bool bounded = heightBound < 1e30f;
    const float eh = bounded ? heightBound : nan;
    const float ef = bounded ? 1e-6f * normalSum_ + 1e-30f : nan;
    const float lc = (limit - 1.0f) * (1.0f + 1e-5f) + limit * 1e-5f + 1e-5f;

    // The last faces tested: a face listed in the next cells too is not tested again.
    uint32_t tested[4] = {kNoBlocker, kNoBlocker, kNoBlocker, kNoBlocker};
    unsigned nextTested = 0;
    // The walk does not depend on what the cells hold: walk a few cells ahead and fetch their lists
    // and faces before testing the first, so that the fetches overlap instead of queueing.
    // Segments from the start point of the last one on this thread (a light over the texels of a
    // face) find their cells in the cache: looking ahead would only walk past the blocker.
    constexpr int kAhead = 8;
    thread_local Vector3 lastStart{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    const int lookAhead = from == lastStart ? 1 : kAhead;
    lastStart = from;
    const Cell* ahead[kAhead];
    for (;;) {
        int n = 0;
        size_t cell = 0;
        while (n < lookAhead && walk.next(cell)) {
            ahead[n] = &cells_[cell];
            __builtin_prefetch(ahead[n++]);
        }
        for (int i = 0; i < n; ++i) {
            const Cell& c = *ahead[i];
            const uint32_t* numbers = c.count > kInline ? more_.data() + c.faces[0] : c.faces;
            for (uint32_t k = 0; k < c.count && k < 8; ++k) __builtin_prefetch(&faces_[numbers[k]]);
        }
        for (int i = 0; i < n; ++i) {
            const Cell& c = *ahead[i];
            const uint32_t* numbers = c.count > kInline ? more_.data() + c.faces[0] : c.faces;
            for (uint32_t k = 0; k < c.count; ++k) {
                const uint32_t number = numbers[k];
                const PackedFace& f = faces_[number];
                // 0, or not a number for a face without bounds: then nothing sets it aside.
                const float unbounded = f.offset - f.offset;
                const float facing = -(f.normal.x * d.x + f.normal.y * d.y + f.normal.z * d.z) + unbounded;
                const float height = (f.normal.x * from.x + f.normal.y * from.y + f.normal.z * from.z) - f.offset;
                const bool aside =
                    (f.group == group) | (facing <= -ef) | (height <= -eh) | ((height - eh) > (facing + ef) * lc);
                if (aside) continue;
                if (tested[0] == number || tested[1] == number || tested[2] == number || tested[3] == number) continue;
                tested[nextTested++ & 3] = number;
                if (face_blocks(f.normal, points_.data() + f.firstPoint, f.pointCount, from, d, limit))
                    return f.registration;
            }
        }
        if (n < lookAhead) return kNoBlocker;
    }
}
