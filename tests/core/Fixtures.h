#pragma once
#include <string>
#include <vector>

#include "core/BrushGeometry.h"

// Six planes of the box [lo, hi], outward normals, with three points each as the map file gives them.
inline std::vector<PlaneDef> boxPlanes(const Vector3& lo, const Vector3& hi, const std::string& texture = "tex") {
    auto plane = [&](Vector3 p0, Vector3 p1, Vector3 p2) {
        PlaneDef p;
        p.p[0] = p0; p.p[1] = p1; p.p[2] = p2;
        p.normal = planeNormalFromPoints(p0, p1, p2);
        p.texture.textureName = texture;
        return p;
    };
    return {
        plane({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}),  // top
        plane({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}),  // bottom
        plane({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}),  // -y
        plane({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}),  // +y
        plane({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}),  // -x
        plane({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, lo.z}),  // +x
    };
}

inline Brush boxBrush(const Vector3& lo, const Vector3& hi, const std::string& texture = "tex") {
    Brush b;
    buildBrush(b, boxPlanes(lo, hi, texture));
    return b;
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
