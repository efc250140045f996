#include "compiler/VoxelGrid.h"

#include <new>

#include "compiler/LevelText.h"
#include "compiler/MapBounds.h"
#include "compiler/FaceCells.h"
#include "compiler/PolygonBox.h"

namespace {
// Cells of 200 units: 2^26 cells reach across more than 80,000 units on every axis.
constexpr size_t kMaxVoxelCells = size_t{1} << 26;

void reportLostFace(const Face& f, CompileLog& log) {
    log_error(log, "Poligon PRT'de hata: %d", f.faceNumber);
    log_error(log, "Normal: %f %f %f", f.normal.x, f.normal.y, f.normal.z);
    log_error(log, "Nverts: %d", static_cast<int>(f.points.size()));
    for (const Vector3& p : f.points) log_error(log, "V: %f %f %f", p.x, p.y, p.z);
}
}  // namespace

bool build_voxel_grid(VoxelGrid& grid, const MapDocument& document, float cellSize, float margin, CompileLog& log) {
    free_voxel_grid(grid);
    if (!size_grid(grid.shape, map_bounds(document), margin, cellSize, kMaxVoxelCells)) {
        grid = VoxelGrid();
        log_error(log, "Failed MEM");
        return false;
    }
    return true;
}

bool fill_voxel_grid(VoxelGrid& grid, MapDocument& document, CompileLog& log, unsigned threads) {
    const GridShape& shape = grid.shape;
    bool ok = true;
    try {
        std::vector<Face*> faces;
        for (Entity& e : document.entities)
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) faces.push_back(&f);
        // One cell past the face's maximum, so faces just below a boundary reach over it; the low end
        // takes the test's tolerance, so a face on a boundary is listed on both sides.
        const FacesEntered entered = enter_faces(shape, faces, kPolygonBoxTolerance, 1, grid.cells, threads);
        for (size_t i = 0; i < faces.size(); ++i)
            if (!entered.entered[i]) reportLostFace(*faces[i], log);
        ok = grid.cells.finish(shape.cellCount());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        grid.cells.clear();
        log_error(log, "Failed MEM");
    }
    return ok;
}

bool write_voxel_grid(const VoxelGrid& grid, const std::string& path, CompileLog& log, LevParts* parts) {
    const GridShape& s = grid.shape;
    PartText part;
    part.reserve(64 + s.cellCount() * 8 + grid.cells.entryCount() * 8);
    part.line("VOX: %d %d %d", s.nx, s.ny, s.nz);
    part.line("MIN: %f %f %f", s.origin.x, s.origin.y, s.origin.z);
    part.line("SIZE: %f", s.cellSize);
    if (s.cellCount() > 0) {
        for (int x = 0; x < s.nx; ++x)
            for (int y = 0; y < s.ny; ++y)
                for (int z = 0; z < s.nz; ++z) {
                    auto faces = grid.cellFaces(x, y, z);
                    part.line("N: %d", static_cast<int>(faces.size()));
                    for (const Face* f : faces) part.line("%d", f->faceNumber);
                }
    }
    if (part.save(path, parts)) return true;
    log_error(log, "VOX dosyasi olusturulamadi: %s", path.c_str());
    return false;
}

void free_voxel_grid(VoxelGrid& grid) {
    grid.cells.clear();
    grid = VoxelGrid();
}
