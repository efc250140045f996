#include "compiler/VoxelGrid.h"

#include <algorithm>
#include <new>

#include "compiler/LevelText.h"
#include "compiler/MapBounds.h"
#include "compiler/FaceCells.h"
#include "compiler/LightingParallel.h"
#include "compiler/PolygonBox.h"

namespace {
// Cells of 200 units: 2^26 cells reach across more than 80,000 units on every axis.
constexpr size_t kMaxVoxelCells = size_t{1} << 26;
constexpr size_t kCellsPerTextRun = 128;  // the "prt" text is made this many cells at a time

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
        ok = grid.cells.finish(shape.cellCount(), threads);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        grid.cells.clear();
        log_error(log, "Failed MEM");
    }
    return ok;
}

bool write_voxel_grid(const VoxelGrid& grid, const std::string& path, CompileLog& log, LevParts* parts,
                      unsigned threads) {
    const GridShape& s = grid.shape;
    // Runs of cells in x, y, z order, each formatted on its own and joined in order.
    const size_t cells = s.cellCount();
    std::vector<PartText> runs((cells + kCellsPerTextRun - 1) / kCellsPerTextRun);
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        const size_t first = r * kCellsPerTextRun, end = std::min(cells, first + kCellsPerTextRun);
        for (size_t cell = first; cell < end; ++cell) {
            const int z = static_cast<int>(cell % static_cast<size_t>(s.nz));
            const int y = static_cast<int>(cell / static_cast<size_t>(s.nz) % static_cast<size_t>(s.ny));
            const int x = static_cast<int>(cell / (static_cast<size_t>(s.nz) * static_cast<size_t>(s.ny)));
            auto faces = grid.cellFaces(x, y, z);
            runs[r].line("N: %d", static_cast<int>(faces.size()));
            for (const Face* f : faces) runs[r].line("%d", f->faceNumber);
        }
    });
    PartText part;
    size_t bytes = 64;
    for (const PartText& run : runs) bytes += run.text().size();
    part.reserve(bytes);
    part.line("VOX: %d %d %d", s.nx, s.ny, s.nz);
    part.line("MIN: %f %f %f", s.origin.x, s.origin.y, s.origin.z);
    part.line("SIZE: %f", s.cellSize);
    for (PartText& run : runs) {
        part.append(run.text());
        run = PartText();
    }
    if (part.save(path, parts)) return true;
    log_error(log, "VOX dosyasi olusturulamadi: %s", path.c_str());
    return false;
}

void free_voxel_grid(VoxelGrid& grid) {
    grid.cells.clear();
    grid = VoxelGrid();
}
