#include "compiler/PolygonBox.h"

namespace {
// True when every corner of the box is at least the tolerance in front of the plane.
bool boxInFront(const Bounds& box, const Vector3& normal, const Vector3& point) {
    for (int c = 0; c < 8; ++c) {
        Vector3 corner{(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                       (c & 4) ? box.max.z : box.min.z};
        if (!(dot(corner - point, normal) >= kPolygonBoxTolerance)) return false;
    }
    return true;
}
}  // namespace

bool polygon_intersects_box(const Face& face, const Bounds& box) {
    const std::vector<Vector3>& pts = face.points;
    for (int a = 0; a < 3; ++a) {
        bool anyBelowMax = false, anyAboveMin = false;
        for (const Vector3& p : pts) {
            if (p[a] < box.max[a] + kPolygonBoxTolerance) anyBelowMax = true;
            if (p[a] > box.min[a] - kPolygonBoxTolerance) anyAboveMin = true;
        }
        if (!anyBelowMax || !anyAboveMin) return false;
    }
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = pts[i];
        Vector3 edge = pts[(i + 1) % n] - a;
        if (lengthSquared(edge) == 0.0f) continue;
        if (boxInFront(box, normalized(cross(normalized(edge), face.normal)), a)) return false;
    }
    if (n > 0) {
        if (boxInFront(box, face.normal, pts[0])) return false;
        if (boxInFront(box, -face.normal, pts[0])) return false;
    }
    return true;
}
