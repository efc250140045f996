/*
 * Turns a box and a shape into a small grid of control points. The two corners are first sorted
 * into a minimum A, a maximum B and a middle m, and each shape then writes its rows from these
 * coordinates. The curved shapes repeat one outline at the bottom, middle and top, or along x for
 * the arch.
 */
#include "patch/PatchPrimitives.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace {

// Fills one row of the grid from its points' positions.
void setRow(Patch& patch, int row, std::initializer_list<Vector3> positions) {
    // The list may hold at most as many positions as the grid has columns, since at() does not
    // check its index.
    int column = 0;
    for (const Vector3& p : positions) patch.at(row, column++).setPosition(p);
}

Patch emptyGrid(int rows, int columns) {
    Patch patch;
    patch.rows = rows;
    patch.columns = columns;
    patch.points.resize(static_cast<size_t>(rows) * columns);
    return patch;
}

}  // namespace

std::optional<PatchPrimitive> patchPrimitiveNamed(std::string_view name) {
    std::string lower(name);
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "planar") return PatchPrimitive::Planar;
    if (lower == "arch") return PatchPrimitive::Arch;
    if (lower == "bevel") return PatchPrimitive::Bevel;
    if (lower == "cylinder") return PatchPrimitive::Cylinder;
    return std::nullopt;
}

Patch buildPatchPrimitive(PatchPrimitive shape, const Vector3& cornerA, const Vector3& cornerB) {
    const Vector3 A{std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y), std::min(cornerA.z, cornerB.z)};
    const Vector3 B{std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y), std::max(cornerA.z, cornerB.z)};
    const Vector3 m = (A + B) * 0.5f;
    Patch patch;
    switch (shape) {
    case PatchPrimitive::Planar:
        patch = emptyGrid(3, 3);
        setRow(patch, 0, {{A.x, A.y, m.z}, {A.x, m.y, m.z}, {A.x, B.y, m.z}});
        setRow(patch, 1, {{m.x, A.y, m.z}, {m.x, m.y, m.z}, {m.x, B.y, m.z}});
        setRow(patch, 2, {{B.x, A.y, m.z}, {B.x, m.y, m.z}, {B.x, B.y, m.z}});
        break;
    case PatchPrimitive::Bevel:
        patch = emptyGrid(3, 3);
        // The middle column is the box corner that the curve bends towards without touching it. In
        // a box from 0 to 8 the curve runs from (8, 0) to (0, 8) and passes (6, 6) halfway.
        for (int row = 0; row < 3; ++row) {
            const float z = row == 0 ? A.z : row == 1 ? m.z : B.z;
            setRow(patch, row, {{B.x, A.y, z}, {B.x, B.y, z}, {A.x, B.y, z}});
        }
        break;
    case PatchPrimitive::Arch:
        patch = emptyGrid(3, 5);
        // Two curve pieces share column 2, the middle of the top; columns 1 and 3 are the box's
        // top corners and pull the curve outwards.
        for (int row = 0; row < 3; ++row) {
            const float x = row == 0 ? A.x : row == 1 ? m.x : B.x;
            setRow(patch, row, {{x, A.y, A.z}, {x, A.y, B.z}, {x, m.y, B.z}, {x, B.y, B.z}, {x, B.y, A.z}});
        }
        break;
    case PatchPrimitive::Cylinder:
        patch = emptyGrid(3, 9);
        // Four curve pieces go round the box: even columns lie on the middles of its sides, odd
        // ones on its corners. Column 8 repeats column 0, which closes the ring.
        for (int row = 0; row < 3; ++row) {
            const float z = row == 0 ? A.z : row == 1 ? m.z : B.z;
            setRow(patch, row,
                   {{A.x, m.y, z}, {A.x, A.y, z}, {m.x, A.y, z}, {B.x, A.y, z}, {B.x, m.y, z}, {B.x, B.y, z},
                    {m.x, B.y, z}, {A.x, B.y, z}, {A.x, m.y, z}});
        }
        break;
    }
    return patch;
}
