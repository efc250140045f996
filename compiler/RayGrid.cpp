/*
 * Sorts brush faces into a uniform grid of cells, then answers shadow segments by testing the
 * faces in the cells a segment crosses. Building sizes the shape from the map bounds, enters the
 * faces and finishes the lists; queries then only read them. The grid holds pointers into the
 * document, so its faces must stay in place while the grid is used.
 */
#include "compiler/RayGrid.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "compiler/MapBounds.h"
#include "compiler/FaceCells.h"
#include "compiler/FaceHit.h"
#include "compiler/RayWalk.h"
#include "compiler/PolygonBox.h"

namespace {
// 2^27 cells: 512 MB of cell offsets; a map 16384 units wide needs about 36 million.
constexpr size_t kMaxRayGridCells = size_t{1} << 27;
}  // namespace

bool build_ray_grid(RayGrid& grid, float margin, float cellSize, const MapDocument& document, CompileLog& log,
                    unsigned threads) {
    // The face list below is appended to, so a reused grid would otherwise keep pointers from its
    // earlier build.
    free_ray_grid(grid);
    if (!size_grid(grid.shape, map_bounds(document), margin, cellSize, kMaxRayGridCells)) {
        grid = RayGrid();
        log_error(log, "Failed MEM");
        log_error(log, "Isin izgarasi cok buyuk: harita sinirlari %s", "bellege sigmiyor");
        return false;
    }
    // Caps the walk's cell size / |direction component| at about 1e6: with 50-unit cells,
    // components up to 0.00005 count as not moving.
    grid.stepTolerance = cellSize * 1e-6f;
    const GridShape& shape = grid.shape;
    bool ok = true;
    try {
        std::vector<Face*> faces;
        for (const Entity& e : document.entities)
            for (const Brush& b : e.brushes)
                for (const Face& f : b.faces) faces.push_back(const_cast<Face*>(&f));
        // The range takes the test's tolerance, so a face on a cell boundary is entered on both sides.
        const FacesEntered entered = enter_faces(shape, faces, kPolygonBoxTolerance, 0, grid.cells, threads);
        grid.boxTests = entered.boxTests;
        for (size_t i = 0; i < faces.size(); ++i)
            if (entered.entered[i]) grid.faces.push_back(faces[i]);
        ok = grid.cells.finish(shape.cellCount(), threads);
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
    return walk_ray_cells(grid, from, to, [&](size_t cell, const Vector3& d, float limit) {
        for (const Face* face : grid.cells.cell(cell)) {
            if (face->lightmapNumber == group) continue;
            // The hit may lie in another cell, since limit is the whole segment's length; it
            // blocks all the same.
            if (face_blocks(face->normal, face->points.data(), face->points.size(), from, d, limit)) return true;
        }
        return false;
    });
}

void free_ray_grid(RayGrid& grid) {
    grid.cells.clear();
    grid = RayGrid();
}
