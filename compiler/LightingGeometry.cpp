/*
 * Geometric predicates that decide which faces can share a lightmap and whether a point lies in a
 * face or on an edge, plus the texture axes for a plane normal. Joining two faces goes from cheap
 * to costly: small keys compare bounds, normals and planes, and only pairs that pass have their
 * corners tested against each other's edges. That edge test first drops corners far from the other
 * face's box. Nothing here keeps state, so results depend on the arguments and the tolerances in
 * the header alone.
 */
#include "compiler/LightingGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The two coordinates a dominant axis names: 0 (x, y), 1 (y, z), 2 (x, z).
void planeCoordinates(int dominant, const Vector3& p, float& a, float& b) {
    switch (dominant) {
        case 1: a = p.y; b = p.z; break;
        case 2: a = p.x; b = p.z; break;
        default: a = p.x; b = p.y; break;
    }
}

bool insideGrown(const Bounds& box, const Vector3& p, float grow) {
    return p.x >= box.min.x - grow && p.x <= box.max.x + grow && p.y >= box.min.y - grow &&
           p.y <= box.max.y + grow && p.z >= box.min.z - grow && p.z <= box.max.z + grow;
}

bool boundsOverlap(const Bounds& a, const Bounds& b, float grow) {
    return a.min.x <= b.max.x + grow && b.min.x <= a.max.x + grow && a.min.y <= b.max.y + grow &&
           b.min.y <= a.max.y + grow && a.min.z <= b.max.z + grow && b.min.z <= a.max.z + grow;
}

// A point can lie on an edge only near the box of the edge's ends: within the end distance or the
// edge box's growth, taken twice over and with room for the rounding of coordinates.
bool nearBox(const Vector3& lo, const Vector3& hi, const Vector3& p) {
    constexpr double kNear = 2.0 * std::max(lighting::kEdgeEndDistance, lighting::kEdgeBoxGrow);
    for (int a = 0; a < 3; ++a) {
        // The slack grows with coordinate size: ends at 4000 and 4000 give 0.02 + 0.008 = 0.028.
        const double slack = kNear + 1e-6 * (std::fabs(double(lo[a])) + std::fabs(double(hi[a])));
        if (double(p[a]) < double(lo[a]) - slack || double(p[a]) > double(hi[a]) + slack) return false;
    }
    return true;
}

bool anyPointOnEdges(const Face& points, const Face& edges) {
    const size_t n = edges.points.size();
    if (n == 0) return false;
    Vector3 lo = edges.points[0], hi = lo;
    for (const Vector3& q : edges.points)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], q[a]);
            hi[a] = std::fmax(hi[a], q[a]);
        }
    for (const Vector3& p : points.points) {
        // A NaN fails both comparisons of nearBox, so such a point goes on to the exact test.
        if (!nearBox(lo, hi, p)) continue;
        for (size_t i = 0; i < n; ++i)
            if (point_on_edge(edges.points[i], edges.points[(i + 1) % n], p)) return true;
    }
    return false;
}

}  // namespace

void lightmap_axes(const Vector3& n, Vector3& u, Vector3& v) {
    u = (std::fabs(n.x) >= lighting::kAxisEpsilon || std::fabs(n.y) >= lighting::kAxisEpsilon)
            ? Vector3{n.y, -n.x, 0.0f}
            : Vector3{1.0f, 0.0f, 0.0f};
    // V is taken before U is scaled, which is harmless because both are normalized. For n = (1, 0,
    // 0), U is (0, -1, 0) and V is (0, 0, -1).
    v = normalized(cross(n, u));
    u = normalized(u);
}

bool point_in_face(const Face& face, const Vector3& point) {
    if (!insideGrown(face.bounds, point, lighting::kInFaceBoundsGrow)) return false;
    const size_t n = face.points.size();
    if (n == 2) return false;
    float px, py, ax, ay;
    planeCoordinates(face.dominant, point, px, py);
    planeCoordinates(face.dominant, face.points[0], ax, ay);
    for (size_t i = 1; i + 1 < n; ++i) {
        float bx, by, cx, cy;
        planeCoordinates(face.dominant, face.points[i], bx, by);
        planeCoordinates(face.dominant, face.points[i + 1], cx, cy);
        const float e1x = bx - ax, e1y = by - ay, e2x = cx - ax, e2y = cy - ay;
        const float det = e1x * e2y - e1y * e2x;
        if (det == 0.0f) continue;  // degenerate triangle of the fan
        const float wx = px - ax, wy = py - ay;
        // Solves w = a*e1 + b*e2. With e1 = (4, 0), e2 = (0, 2), w = (1, 1), det is 8, a is 0.25
        // and b is 0.5: inside. Dividing by the signed det makes either winding work.
        const float a = (wx * e2y - wy * e2x) / det;
        const float b = (e1x * wy - e1y * wx) / det;
        if (a >= -lighting::kBarycentricSlack && b >= -lighting::kBarycentricSlack &&
            a + b <= 1.0f + lighting::kBarycentricSlack)
            return true;
    }
    return false;
}

bool point_on_edge(const Vector3& a, const Vector3& b, const Vector3& p) {
    // Must precede the collinear test, whose limit shrinks to nothing near a and would reject
    // points slightly off that end.
    if (manhattan(p, a) <= lighting::kEdgeEndDistance || manhattan(p, b) <= lighting::kEdgeEndDistance) return true;
    const float g = lighting::kEdgeBoxGrow;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = std::fmin(a[axis], b[axis]) - g, hi = std::fmax(a[axis], b[axis]) + g;
        if (p[axis] < lo || p[axis] > hi) return false;
    }
    const Vector3 edge = b - a, offset = p - a;
    // Bounds the sine of the angle at a by 0.0001, so 100 units along the edge a point may be 0.01
    // off. Multiplying the lengths in avoids dividing by a zero length.
    const float limit = lighting::kCollinearRelative * length(edge) * length(offset);
    return length(cross(edge, offset)) <= limit;
}

ConnectKey::ConnectKey(const Face& face)
    : bounds(face.bounds),
      normal(face.normal),
      firstPoint(face.points.empty() ? Vector3{} : face.points[0]),
      planeDistance(face.planeDistance()),
      hasPoints(!face.points.empty()) {}

bool faces_may_connect(const ConnectKey& f, const ConnectKey& g) {
    if (!f.hasPoints || !g.hasPoints) return false;
    if (!boundsOverlap(f.bounds, g.bounds, lighting::kConnectBoundsGrow)) return false;
    // Opposite facings fail here: (0, 0, 1) and (0, 0, -1) differ by 2.
    if (manhattan(f.normal, g.normal) >= lighting::kConnectNormal) return false;
    // One point of g is enough, as the normals already agree.
    return std::fabs(dot(f.normal, g.firstPoint) - f.planeDistance) < lighting::kConnectPlane;
}

// Both directions are needed: a short edge from 40 to 60 along a long one from 0 to 100 has its
// corners on the long edge, but not the reverse.
bool faces_touch(const Face& f, const Face& g) { return anyPointOnEdges(g, f) || anyPointOnEdges(f, g); }

bool faces_connected(const Face& f, const Face& g) {
    return faces_may_connect(ConnectKey(f), ConnectKey(g)) && faces_touch(f, g);
}
