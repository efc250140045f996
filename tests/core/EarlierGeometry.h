/*
 * Turns a set of planes into the faces of a brush by trying all plane triples in double precision.
 * buildBrush makes a PlaneEquation per plane, intersects each plane with pairs of the others,
 * keeps the points that lie behind all planes, and passes them as a float Face through sortPolygon
 * and cleanPolygon. Cleaning merges near points and drops collinear ones until nothing changes,
 * then sorts once more so that winding and normal fit what is left. Functions named sortPolygon,
 * cleanPolygon and buildBrush also exist outside this namespace, so the polygon routines are
 * called with an explicit earlier:: to stay within this set.
 */
#pragma once
// Brush building and polygon sorting as they were before the faster versions, word for word: the
// oracle the faster ones are compared with.
#include <cmath>
#include <vector>

#include "core/BrushGeometry.h"

namespace earlier {

using namespace geom;

// Every float coordinate widens to double exactly, and corner arithmetic stays in this type until
// toF rounds the finished corner once.
struct DVec {
    double x = 0, y = 0, z = 0;
};
inline DVec toD(const Vector3& v) { return {v.x, v.y, v.z}; }
inline DVec operator-(const DVec& a, const DVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dotD(const DVec& a, const DVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline DVec crossD(const DVec& a, const DVec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Scalar triple product, zero when the three rows lie in one plane.
inline double determinant(const DVec& r0, const DVec& r1, const DVec& r2) { return dotD(r0, crossD(r1, r2)); }

// A*x + B*y + C*z = D through the three points, (A, B, C) = (p1 - p0) x (p2 - p0).
struct PlaneEquation {
    // Not normalised: its length is twice the area of the triangle of defining points, which also
    // scales the determinant in intersect.
    DVec abc;
    double d = 0;
    DVec normal;       // the definition's unit normal, for the inside test
    double offset = 0; // normal . p0
};

// Keeps two descriptions of one plane. For points (0,0,16), (0,1,16), (1,0,16) with normal
// (0,0,1), abc is (0,0,-1) and d is -16, while offset is 16. The opposite sign does not matter to
// an intersection, but the inside test needs the side given by the declared normal.
inline PlaneEquation equationOf(const PlaneDef& p) {
    const DVec p0 = toD(p.p[0]);
    PlaneEquation e;
    e.abc = crossD(toD(p.p[1]) - p0, toD(p.p[2]) - p0);
    e.d = dotD(e.abc, p0);
    e.normal = toD(p.normal);
    e.offset = dotD(e.normal, p0);
    return e;
}

inline bool intersect(const PlaneEquation& e0, const PlaneEquation& e1, const PlaneEquation& e2, DVec& point) {
    const double det = determinant(e0.abc, e1.abc, e2.abc);
    // Written as a negated comparison so that a NaN determinant is refused along with parallel
    // planes.
    if (!(std::fabs(det) > kDeterminantEpsilon)) return false;
    const DVec d{e0.d, e1.d, e2.d};
    // Gathers the x, y and z coefficients into columns. For planes x = 64, y = 32 and z = 16 the
    // determinant is 1 and the point comes out as (64, 32, 16).
    const DVec cx{e0.abc.x, e1.abc.x, e2.abc.x}, cy{e0.abc.y, e1.abc.y, e2.abc.y}, cz{e0.abc.z, e1.abc.z, e2.abc.z};
    // Cramer's rule on the column form.
    point = {determinant(d, cy, cz) / det, determinant(cx, d, cz) / det, determinant(cx, cy, d) / det};
    // A quotient can still overflow. The point has been written by then, so callers may use it
    // only when the result is true.
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

inline Vector3 toF(const DVec& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Takes the normal from the consecutive triple with the longest cross product, where rounding
// matters least. With fewer than three points the old normal stays.
inline void polygonNormal(Face& face) {
    const size_t count = face.points.size();
    if (count < 3) return;
    float best = -999.9f;
    Vector3 bestVec;
    // The indices wrap round: four points give the triples 0 1 2, 1 2 3, 2 3 0 and 3 0 1.
    for (size_t i = 2; i <= count + 1; ++i) {
        const Vector3& a = face.points[(i - 2) % count];
        const Vector3& b = face.points[(i - 1) % count];
        const Vector3& c = face.points[i % count];
        Vector3 v = cross(b - a, c - a);
        float len = length(v);
        // Strictly greater, so of equally large triples the first one wins and the result depends
        // on the starting point.
        if (len > best) {
            best = len;
            bestVec = v;
        }
    }
    face.normal = normalized(bestVec);
}

// Orders the points by angle around their average in the plane of the two lesser axes, then turns
// the winding round if it faces away from the incoming normal. That normal must therefore be set
// before the call.
inline void sortPolygon(Face& face) {
    const size_t count = face.points.size();
    if (count < 3) return;
    // A copy is needed because polygonNormal overwrites face.normal further down.
    Vector3 kept = face.normal;
    Vector3 c;
    const float inv = 1.0f / static_cast<float>(count);
    // Scaling each point before adding fixes the rounding of the centre, which matters when
    // results are compared bit for bit.
    for (const Vector3& p : face.points) c += p * inv;
    const Vector3& n = face.normal;
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties go to x first and then to y: (0.6, 0.6, 0.5) gives mode 0.
    int mode = (ax >= ay && ax >= az) ? 0 : ((ay >= ax && ay >= az) ? 1 : 2);
    std::vector<float> angle(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = face.points[i];
        // The coordinate pairs are cyclic, so growing angles run counter-clockwise about the
        // positive dominant axis in all three modes.
        if (mode == 0) angle[i] = std::atan2(p.z - c.z, p.y - c.y);
        else if (mode == 1) angle[i] = std::atan2(p.x - c.x, p.z - c.z);
        else angle[i] = std::atan2(p.y - c.y, p.x - c.x);
    }
    // Bubble sort swapping only on a strictly smaller angle, so equal angles keep their order.
    // The per-point lists travel with their points.
    for (size_t pass = 0; pass + 1 < count; ++pass) {
        bool swapped = false;
        // Each pass moves the largest remaining angle to the end, so the range shrinks by one per
        // pass.
        for (size_t i = 0; i + 1 < count - pass; ++i) {
            if (angle[i + 1] < angle[i]) {
                std::swap(angle[i], angle[i + 1]);
                std::swap(face.points[i], face.points[i + 1]);
                // Each list has its own bound because it may be shorter than points, or empty.
                if (i + 1 < face.texCoords.size()) std::swap(face.texCoords[i], face.texCoords[i + 1]);
                if (i + 1 < face.lightmapCoords.size()) std::swap(face.lightmapCoords[i], face.lightmapCoords[i + 1]);
                if (i + 1 < face.detailColours.size()) std::swap(face.detailColours[i], face.detailColours[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    earlier::polygonNormal(face);
    // A face whose normal is (0, 0, -1) comes out of the sort wound for +z, so it is reversed here
    // and its normal worked out again.
    if (dot(face.normal, kept) < 0.0f) {
        face.reversePoints();
        earlier::polygonNormal(face);
    }
}

inline void mergeNearPoints(Face& face) {
    for (size_t j = 0; j < face.points.size();) {
        // A single point would be its own neighbour at distance zero and be removed.
        if (face.points.size() < 2) break;
        size_t k = (j + 1 == face.points.size()) ? 0 : j + 1;
        if (distanceSquared(face.points[j], face.points[k]) < kMergeDistanceSq) {
            // Point j survives and meets its next neighbour. If j was last, k is 0 and the removal
            // shifts the list down, so j equals the new size and the loop ends.
            face.removePoint(k);  // examine j again
        } else {
            ++j;
        }
    }
}

inline void cleanPolygon(Face& face) {
    for (;;) {
        earlier::mergeNearPoints(face);
        const size_t count = face.points.size();
        bool removed = false;
        if (count >= 3) {
            for (size_t i = 0; i < count; ++i) {
                const Vector3& a = face.points[i];
                const Vector3& b = face.points[(i + 1) % count];
                const Vector3& c = face.points[(i + 2) % count];
                // This length is twice the triangle's area, so the test depends on the edge
                // lengths as well as on the angle.
                if (length(cross(b - c, a - c)) < kCollinearEpsilon) {
                    face.removePoint((i + 1) % count);
                    removed = true;
                    // The removal makes count and the indices stale, so the search starts again,
                    // with a merge first.
                    break;
                }
            }
        }
        if (!removed) break;
    }
    earlier::mergeNearPoints(face);
    earlier::sortPolygon(face);
}

// Faces are appended in plane order. Each plane i tries every pair j < k of the others; a box face
// tries 10 pairs, of which 4 give its corners.
inline void buildBrush(Brush& brush, const std::vector<PlaneDef>& planes) {
    const size_t n = planes.size();
    std::vector<PlaneEquation> eq(n);
    for (size_t i = 0; i < n; ++i) eq[i] = equationOf(planes[i]);
    std::vector<DVec> corners;
    brush.faces.reserve(brush.faces.size() + n);
    for (size_t i = 0; i < n; ++i) {
        corners.clear();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            for (size_t k = j + 1; k < n; ++k) {
                if (k == i) continue;
                DVec x;
                if (!intersect(eq[i], eq[j], eq[k], x)) continue;
                bool inside = true;
                // The three planes that made the point are tested too, so kInsideEpsilon must
                // absorb their own rounding error.
                for (size_t m = 0; m < n && inside; ++m)
                    if (dotD(x, eq[m].normal) - eq[m].offset > kInsideEpsilon) inside = false;
                if (!inside) continue;
                // A corner where more than three planes meet is found once per triple; repeats
                // would leave the normal and winding routines only degenerate triples to look at.
                bool repeated = false;
                for (const DVec& c : corners) {
                    const DVec dv = x - c;
                    if (dotD(dv, dv) < kInsideEpsilon * kInsideEpsilon) {
                        repeated = true;
                        break;
                    }
                }
                if (!repeated) corners.push_back(x);
            }
        }
        Face face;
        face.reservePoints(corners.size());
        for (const DVec& c : corners) face.addPoint(toF(c));
        // sortPolygon reads this normal to choose its projection and its side, so it is set first.
        face.normal = planes[i].normal;
        earlier::sortPolygon(face);
        earlier::cleanPolygon(face);
        // A plane with fewer than three corners left adds no face, so face numbers can fall behind
        // plane numbers.
        if (face.points.size() > 2) {
            face.texture = planes[i].texture;
            face.setPlanePoints(planes[i].p, face.normal);
            brush.addFace(std::move(face));
        }
    }
    brush.computeBounds();
}

}  // namespace earlier
