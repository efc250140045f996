#pragma once
#include <cstddef>
#include "core/Bounds.h"
#include "core/Vector3.h"

// A uniform grid of cubic cells over the map. Cell boxes are not stored: they follow from the
// index. Storage order is x outermost, then y, then z (the order the grids are written in).
struct GridShape {
    Vector3 origin;
    float cellSize = 0.0f;
    int nx = 0, ny = 0, nz = 0;  // a count of 0 or less means no cells

    size_t cellCount() const {
        if (nx <= 0 || ny <= 0 || nz <= 0) return 0;
        return static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
    }
    bool contains(long long x, long long y, long long z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < nx && y < ny && z < nz;
    }
    size_t storageIndex(int x, int y, int z) const {
        return (static_cast<size_t>(x) * static_cast<size_t>(ny) + static_cast<size_t>(y)) * static_cast<size_t>(nz) +
               static_cast<size_t>(z);
    }
    // The single cell number used where one index names a cell: x + nx * (y + ny * z).
    size_t cellNumber(int x, int y, int z) const {
        return static_cast<size_t>(x) + static_cast<size_t>(nx) * (static_cast<size_t>(y) + static_cast<size_t>(ny) * z);
    }
    // Minimum corner origin + index * size, maximum corner minimum + size.
    Bounds cellBox(int x, int y, int z) const;
    // Cells from floor((min - grow - origin) / size) to floor((max + grow - origin) / size) + extraHigh
    // per axis, clamped to the grid. False when the range is empty or the bounds are not finite.
    bool cellRange(const Bounds& bounds, float grow, int extraHigh, int lo[3], int hi[3]) const;
};

// Origin = map minimum - margin; counts trunc((map maximum - origin) / size) + 1 per axis.
// False (shape left without cells) when the grid would need more than maxCells cells or the
// bounds are not finite; an empty map gives negative counts and no cells, which is not a failure.
bool size_grid(GridShape& shape, const Bounds& map, float margin, float cellSize, size_t maxCells);
