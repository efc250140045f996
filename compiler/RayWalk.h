#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include "compiler/RayGrid.h"

// The cell walk of the shadow test, shared by every structure that answers it, so that all of them
// visit the same cells in the same order: from the start cell along the ray to the end cell, per
// axis no farther than the two end cells, stopping once it has left the grid.

// Four floats side by side; lane k of an operation rounds as the same operation on floats.
using WalkFloats = float __attribute__((vector_size(16)));
using WalkInts = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline WalkFloats walk_magnitude(WalkFloats v) {
    return reinterpret_cast<WalkFloats>(reinterpret_cast<WalkInts>(v) & 0x7FFFFFFF);
}

// The cell of a coordinate per lane, as a float: floor((coordinate - origin) / size), clamped to
// +-1e15 so that far-off points keep their side of the grid without overflowing the index (not a
// number counts as 1e15). Below 2^23 the floor is the truncation, less one where that lies above
// the value; from 2^23 on every float is whole.
[[gnu::always_inline]] inline WalkFloats ray_cells_of(WalkFloats coordinate, WalkFloats origin, WalkFloats size) {
    const WalkFloats zero = {0, 0, 0, 0}, one = {1, 1, 1, 1}, high = {1e15f, 1e15f, 1e15f, 1e15f};
    const WalkFloats c = (coordinate - origin) / size;
    const WalkInts small = walk_magnitude(c) < 8388608.0f;
    const WalkInts whole = __builtin_convertvector(small ? c : zero, WalkInts);
    const WalkFloats truncated = __builtin_convertvector(whole, WalkFloats);
    WalkFloats floor = small ? truncated - (truncated > c ? one : zero) : c;
    floor = floor <= high ? floor : high;
    return floor < -high ? -high : floor;
}

// The walk one cell at a time: next() hands out the storage index of each visited cell inside the
// grid, in order, until the walk ends.
class RayCellWalk {
public:
    // Inlined: the callers test a cell in a few nanoseconds, a call per cell would cost as much.
    [[gnu::always_inline]] RayCellWalk(const RayGrid& grid, const Vector3& from, const Vector3& to)
        : shape_(grid.shape) {
        if (shape_.cellCount() == 0 || !isFinite(from) || !isFinite(to)) {
            done_ = true;
            return;
        }
        const float size = shape_.cellSize;
        // normalized() and length() of the same difference, with one square root.
        const Vector3 v = to - from;
        limit_ = length(v);
        d_ = limit_ > 0.0f ? v / limit_ : v;
        // The three axes in lanes: the same divisions, floors and products as one axis at a time.
        const WalkFloats origin = {shape_.origin.x, shape_.origin.y, shape_.origin.z, 0.0f};
        const WalkFloats sizes = {size, size, size, size};
        const WalkFloats start = {from.x, from.y, from.z, 0.0f};
        const WalkFloats first = ray_cells_of(start, origin, sizes);
        const WalkFloats last = ray_cells_of(WalkFloats{to.x, to.y, to.z, 0.0f}, origin, sizes);
        const WalkFloats along = {d_.x, d_.y, d_.z, 1.0f};
        const WalkFloats magnitude = walk_magnitude(along);
        const WalkFloats tolerance = {grid.stepTolerance, grid.stepTolerance, grid.stepTolerance, grid.stepTolerance};
        const WalkInts still = magnitude <= tolerance;
        const WalkFloats delta = still ? WalkFloats{1e8f, 1e8f, 1e8f, 1e8f} : sizes / magnitude;
        // A cell index as a float is the clamped floor itself: the index converts back exactly.
        const WalkFloats into = (start - (first * sizes + origin)) * delta / sizes;
        const WalkFloats tMax = ~(along > 0.0f) & ~still ? into : delta - into;  // step -1: into
        // Whole lanes, so the signs of a random direction cost no mispredicted branches.
        const WalkInts none = {0, 0, 0, 0}, up = {1, 1, 1, 1}, down = {-1, -1, -1, -1};
        const WalkInts step = still ? none : (along > 0.0f ? up : down);
        const WalkFloats lo = first < last ? first : last, hi = first < last ? last : first;
        for (int a = 0; a < 3; ++a) {
            step_[a] = step[a];
            cell_[a] = static_cast<long long>(first[a]);
            last_[a] = static_cast<long long>(last[a]);
            lo_[a] = static_cast<long long>(lo[a]);
            hi_[a] = static_cast<long long>(hi[a]);
            tDelta_[a] = delta[a];
            tMax_[a] = tMax[a];
        }
    }
    // Unit direction and length of the segment (set only when the walk has cells to visit).
    const Vector3& direction() const { return d_; }
    float limit() const { return limit_; }

    // The next visited cell; false once the walk has ended.
    [[gnu::always_inline]] bool next(size_t& index) {
        while (!done_) {
            const bool inside = shape_.contains(cell_[0], cell_[1], cell_[2]);
            if (inside) {
                beenInside_ = true;
                index = shape_.storageIndex(static_cast<int>(cell_[0]), static_cast<int>(cell_[1]),
                                            static_cast<int>(cell_[2]));
            } else if (beenInside_ || neverEnters()) {
                done_ = true;
                return false;
            }
            advance();
            if (inside) return true;
        }
        return false;
    }

private:
    // Outside and never inside: if the walk moves away from the grid (or not towards it) on some
    // axis, it can never enter.
    [[gnu::always_inline]] bool neverEnters() const {
        const long long counts[3] = {shape_.nx, shape_.ny, shape_.nz};
        for (int a = 0; a < 3; ++a) {
            if (cell_[a] < 0 && step_[a] <= 0) return true;
            if (cell_[a] >= counts[a] && step_[a] >= 0) return true;
        }
        return false;
    }
    [[gnu::always_inline]] void advance() {
        if (cell_[0] == last_[0] && cell_[1] == last_[1] && cell_[2] == last_[2]) {
            done_ = true;
            return;
        }
        if (step_[0] == 0 && step_[1] == 0 && step_[2] == 0) {
            done_ = true;
            return;
        }
        int axis;
        do {
            // A step along an axis the ray does not move on stays in the cell just visited.
            axis = tMax_[1] < tMax_[0] ? 1 : 0;
            axis = tMax_[2] < tMax_[axis] ? 2 : axis;
            tMax_[axis] += tDelta_[axis];
        } while (step_[axis] == 0);
        cell_[axis] += step_[axis];
        if (cell_[axis] < lo_[axis] || cell_[axis] > hi_[axis]) done_ = true;
    }

    const GridShape& shape_;
    Vector3 d_{};
    float limit_ = 0.0f;
    long long cell_[3] = {}, last_[3] = {}, lo_[3] = {}, hi_[3] = {};
    int step_[3] = {};
    float tDelta_[3] = {}, tMax_[3] = {};
    bool beenInside_ = false, done_ = false;
};

// blocks(storage index, unit direction, segment length) is called for each visited cell inside the
// grid; true ends the walk with "blocked" (false).
template <typename CellBlocks>
bool walk_ray_cells(const RayGrid& grid, const Vector3& from, const Vector3& to, CellBlocks&& blocks) {
    RayCellWalk walk(grid, from, to);
    size_t index = 0;
    while (walk.next(index))
        if (blocks(index, walk.direction(), walk.limit())) return false;
    return true;
}
