/*
 * Lays a uniform grid over a map's box and converts between cells and world boxes. size_grid has
 * to fill the shape first, since cellBox and cellRange work from its origin, cell size and counts.
 * When size_grid fails the counts stay 0, and cellRange then finds no cells.
 */
#include "compiler/GridShape.h"

#include <algorithm>
#include <cmath>

Bounds GridShape::cellBox(int x, int y, int z) const {
    Bounds box;
    box.min = {origin.x + static_cast<float>(x) * cellSize, origin.y + static_cast<float>(y) * cellSize,
               origin.z + static_cast<float>(z) * cellSize};
    box.max = {box.min.x + cellSize, box.min.y + cellSize, box.min.z + cellSize};
    return box;
}

// Both ends are inclusive. With origin 0, size 32, 4 cells and no growth, bounds 40 to 70 give
// floor(1.25) = 1 to floor(2.19) = 2. On false, earlier axes may already be written, so lo and hi
// mean nothing.
bool GridShape::cellRange(const Bounds& bounds, float grow, int extraHigh, int lo[3], int hi[3]) const {
    const int counts[3] = {nx, ny, nz};
    for (int a = 0; a < 3; ++a) {
        float low = std::floor((bounds.min[a] - grow - origin[a]) / cellSize);
        float high = std::floor((bounds.max[a] + grow - origin[a]) / cellSize);
        if (!std::isfinite(low) || !std::isfinite(high)) return false;
        // Clamp in floating point first so the conversion to int is always defined.
        double l = std::fmax(static_cast<double>(low), 0.0);
        double h = std::fmin(static_cast<double>(high) + extraHigh, static_cast<double>(counts[a]) - 1.0);
        if (h < l) return false;
        lo[a] = static_cast<int>(l);
        hi[a] = static_cast<int>(h);
    }
    return true;
}

bool size_grid(GridShape& shape, const Bounds& map, float margin, float cellSize, size_t maxCells) {
    shape = GridShape();
    shape.cellSize = cellSize;
    int counts[3];
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(map.min[a]) || !std::isfinite(map.max[a])) return false;
        shape.origin[a] = map.min[a] - margin;
        float span = (map.max[a] - shape.origin[a]) / cellSize;
        // The limit keeps the count within int. A map from 0 to 100 with margin 10 and size 32
        // spans 110 / 32 = 3.44, so 4 cells.
        if (!std::isfinite(span) || span > 2.0e9f) return false;
        // An empty map's inverted box gives a negative count: no cells, written as 0.
        counts[a] = std::max(static_cast<int>(std::trunc(std::fmax(span, -2.0e9f))) + 1, 0);
    }
    if (counts[0] > 0 && counts[1] > 0 && counts[2] > 0) {
        // Multiplied as double, because the product of three int counts can overflow an integer.
        double cells = static_cast<double>(counts[0]) * counts[1] * counts[2];
        if (cells > static_cast<double>(maxCells)) return false;
    }
    shape.nx = counts[0];
    shape.ny = counts[1];
    shape.nz = counts[2];
    return true;
}
