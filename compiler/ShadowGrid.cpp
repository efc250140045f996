#include "compiler/ShadowGrid.h"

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
    faces_.clear();
    points_.clear();
    entries_.clear();
    registration_.clear();
    const CellFaceLists& cells = grid_->cells;
    const std::vector<Face*>& faces = cells.faces();
    // Faces numbered anew in the order the cells first list them, so that the faces of one cell and
    // of its neighbours lie side by side.
    constexpr uint32_t kUnseen = 0xFFFFFFFFu;
    std::vector<uint32_t> local(faces.size(), kUnseen);
    entries_.resize(cells.entryCount());
    for (size_t cell = 0, count = grid_->shape.cellCount(); cell < count; ++cell) {
        const size_t first = cells.entryRange(cell).first;
        const auto ids = cells.cellIds(cell);
        for (size_t k = 0; k < ids.size(); ++k) {
            uint32_t& n = local[ids[k]];
            if (n == kUnseen) {
                const Face* f = faces[ids[k]];
                n = static_cast<uint32_t>(faces_.size());
                faces_.push_back({f->normal, static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(f->points.size()),
                                  f->lightmapNumber});
                points_.insert(points_.end(), f->points.begin(), f->points.end());
                registration_.push_back(ids[k]);
            }
            entries_[first + k] = n;
        }
    }
}

uint32_t ShadowGrid::firstBlocker(const Vector3& from, const Vector3& to, int group) const {
    uint32_t blocker = kNoBlocker;
    if (faces_.empty()) {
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
    marks.begin(faces_.size());
    walk_ray_cells(*grid_, from, to, [&](size_t cell, const Vector3& d, float limit) {
        const auto [first, end] = grid_->cells.entryRange(cell);
        for (size_t i = first; i < end; ++i) {
            const uint32_t id = entries_[i];
            const PackedFace& f = faces_[id];
            if (f.group == group || !marks.first(id)) continue;
            if (face_blocks(f.normal, points_.data() + f.firstPoint, f.pointCount, from, d, limit)) {
                blocker = registration_[id];
                return true;
            }
        }
        return false;
    });
    return blocker;
}
