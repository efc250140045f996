#include "patch/TessellationWeld.h"

#include <bit>
#include <cmath>

namespace {
// Cells wider than twice the reach, so the reach around a point covers one or two cells per axis.
constexpr double kCellSize = 0.05;
// The weld distance with room for the rounding of the float distance test (differences of floats
// are exact to a few units of 1e-9 at this size).
constexpr double kReach = Mesh::kWeldDistance + 0.0001;
// Beyond this magnitude (or not finite) a coordinate's cell would not fit the integers; such points
// can only weld with points equal to them on that axis, which are far as well.
constexpr float kFarCoordinate = 1099511627776.0f;  // 2^40: floats there lie 65536 apart

int64_t cellOf(double v) { return static_cast<int64_t>(std::floor(v / kCellSize)); }
}  // namespace

TessellationWeld::TessellationWeld(size_t expectedVertices) { resize(std::bit_ceil(expectedVertices * 2 + 2)); }

void TessellationWeld::resize(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const Slot& slot : old)
        if (slot.used) place(slot);
}

void TessellationWeld::place(const Slot& slot) {
    size_t at = home(slot.cell);
    while (slots_[at].used) at = (at + 1) & mask_;
    slots_[at] = slot;
}

bool TessellationWeld::isFar(const Vector3& p) {
    for (float v : {p.x, p.y, p.z})
        if (!(std::fabs(v) < kFarCoordinate)) return true;
    return false;
}

size_t TessellationWeld::home(const Cell& c) const {
    uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull + (h >> 32);
    return static_cast<size_t>(h ^ (h >> 31)) & mask_;
}

void TessellationWeld::lowestNear(const Mesh& mesh, const Cell& cell, const Vector3& position, uint32_t& best) const {
    for (size_t at = home(cell); slots_[at].used; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.vertex < best && slot.cell == cell &&
            manhattan(mesh.vertices[slot.vertex].position, position) < Mesh::kWeldDistance)
            best = slot.vertex;
    }
}

uint32_t TessellationWeld::addVertex(Mesh& mesh, const Vector3& position) {
    uint32_t best = UINT32_MAX;
    const bool far = isFar(position);
    if (far) {
        for (uint32_t i : far_)
            if (i < best && manhattan(mesh.vertices[i].position, position) < Mesh::kWeldDistance) best = i;
    } else {
        int64_t low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = cellOf(static_cast<double>(position[axis]) - kReach);
            high[axis] = cellOf(static_cast<double>(position[axis]) + kReach);
        }
        for (int64_t x = low[0]; x <= high[0]; ++x)
            for (int64_t y = low[1]; y <= high[1]; ++y)
                for (int64_t z = low[2]; z <= high[2]; ++z) lowestNear(mesh, {x, y, z}, position, best);
    }
    if (best != UINT32_MAX) return best;

    MeshVertex v;
    v.position = position;
    mesh.vertices.push_back(v);
    const auto index = static_cast<uint32_t>(mesh.vertices.size() - 1);
    if (far) {
        far_.push_back(index);
    } else {
        if (2 * ++stored_ > slots_.size()) resize(2 * slots_.size());  // at most half full
        place({{cellOf(position.x), cellOf(position.y), cellOf(position.z)}, index, true});
    }
    return index;
}
