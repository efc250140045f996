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

PolygonBoxTest::PolygonBoxTest(const Face& face) : face_(face) {
    const std::vector<Vector3>& pts = face.points;
    const size_t n = pts.size();
    // Edge planes (edges of no length have none), then the face plane and its reverse.
    for (size_t i = 0; i < n; ++i) {
        Vector3 edge = pts[(i + 1) % n] - pts[i];
        if (lengthSquared(edge) == 0.0f) continue;
        planes_.push_back({normalized(cross(normalized(edge), face.normal)), pts[i]});
    }
    if (n > 0) {
        planes_.push_back({face.normal, pts[0]});
        planes_.push_back({-face.normal, pts[0]});
    }
}

bool PolygonBoxTest::intersects(const Bounds& box) const {
    for (int a = 0; a < 3; ++a) {
        bool anyBelowMax = false, anyAboveMin = false;
        for (const Vector3& p : face_.points) {
            if (p[a] < box.max[a] + kPolygonBoxTolerance) anyBelowMax = true;
            if (p[a] > box.min[a] - kPolygonBoxTolerance) anyAboveMin = true;
        }
        if (!anyBelowMax || !anyAboveMin) return false;
    }
    for (const Plane& plane : planes_)
        if (boxInFront(box, plane.normal, plane.point)) return false;
    return true;
}
