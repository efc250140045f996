#pragma once
// Brushes for the edit benchmarks.
#include <vector>

#include "core/BrushGeometry.h"

namespace bench_edit {

// Axis-aligned box built from its six planes, textured.
inline Brush cube(const Vector3& lo, const Vector3& hi) {
    std::vector<PlaneDef> planes;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            PlaneDef p;
            p.normal[axis] = side ? 1.0f : -1.0f;
            const Vector3 at = side ? hi : lo;
            Vector3 u, v;
            u[(axis + 1) % 3] = 16.0f;
            v[(axis + 2) % 3] = 16.0f;
            p.p[0] = at;
            // Order the points so that the plane normal of the three points is the outward one.
            if (side) { p.p[1] = at + v; p.p[2] = at + u; }
            else { p.p[1] = at + u; p.p[2] = at + v; }
            p.texture.textureName = p.texture.texturePath = "tex/wall";
            planes.push_back(p);
        }
    Brush b;
    buildBrush(b, planes);
    b.projectTextures();
    return b;
}

}  // namespace bench_edit
