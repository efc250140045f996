#include "compiler/RayGrid.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "compiler/MapBounds.h"
#include "compiler/FaceCells.h"
#include "compiler/PolygonBox.h"

namespace {
// 2^27 cells: 512 MB of cell offsets; a map 16384 units wide needs about 36 million.
constexpr size_t kMaxRayGridCells = size_t{1} << 27;
constexpr float kInsideEdgeTolerance = 0.00001f;

// One-sided hit of the ray from `from` along unit d, closer than `limit`: the face must face the
// start point and the hit point must lie inside every edge.
bool faceBlocks(const Face& face, const Vector3& from, const Vector3& d, float limit) {
    const std::vector<Vector3>& pts = face.points;
    if (pts.empty()) return false;
    const Vector3& n = face.normal;
    float facing = -dot(n, d);
    float height = dot(n, from - pts[0]);
    if (!(facing > 0.0f) || !(height > 0.0f)) return false;
    float t = height / facing;
    if (!(t >= 0.0f) || !(t + 1.0f <= limit)) return false;
    const size_t count = pts.size();
    for (size_t i = 0; i < count; ++i) {
        Vector3 side = normalized(cross(pts[i] - from, pts[(i + 1) % count] - from));
        if (dot(side, d) > kInsideEdgeTolerance) return false;
    }
    return true;
}

bool cellBlocks(const RayGrid& grid, long long x, long long y, long long z, const Vector3& from, const Vector3& d,
                float limit, int group) {
    for (const Face* face : grid.cellFaces(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z))) {
        if (face->lightmapNumber == group) continue;
        if (faceBlocks(*face, from, d, limit)) return true;
    }
    return false;
}

long long cellOf(float coordinate, float origin, float size) {
    // Far-off points keep their side of the grid without overflowing the index.
    float c = std::floor((coordinate - origin) / size);
    return static_cast<long long>(std::fmax(-1.0e15f, std::fmin(c, 1.0e15f)));
}
}  // namespace

bool build_ray_grid(RayGrid& grid, float margin, float cellSize, const MapDocument& document, CompileLog& log) {
    free_ray_grid(grid);
    if (!size_grid(grid.shape, map_bounds(document), margin, cellSize, kMaxRayGridCells)) {
        grid = RayGrid();
        log_error(log, "Failed MEM");
        log_error(log, "Isin izgarasi cok buyuk: harita sinirlari %s", "bellege sigmiyor");
        return false;
    }
    grid.stepTolerance = cellSize * 1e-6f;
    const GridShape& shape = grid.shape;
    bool ok = true;
    try {
        for (const Entity& e : document.entities) {
            for (const Brush& b : e.brushes) {
                for (const Face& f : b.faces) {
                    // The range takes the test's tolerance, so a face on a cell boundary is
                    // entered on both sides.
                    int lo[3], hi[3];
                    if (!shape.cellRange(f.bounds, kPolygonBoxTolerance, 0, lo, hi)) continue;
                    const uint32_t id = grid.cells.addFace(const_cast<Face*>(&f));
                    grid.boxTests += for_each_face_cell(shape, f, kPolygonBoxTolerance, 0, [&](int x, int y, int z) {
                        grid.cells.add(shape.storageIndex(x, y, z), id);
                    });
                }
            }
        }
        ok = grid.cells.finish(shape.cellCount());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        free_ray_grid(grid);
        log_error(log, "Failed MEM");
        return false;
    }
    log_progress(log, "%d polys from patches", grid.patchPolygons);
    return true;
}

bool segment_clear(const RayGrid& grid, const Vector3& from, const Vector3& to, int group) {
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
        cell[a] = cellOf(from[a], shape.origin[a], size);
        last[a] = cellOf(to[a], shape.origin[a], size);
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
            if (cellBlocks(grid, cell[0], cell[1], cell[2], from, d, limit, group)) return false;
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

void free_ray_grid(RayGrid& grid) {
    grid.cells.clear();
    grid = RayGrid();
}
