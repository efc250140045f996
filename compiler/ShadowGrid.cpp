#include "compiler/ShadowGrid.h"

#include <bit>

#include "compiler/FaceHit.h"
#include "compiler/RayWalk.h"

namespace {
// Per thread: the segment each face was last tested for. A fresh number per segment marks every
// face untested at once.
struct TestedFaces {
    std::vector<uint32_t> segment;
    uint32_t current = 0;

    void begin(size_t faces) {
        if (segment.size() < faces) segment.resize(faces, 0);
        if (++current == 0) {  // wrapped: forget every mark
            std::fill(segment.begin(), segment.end(), 0);
            current = 1;
        }
    }
    // True the first time a face is seen in this segment.
    bool first(uint32_t face) {
        if (segment[face] == current) return false;
        segment[face] = current;
        return true;
    }
};
thread_local TestedFaces tested;
}  // namespace

void ShadowGrid::pack() {
    records_.clear();
    starts_.clear();
    entries_.clear();
    registration_.clear();
    const CellFaceLists& cells = grid_->cells;
    const std::vector<Face*>& faces = cells.faces();
    constexpr uint32_t kUnseen = 0xFFFFFFFFu;
    size_t words = 0;
    for (const Face* f : faces) words += kRecordHead + f->points.size();
    if (words >= kUnseen) return;  // past what a start can point at: segment_clear's own lists answer
    records_.reserve(words);
    // Faces numbered anew in the order the cells first list them, so that the faces of one cell and
    // of its neighbours lie side by side.
    std::vector<uint32_t> local(faces.size(), kUnseen);
    entries_.resize(cells.entryCount());
    for (size_t cell = 0, count = grid_->shape.cellCount(); cell < count; ++cell) {
        const size_t first = cells.entryRange(cell).first;
        const auto ids = cells.cellIds(cell);
        for (size_t k = 0; k < ids.size(); ++k) {
            uint32_t& n = local[ids[k]];
            if (n == kUnseen) {
                const Face* f = faces[ids[k]];
                n = static_cast<uint32_t>(registration_.size());
                starts_.push_back(static_cast<uint32_t>(records_.size()));
                records_.push_back(f->normal);
                records_.push_back({std::bit_cast<float>(static_cast<int32_t>(f->lightmapNumber)),
                                    std::bit_cast<float>(static_cast<uint32_t>(f->points.size())), 0.0f});
                records_.insert(records_.end(), f->points.begin(), f->points.end());
                registration_.push_back(ids[k]);
            }
            entries_[first + k] = n;
        }
    }
}

uint32_t ShadowGrid::firstBlocker(const Vector3& from, const Vector3& to, int group) const {
    uint32_t blocker = kNoBlocker;
    if (registration_.empty()) {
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
    TestedFaces& marks = tested;
    marks.begin(registration_.size());
    walk_ray_cells(*grid_, from, to, [&](size_t cell, const Vector3& d, float limit) {
        const auto [first, end] = grid_->cells.entryRange(cell);
        for (size_t i = first; i < end; ++i) __builtin_prefetch(records_.data() + starts_[entries_[i]]);
        for (size_t i = first; i < end; ++i) {
            const uint32_t id = entries_[i];
            if (!marks.first(id)) continue;  // a face skipped for its group is skipped again anyway
            const Vector3* record = records_.data() + starts_[id];
            if (std::bit_cast<int32_t>(record[1].x) == group) continue;
            if (face_blocks(record[0], record + kRecordHead, std::bit_cast<uint32_t>(record[1].y), from, d, limit)) {
                blocker = registration_[id];
                return true;
            }
        }
        return false;
    });
    return blocker;
}
