#pragma once
#include <span>
#include <string>
#include "compiler/CellFaceLists.h"
#include "compiler/CompileLog.h"
#include "compiler/GridShape.h"
#include "compiler/LevParts.h"
#include "core/MapDocument.h"

constexpr float kVoxelCellSize = 200.0f;
constexpr float kVoxelMargin = 11.5f;

// Coarse grid listing the brush faces that touch each cell: the level's spatial index (the "prt"
// part) and the neighbourhood search of the lighting stage.
struct VoxelGrid {
    GridShape shape;
    CellFaceLists cells;

    std::span<Face* const> cellFaces(int x, int y, int z) const {
        return cells.cell(shape.storageIndex(x, y, z));
    }
};

// Clears and sizes the grid. False, with "Failed MEM" through log_error, when it would not fit.
bool build_voxel_grid(VoxelGrid& grid, const MapDocument& document, float cellSize, float margin, CompileLog& log);
// Enters every face of every brush of every entity, in document order; faces that touch no cell
// are reported. Faces are entered on `threads` threads; the lists do not depend on the number. False
// when memory runs out.
bool fill_voxel_grid(VoxelGrid& grid, MapDocument& document, CompileLog& log, unsigned threads = 1);
// Writes the "prt" part, its text made on `threads` threads (the same bytes on any number); false
// (with "VOX dosyasi olusturulamadi: %s") when it cannot be created.
bool write_voxel_grid(const VoxelGrid& grid, const std::string& path, CompileLog& log, LevParts* parts = nullptr,
                      unsigned threads = 1);
void free_voxel_grid(VoxelGrid& grid);
