#include "compiler/PolygonBox.h"

namespace {
// True when every corner of the box is at least the tolerance in front of the plane. The corner
// farthest behind is the only one to test: each term of the dot product, rounding included, is
// smallest there, so it passes only when all eight do.
bool boxInFront(const Bounds& box, const Vector3& normal, const Vector3& point) {
    const Vector3 corner{normal.x >= 0.0f ? box.min.x : box.max.x, normal.y >= 0.0f ? box.min.y : box.max.y,
                         normal.z >= 0.0f ? box.min.z : box.max.z};
    return dot(corner - point, normal) >= kPolygonBoxTolerance;
}
}  // namespace

PolygonBoxTest::PolygonBoxTest(const Face& face) {
    const std::vector<Vector3>& pts = face.points;
    const size_t n = pts.size();
    // Edge planes (edges of no length have none), then the face plane and its reverse.
    planes_.reserve(n + 2);
    for (const Vector3& p : pts)
        for (int a = 0; a < 3; ++a) {
            if (p[a] < low_[a]) low_[a] = p[a];
            if (p[a] > high_[a]) high_[a] = p[a];
        }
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
    // Some point below the box's top exactly when the lowest is; points that are not numbers are
    // left out of the lowest and highest, as they pass neither test.
    for (int a = 0; a < 3; ++a)
        if (!(low_[a] < box.max[a] + kPolygonBoxTolerance) || !(high_[a] > box.min[a] - kPolygonBoxTolerance))
            return false;
    for (const Plane& plane : planes_)
        if (boxInFront(box, plane.normal, plane.point)) return false;
    return true;
}
