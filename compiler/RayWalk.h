#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include "compiler/RayGrid.h"

// The cell walk of the shadow test, shared by every structure that answers it, so that all of them
// visit the same cells in the same order: from the start cell along the ray to the end cell, per
// axis no farther than the two end cells, stopping once it has left the grid. blocks(storage index,
// unit direction, segment length) is called for each visited cell inside the grid; true ends the
// walk with "blocked" (false).

inline long long ray_cell_of(float coordinate, float origin, float size) {
    // Far-off points keep their side of the grid without overflowing the index.
    float c = std::floor((coordinate - origin) / size);
    return static_cast<long long>(std::fmax(-1.0e15f, std::fmin(c, 1.0e15f)));
}

template <typename CellBlocks>
bool walk_ray_cells(const RayGrid& grid, const Vector3& from, const Vector3& to, CellBlocks&& blocks) {
    const GridShape& shape = grid.shape;
    if (shape.cellCount() == 0) return true;
    if (!isFinite(from) || !isFinite(to)) return true;
    const float size = shape.cellSize;
    const Vector3 d = normalized(to - from);
    const float limit = length(to - from);

    long long cell[3], last[3], lo[3], hi[3];
    int step[3];
    float tDelta[3], tMax[3];
    const long long counts[3] = {shape.nx, shape.ny, shape.nz};
    for (int a = 0; a < 3; ++a) {
        step[a] = std::fabs(d[a]) <= grid.stepTolerance ? 0 : (d[a] > 0.0f ? 1 : -1);
        cell[a] = ray_cell_of(from[a], shape.origin[a], size);
        last[a] = ray_cell_of(to[a], shape.origin[a], size);
        lo[a] = std::min(cell[a], last[a]);
        hi[a] = std::max(cell[a], last[a]);
        tDelta[a] = step[a] == 0 ? 1e8f : size / std::fabs(d[a]);
        float into = (from[a] - (static_cast<float>(cell[a]) * size + shape.origin[a])) * tDelta[a] / size;
        tMax[a] = step[a] == -1 ? into : tDelta[a] - into;
    }

    bool beenInside = false;
    for (;;) {
        if (shape.contains(cell[0], cell[1], cell[2])) {
            beenInside = true;
            const size_t index = shape.storageIndex(static_cast<int>(cell[0]), static_cast<int>(cell[1]),
                                                    static_cast<int>(cell[2]));
            if (blocks(index, d, limit)) return false;
        } else if (beenInside) {
            return true;
        } else {
            // Outside and never inside: if the walk moves away from the grid (or not towards it)
            // on some axis, it can never enter, so nothing more can block.
            for (int a = 0; a < 3; ++a) {
                if (cell[a] < 0 && step[a] <= 0) return true;
                if (cell[a] >= counts[a] && step[a] >= 0) return true;
            }
        }
        if (cell[0] == last[0] && cell[1] == last[1] && cell[2] == last[2]) return true;
        if (step[0] == 0 && step[1] == 0 && step[2] == 0) return true;
        int axis;
        do {
            // A step along an axis the ray does not move on stays in the cell just tested.
            axis = 0;
            if (tMax[1] < tMax[axis]) axis = 1;
            if (tMax[2] < tMax[axis]) axis = 2;
            tMax[axis] += tDelta[axis];
        } while (step[axis] == 0);
        cell[axis] += step[axis];
        if (cell[axis] < lo[axis] || cell[axis] > hi[axis]) return true;
    }
}

