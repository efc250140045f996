/*
 * Builds small patches with predictable control points and compares or describes them for the
 * patch tests. The numbered patch is the flat one with extra values laid over it, so both share
 * the same x, y, s and t.
 */
#pragma once
#include <cmath>
#include <string>

#include "patch/Patch.h"

namespace patchfix {

// A flat patch in the z = 0 plane, spacing 8 units, s and t running 0..1.
inline Patch flatPatch(int rows, int columns) {
    Patch p;
    p.rows = rows;
    p.columns = columns;
    p.points.resize(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            PatchPoint& pt = p.at(r, c);
            pt.setPosition({8.0f * c, 8.0f * r, 0.0f});
            pt.s = static_cast<float>(c) / (columns - 1);
            pt.t = static_cast<float>(r) / (rows - 1);
        }
    return p;
}

// Every control point with its own position and coordinates, so moved points are told apart.
inline Patch numberedPatch(int rows, int columns) {
    Patch p = flatPatch(rows, columns);
    for (int i = 0; i < rows * columns; ++i) {
        PatchPoint& pt = p.points[static_cast<size_t>(i)];
        pt.z = static_cast<float>(i);
        pt.lightmapS = 0.5f;
        pt.lightmapT = static_cast<float>(i) * 0.01f;
    }
    return p;
}

// Compares exactly, with no tolerance, and counts the selection flag as part of the point.
inline bool samePoint(const PatchPoint& a, const PatchPoint& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.s == b.s && a.t == b.t && a.lightmapS == b.lightmapS &&
           a.lightmapT == b.lightmapT && a.selected == b.selected;
}

// Looks at the control points only, not at the tessellated mesh.
inline bool allFinite(const Patch& p) {
    for (const PatchPoint& pt : p.points)
        for (float v : {pt.x, pt.y, pt.z, pt.s, pt.t, pt.lightmapS, pt.lightmapT})
            if (!std::isfinite(v)) return false;
    return true;
}

inline std::string gridText(const Patch& p) {
    return std::to_string(p.rows) + "x" + std::to_string(p.columns);
}

}  // namespace patchfix
