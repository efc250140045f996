/*
 * Decides hits and overlaps for points, edges, polygons and segments with vector arithmetic that
 * keeps no state between calls. The ray tests return a distance, or -1 for a miss, and widen the
 * target slightly so that thin things can be hit. The polygon and segment tests look for a plane
 * that separates the shape from the box: cheap axis checks come first, then boxInFrontOf tries
 * planes built from the shape. True therefore means that none of the tried planes separated them.
 */
#include "edit/PickGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPointCone = 0.01f;           // ray-point: distance from the ray per unit along it
constexpr float kEdgePlaneTolerance = 0.01f;  // ray-edge: ray out of the edge's plane
constexpr float kPolygonSide = 0.1f;          // polygon test tolerance
constexpr float kSegmentSide = 0.01f;         // segment test tolerance
// A direction whose x and y are both smaller than this counts as running along z.
constexpr float kAxisEpsilon = 0.001f;

// Every corner of the box lies at least margin in front of the plane through p with normal n.
bool boxInFrontOf(const Vector3& p, const Vector3& n, const Vector3& boxMin, const Vector3& boxMax,
                  float margin) {
    // The corner nearest to the plane's back side decides.
    Vector3 nearest{n.x >= 0 ? boxMin.x : boxMax.x, n.y >= 0 ? boxMin.y : boxMax.y,
                    n.z >= 0 ? boxMin.z : boxMax.z};
    // With n = (1, 0, 0), p.x = 10 and a margin of 0.1, a box starting at x = 10.5 gives 0.5 and
    // is in front; one starting at 10.05 gives 0.05 and is not.
    return dot(n, nearest - p) >= margin;
}
}  // namespace

float rayPointDistance(const Vector3& point, const Vector3& origin, const Vector3& direction) {
    // direction must have unit length, otherwise t is not a distance.
    const float t = dot(point - origin, direction);
    if (t <= 0.0f) return -1.0f;
    const float off = length(point - (origin + direction * t));
    // The cone widens with distance: at t = 200 a point may lie just under 2 units off the ray.
    return off / t < kPointCone ? t : -1.0f;
}

float rayEdgeDistance(const Vector3& e, const Vector3& g, const Vector3& origin, const Vector3& direction) {
    // Normal of the plane through the origin and the edge. It vanishes when e equals g or the
    // origin lies on the edge's line, and then there is no plane to test.
    Vector3 m = cross(e - g, g - origin);
    const float len = length(m);
    if (len <= 0.0f) return -1.0f;
    m = m / len;
    if (std::fabs(dot(m, direction)) > kEdgePlaneTolerance) return -1.0f;
    // Solve origin + t * direction = e + f * (g - e) in the two coordinates left after dropping
    // the largest component of the plane normal.
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    const int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    const int i = drop == 0 ? 1 : 0;
    const int j = drop == 2 ? 1 : 2;
    const Vector3 span = g - e;
    const Vector3 r = e - origin;
    const float det = span[i] * direction[j] - direction[i] * span[j];
    if (det == 0.0f) return -1.0f;
    const float t = (span[i] * r[j] - r[i] * span[j]) / det;
    const float f = (direction[i] * r[j] - direction[j] * r[i]) / det;
    // A crossing exactly at an end of the edge is no hit. The negated form also refuses a NaN.
    if (!(f > 0.0f && f < 1.0f) || t <= 0.0f) return -1.0f;
    // Measured to the point on the edge, since the ray itself may pass slightly beside it.
    return length(e + span * f - origin);
}

bool boxesTouch(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin, const Vector3& bMax) {
    return aMax.x >= bMin.x && aMin.x <= bMax.x && aMax.y >= bMin.y && aMin.y <= bMax.y &&
           aMax.z >= bMin.z && aMin.z <= bMax.z;
}

bool strictlyInside(const Vector3& p, const Vector3& boxMin, const Vector3& boxMax) {
    return p.x > boxMin.x && p.x < boxMax.x && p.y > boxMin.y && p.y < boxMax.y && p.z > boxMin.z &&
           p.z < boxMax.z;
}

bool polygonTouchesBox(const Vector3* points, size_t count, const Vector3& normal, const Vector3& boxMin,
                       const Vector3& boxMax) {
    if (count == 0) return false;
    for (int axis = 0; axis < 3; ++axis) {
        bool allAbove = true, allBelow = true;
        for (size_t k = 0; k < count; ++k) {
            allAbove = allAbove && points[k][axis] >= boxMax[axis] + kPolygonSide;
            allBelow = allBelow && points[k][axis] <= boxMin[axis] - kPolygonSide;
        }
        if (allAbove || allBelow) return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const Vector3& a = points[k];
        const Vector3& b = points[k + 1 == count ? 0 : k + 1];
        // Points out of the polygon when its points run counter-clockwise seen from the tip of
        // normal: an edge along +x with normal +z gives -y. The opposite winding would turn these
        // planes inward and reject boxes lying within the polygon.
        Vector3 n = cross(b - a, normal);
        // A repeated point gives an edge without direction, which defines no plane.
        if (length(n) == 0.0f) continue;
        if (boxInFrontOf(a, normalized(n), boxMin, boxMax, kPolygonSide)) return false;
    }
    if (boxInFrontOf(points[0], normal, boxMin, boxMax, kPolygonSide)) return false;
    if (boxInFrontOf(points[0], -normal, boxMin, boxMax, kPolygonSide)) return false;
    return true;
}

void perpendicularAxes(const Vector3& u, Vector3& a, Vector3& b) {
    a = (std::fabs(u.x) >= kAxisEpsilon || std::fabs(u.y) >= kAxisEpsilon) ? Vector3{u.y, -u.x, 0.0f}
                                                                           : Vector3{1.0f, 0.0f, 0.0f};
    // b is taken from a before a is scaled, which changes only its length. For u = (0, 0, 1) the
    // results are a = (1, 0, 0) and b = (0, 1, 0).
    b = normalized(cross(u, a));
    a = normalized(a);
}

bool segmentTouchesBox(const Vector3& p, const Vector3& q, const Vector3& boxMin, const Vector3& boxMax) {
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] > boxMax[axis] && q[axis] > boxMax[axis]) return false;
        if (p[axis] < boxMin[axis] && q[axis] < boxMin[axis]) return false;
    }
    auto inside = [&](const Vector3& v) {
        return v.x >= boxMin.x && v.x <= boxMax.x && v.y >= boxMin.y && v.y <= boxMax.y && v.z >= boxMin.z &&
               v.z <= boxMax.z;
    };
    if (inside(p) || inside(q)) return true;
    const Vector3 u = normalized(q - p);
    if (lengthSquared(u) == 0.0f) return false;  // a point outside the box
    Vector3 a, b;
    perpendicularAxes(u, a, b);
    // Planes through the segment, each facing away from it.
    const Vector3 planes[6][2] = {{q, u}, {p, -u}, {p, a}, {p, -a}, {p, b}, {p, -b}};
    // The first two planes close the ends of the segment; the other four face both ways along a
    // and b.
    for (const auto& plane : planes)
        if (boxInFrontOf(plane[0], plane[1], boxMin, boxMax, kSegmentSide)) return false;
    return true;
}
