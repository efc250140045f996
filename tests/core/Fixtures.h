#pragma once
#include <string>
#include <vector>

#include "core/BrushGeometry.h"

// A 3 x 3 patch block and a one-triangle mesh block in map-file form.
inline const char* kPatchBlock =
    "{\npatchDef2\n{\npatch/tex\n( 3 3 0 0 0 )\n(\n"
    "( ( 0 0 0 0 0 ) ( 8 0 0 0.5 0 ) ( 16 0 0 1 0 ) )\n"
    "( ( 0 8 4 0 0.5 ) ( 8 8 4 0.5 0.5 ) ( 16 8 4 1 0.5 ) )\n"
    "( ( 0 16 0 0 1 ) ( 8 16 0 0.5 1 ) ( 16 16 0 1 1 ) )\n"
    ")\n}\n}\n";
inline const char* kMeshBlock =
    "{\nmeshDef2\n{\nmesh0007\nmesh/tex\n( 3 1 )\n( 0 0 0 )\n( 8 0 0 )\n( 0 8 0 )\n"
    "( 0 1 2 0.000000 0.000000 1.000000 0.000000 0.000000 1.000000)\n}\n}\n";
#include "tests/support/BoxBrush.h"

// Six planes of the box [lo, hi] in the editor's face order (-x, +x, -y, +y, -z, +z).
inline std::vector<PlaneDef> boxPlanes(const Vector3& lo, const Vector3& hi, const std::string& texture = "tex") {
    TextureInfo t;
    t.textureName = texture;
    return boxPlanes(lo, hi, t);
}

inline Brush boxBrush(const Vector3& lo, const Vector3& hi, const std::string& texture = "tex") {
    return testsupport::boxBrush(lo, hi, texture);
}

// Plane through a point with a given unit normal (three points chosen on it).
inline PlaneDef planeThrough(const Vector3& point, const Vector3& normal) {
    Vector3 a = std::fabs(normal.z) < 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    Vector3 u = normalized(cross(normal, a)), v = cross(normal, u);
    PlaneDef p;
    p.p[0] = point;
    // normal = (p2 - p0) x (p1 - p0): with p1 = p0 + u and p2 = p0 + v, v x u = -normal, so swap.
    p.p[1] = point + v;
    p.p[2] = point + u;
    p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    return p;
}
