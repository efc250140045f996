#pragma once
#include <cstddef>
#include <functional>
#include <vector>
#include "compiler/CellFaceLists.h"
#include "compiler/GridShape.h"
#include "core/Face.h"

// Visits every grid cell inside the face's bounds (grown by `grow`, `extraHigh`
// cells more at the top of each axis) that the polygon touches (PolygonBoxTest). Only the cells
// near the face's plane are tested: the walk goes over the columns along the plane's steepest axis
// and takes, per column, the span of cells the plane can pass through, so the work follows the
// cells the face touches rather than its bounding box. Each cell is visited at most once; the order
// is not x, y, z. Returns the number of polygon-box tests.
size_t for_each_face_cell(const GridShape& shape, const Face& face, float grow, int extraHigh,
                          const std::function<void(int x, int y, int z)>& visit);

// Registers in `cells`, in order, every face whose grown bounds reach the grid, and enters each into
// the cells it touches, on `threads` threads; the lists are those of one pass in face order.
struct FacesEntered {
    size_t boxTests = 0;
    std::vector<uint8_t> entered;  // per face: listed in at least one cell
};
FacesEntered enter_faces(const GridShape& shape, const std::vector<Face*>& faces, float grow, int extraHigh,
                         CellFaceLists& cells, unsigned threads);
