#pragma once
#include <climits>
#include <span>
#include <vector>
#include "compiler/CellFaceLists.h"
#include "compiler/CompileLog.h"
#include "compiler/GridShape.h"
#include "core/MapDocument.h"
#include "core/Vector3.h"

constexpr float kRayGridMargin = 25.5f;
constexpr float kRayGridCellSize = 50.0f;
// Group number that no face carries: segment_clear then skips no face.
constexpr int kNoGroup = INT_MIN;

// Uniform grid listing the brush faces that touch each cell, for shadow tests. Once built it is
// only read, so any number of threads may call segment_clear at the same time.
struct RayGrid {
    GridShape shape;
    CellFaceLists cells;
    float stepTolerance = 0.0f;  // cell size * 1e-6: the ray does not move along an axis
    int patchPolygons = 0;       // reserved for patch surfaces; none are entered
    size_t boxTests = 0;         // polygon-box tests made while filling, for the work figures
    std::vector<const Face*> faces;  // the faces listed in some cell, in document order

    std::span<Face* const> cellFaces(int x, int y, int z) const {
        return cells.cell(shape.storageIndex(x, y, z));
    }
};

// Sizes and fills the grid with every face of every brush of every entity (faces need their
// bounds from number_faces). Logs "%d polys from patches". False, with a "Failed MEM" line, when
// the grid would not fit in memory; the grid is then empty.
// Faces are entered on `threads` threads; the lists are the same for any number.
bool build_ray_grid(RayGrid& grid, float margin, float cellSize, const MapDocument& document, CompileLog& log,
                    unsigned threads = 1);
// True when no face blocks the segment; faces whose lightmap group number equals group are
// ignored. Reads the grid and the faces only.
bool segment_clear(const RayGrid& grid, const Vector3& from, const Vector3& to, int group);
void free_ray_grid(RayGrid& grid);
