#include "compiler/ShadowGrid.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "compiler/FaceHit.h"
#include "compiler/RayWalk.h"

namespace {
// The faces already tested in this segment, by record start, in a small table with one slot per
// hash: a segment meets a few dozen faces, and a face that lost its slot to another is only tested
// again, with the same answer.
class TestedFaces {
public:
    TestedFaces() { std::fill(std::begin(slots_), std::end(slots_), kNone); }
    // True the first time a face is seen (or seen again after losing its slot).
    [[gnu::always_inline]] bool first(uint32_t face) {
        uint32_t& slot = slots_[(face * 0x9E3779B1u) >> (32 - kBits)];
        if (slot == face) return false;
        slot = face;
        return true;
    }

private:
    static constexpr unsigned kBits = 5;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;  // no record starts there
    uint32_t slots_[1u << kBits];
};
}  // namespace

void ShadowGrid::pack() {
    records_.clear();
    entries_.clear();
    const CellFaceLists& cells = grid_->cells;
    const std::vector<Face*>& faces = cells.faces();
    constexpr uint32_t kUnseen = 0xFFFFFFFFu;
    size_t words = 0;
    for (const Face* f : faces) words += kRecordHead + f->points.size();
    if (words >= kUnseen) return;  // past what a start can point at: segment_clear's own lists answer
    records_.reserve(words + kSecondLine);
    // Faces numbered anew in the order the cells first list them, so that the faces of one cell and
    // of its neighbours lie side by side.
    std::vector<uint32_t> start(faces.size(), kUnseen);
    entries_.resize(cells.entryCount());
    for (size_t cell = 0, count = grid_->shape.cellCount(); cell < count; ++cell) {
        const size_t first = cells.entryRange(cell).first;
        const auto ids = cells.cellIds(cell);
        for (size_t k = 0; k < ids.size(); ++k) {
            uint32_t& n = start[ids[k]];
            if (n == kUnseen) {
                const Face* f = faces[ids[k]];
                n = static_cast<uint32_t>(records_.size());
                records_.push_back(f->normal);
                records_.push_back({std::bit_cast<float>(static_cast<int32_t>(f->lightmapNumber)),
                                    std::bit_cast<float>(static_cast<uint32_t>(f->points.size())),
                                    std::bit_cast<float>(ids[k])});
                records_.insert(records_.end(), f->points.begin(), f->points.end());
            }
            entries_[first + k] = n;
        }
    }
    // The last record's second line is asked for too.
    if (!records_.empty()) records_.resize(records_.size() + kSecondLine);
}

uint32_t ShadowGrid::firstBlocker(const Vector3& from, const Vector3& to, int group) const {
    uint32_t blocker = kNoBlocker;
    if (records_.empty()) {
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
    TestedFaces marks;
    walk_ray_cells(*grid_, from, to, [&](size_t cell, const Vector3& d, float limit) {
        const auto [first, end] = grid_->cells.entryRange(cell);
        // A record of four points or more reaches past 64 bytes, so into a second line.
        for (size_t i = first; i < end; ++i) {
            __builtin_prefetch(records_.data() + entries_[i]);
            __builtin_prefetch(records_.data() + entries_[i] + kSecondLine);
        }
        for (size_t i = first; i < end; ++i) {
            const uint32_t at = entries_[i];
            if (!marks.first(at)) continue;  // a face skipped for its group is skipped again anyway
            const Vector3* record = records_.data() + at;
            if (std::bit_cast<int32_t>(record[1].x) == group) continue;
            if (face_blocks(record[0], record + kRecordHead, std::bit_cast<uint32_t>(record[1].y), from, d, limit)) {
                blocker = std::bit_cast<uint32_t>(record[1].z);
                return true;
            }
        }
        return false;
    });
    return blocker;
}
