#include "core/BrushGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace geom;

Vector3 planeNormalFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    Vector3 n = cross(p2 - p0, p1 - p0);
    float len = length(n);
    return len > 0.0f ? n / len : n;
}

namespace {
// Plane equations and their intersections are worked out in double: far from the origin the
// un-normalised D reaches 1e8 to 1e9, where a float is tens of units off. Only the results are
// stored in the document's float points.
struct DVec {
    double x = 0, y = 0, z = 0;
};
DVec toD(const Vector3& v) { return {v.x, v.y, v.z}; }
DVec operator-(const DVec& a, const DVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dotD(const DVec& a, const DVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec crossD(const DVec& a, const DVec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double determinant(const DVec& r0, const DVec& r1, const DVec& r2) { return dotD(r0, crossD(r1, r2)); }

// A*x + B*y + C*z = D through the three points, (A, B, C) = (p1 - p0) x (p2 - p0).
struct PlaneEquation {
    DVec abc;
    double d = 0;
    DVec normal;       // the definition's unit normal, for the inside test
    double offset = 0; // normal . p0
};

PlaneEquation equationOf(const PlaneDef& p) {
    const DVec p0 = toD(p.p[0]);
    PlaneEquation e;
    e.abc = crossD(toD(p.p[1]) - p0, toD(p.p[2]) - p0);
    e.d = dotD(e.abc, p0);
    e.normal = toD(p.normal);
    e.offset = dotD(e.normal, p0);
    return e;
}

// det is determinant(e0.abc, e1.abc, e2.abc), worked out by the caller.
bool intersect(const PlaneEquation& e0, const PlaneEquation& e1, const PlaneEquation& e2, double det, DVec& point) {
    if (!(std::fabs(det) > kDeterminantEpsilon)) return false;
    const DVec d{e0.d, e1.d, e2.d};
    const DVec cx{e0.abc.x, e1.abc.x, e2.abc.x}, cy{e0.abc.y, e1.abc.y, e2.abc.y}, cz{e0.abc.z, e1.abc.z, e2.abc.z};
    // Cramer's rule on the column form.
    point = {determinant(d, cy, cz) / det, determinant(cx, d, cz) / det, determinant(cx, cy, d) / det};
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

bool outsideOf(const PlaneEquation& e, const DVec& x) { return dotD(x, e.normal) - e.offset > kInsideEpsilon; }

Vector3 toF(const DVec& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
}  // namespace

bool intersectPlanes(const PlaneDef& a, const PlaneDef& b, const PlaneDef& c, Vector3& point) {
    DVec x;
    const PlaneEquation ea = equationOf(a), eb = equationOf(b), ec = equationOf(c);
    if (!intersect(ea, eb, ec, determinant(ea.abc, eb.abc, ec.abc), x)) return false;
    point = toF(x);
    return isFinite(point);
}

void buildBrush(Brush& brush, std::span<const PlaneDef> planes) {
    const size_t n = planes.size();
    // Scratch lists kept per thread, so a file's brushes are built without allocating them anew.
    thread_local std::vector<PlaneEquation> eq;
    thread_local std::vector<DVec> pairCross, corners;
    eq.resize(n);
    for (size_t i = 0; i < n; ++i) eq[i] = equationOf(planes[i]);
    // The cross product that starts every determinant of a triple, one per pair of planes.
    pairCross.resize(n * n);
    for (size_t j = 0; j < n; ++j)
        for (size_t k = j + 1; k < n; ++k) pairCross[j * n + k] = crossD(eq[j].abc, eq[k].abc);
    brush.faces.reserve(brush.faces.size() + n);
    size_t lastOut = 0;
    for (size_t i = 0; i < n; ++i) {
        corners.clear();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            for (size_t k = j + 1; k < n; ++k) {
                if (k == i) continue;
                DVec x;
                if (!intersect(eq[i], eq[j], eq[k], dotD(eq[i].abc, pairCross[j * n + k]), x)) continue;
                // Every plane is tested whatever the order; the one that last turned a point away
                // goes first, as it mostly turns the next one away too.
                if (outsideOf(eq[lastOut], x)) continue;
                bool inside = true;
                for (size_t m = 0; m < n && inside; ++m)
                    if (outsideOf(eq[m], x)) {
                        inside = false;
                        lastOut = m;
                    }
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
        face.normal = planes[i].normal;
        sortPolygon(face);
        cleanPolygon(face);
        if (face.points.size() > 2) {
            face.texture = planes[i].texture;
            face.setPlanePoints(planes[i].p, face.normal);
            brush.addFace(std::move(face));
        }
    }
    brush.computeBounds();
}

void polygonNormal(Face& face) {
    const size_t count = face.points.size();
    if (count < 3) return;
    float best = -999.9f;
    Vector3 bestVec;
    // Every run of three points around the polygon, the first from the third point on.
    for (size_t a = 0, b = 1, c = 2, n = 0; n < count; ++n) {
        const Vector3 v = cross(face.points[b] - face.points[a], face.points[c] - face.points[a]);
        const float len = length(v);
        if (len > best) {
            best = len;
            bestVec = v;
        }
        a = b;
        b = c;
        c = c + 1 == count ? 0 : c + 1;
    }
    face.normal = normalized(bestVec);
}

namespace {
// The two coordinates a face is sorted in, those the largest normal component leaves: the
// angle is atan2(y, x) of each point less the centre.
struct SortPlane {
    int x, y;
};
SortPlane sortPlaneOf(const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az) return {1, 2};
    if (ay >= ax && ay >= az) return {2, 0};
    return {0, 1};
}

Vector3 centreOf(const Face& face) {
    Vector3 c;
    const float inv = 1.0f / static_cast<float>(face.points.size());
    for (const Vector3& p : face.points) c += p * inv;
    return c;
}

// Bubble sort by atan2, swapping only on a strictly smaller angle so that equal angles keep their
// order. The per-point lists travel with their points.
void sortByAngle(Face& face, SortPlane plane, const Vector3& c) {
    const size_t count = face.points.size();
    std::vector<float> angle(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = face.points[i];
        angle[i] = std::atan2(p[plane.y] - c[plane.y], p[plane.x] - c[plane.x]);
    }
    for (size_t pass = 0; pass + 1 < count; ++pass) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < count - pass; ++i) {
            if (angle[i + 1] < angle[i]) {
                std::swap(angle[i], angle[i + 1]);
                std::swap(face.points[i], face.points[i + 1]);
                if (i + 1 < face.texCoords.size()) std::swap(face.texCoords[i], face.texCoords[i + 1]);
                if (i + 1 < face.lightmapCoords.size()) std::swap(face.lightmapCoords[i], face.lightmapCoords[i + 1]);
                if (i + 1 < face.detailColours.size()) std::swap(face.detailColours[i], face.detailColours[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

constexpr size_t kQuickSortPoints = 64;
// Two directions this far apart (as the sine of the angle between them) are ordered by atan2 in
// float as they are in fact: its error is a few units in the last place, some 1e-6 at most.
constexpr double kQuickSortSine = 1e-5;

// A stand-in for atan2(y, x) that rises with it over (-pi, pi): where the direction meets the
// square |x| + |y| = 1, measured along the square, from -2 to 2.
double squareAngle(double x, double y) {
    if (y >= 0) return x >= 0 ? y / (x + y) : 1 - x / (y - x);
    return x < 0 ? -2 + y / (x + y) : -1 + x / (x - y);
}

template <class T>
void permute(std::vector<T>& list, const uint8_t* order, size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (list.empty()) return;
    alignas(T) unsigned char copy[sizeof(T) * kQuickSortPoints];  // left uninitialised: filled next
    std::memcpy(copy, list.data(), sizeof(T) * count);
    for (size_t i = 0; i < count; ++i) std::memcpy(&list[i], copy + sizeof(T) * order[i], sizeof(T));
}

// The order sortByAngle gives, found without atan2 where that order is certain: every point
// distinct from the centre, none on the cut at -pi, and neighbours in the order clearly apart.
// Returns false, the face unchanged, where it is not certain.
bool sortByDirection(Face& face, SortPlane plane, const Vector3& c) {
    const size_t count = face.points.size();
    if (count > kQuickSortPoints) return false;
    for (const size_t n : {face.texCoords.size(), face.lightmapCoords.size(), face.detailColours.size()})
        if (n != 0 && n != count) return false;
    double x[kQuickSortPoints], y[kQuickSortPoints], key[kQuickSortPoints];
    uint8_t order[kQuickSortPoints];
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = face.points[i];
        // The same float differences atan2 would be given.
        x[i] = p[plane.x] - c[plane.x];
        y[i] = p[plane.y] - c[plane.y];
        if (y[i] == 0 && x[i] <= 0) return false;
        key[i] = squareAngle(x[i], y[i]);
        size_t k = i;
        for (; k > 0 && key[order[k - 1]] > key[i]; --k) order[k] = order[k - 1];
        order[k] = static_cast<uint8_t>(i);
    }
    for (size_t k = 0; k + 1 < count; ++k) {
        const size_t a = order[k], b = order[k + 1];
        const double sine = x[a] * y[b] - y[a] * x[b];  // |a| |b| sin(angle from a to b)
        const double lengths = (x[a] * x[a] + y[a] * y[a]) * (x[b] * x[b] + y[b] * y[b]);
        if (!(sine > 0 && sine * sine > kQuickSortSine * kQuickSortSine * lengths)) return false;
    }
    bool inOrder = true;
    for (size_t k = 0; k < count && inOrder; ++k) inOrder = order[k] == k;
    if (inOrder) return true;
    permute(face.points, order, count);
    permute(face.texCoords, order, count);
    permute(face.lightmapCoords, order, count);
    permute(face.detailColours, order, count);
    return true;
}

// Winds the sorted polygon the way its normal was before.
void windLike(Face& face, const Vector3& kept) {
    polygonNormal(face);
    if (dot(face.normal, kept) < 0.0f) {
        face.reversePoints();
        polygonNormal(face);
    }
}
}  // namespace

void sortPolygon(Face& face) {
    if (face.points.size() < 3) return;
    const Vector3 kept = face.normal;
    const SortPlane plane = sortPlaneOf(kept);
    const Vector3 c = centreOf(face);
    if (!sortByDirection(face, plane, c)) sortByAngle(face, plane, c);
    windLike(face, kept);
}

namespace {
void mergeNearPoints(Face& face) {
    for (size_t j = 0; j < face.points.size();) {
        if (face.points.size() < 2) break;
        size_t k = (j + 1 == face.points.size()) ? 0 : j + 1;
        if (distanceSquared(face.points[j], face.points[k]) < kMergeDistanceSq) {
            face.removePoint(k);  // examine j again
        } else {
            ++j;
        }
    }
}
}  // namespace

void cleanPolygon(Face& face) {
    for (;;) {
        mergeNearPoints(face);
        const size_t count = face.points.size();
        bool removed = false;
        if (count >= 3) {
            for (size_t i = 0; i < count; ++i) {
                const Vector3& a = face.points[i];
                const Vector3& b = face.points[(i + 1) % count];
                const Vector3& c = face.points[(i + 2) % count];
                if (length(cross(b - c, a - c)) < kCollinearEpsilon) {
                    face.removePoint((i + 1) % count);
                    removed = true;
                    break;
                }
            }
        }
        if (!removed) break;
    }
    mergeNearPoints(face);
    sortPolygon(face);
}

bool faceOnPlane(const Brush& brush, const PlaneDef& plane) {
    float planeDist = dot(plane.normal, plane.p[0]);
    for (const Face& f : brush.faces) {
        if (f.points.empty()) continue;
        if (distanceSquared(f.normal, plane.normal) < kOnPlaneNormalSq &&
            std::fabs(f.planeDistance() - planeDist) < kOnPlaneDistance)
            return true;
    }
    return false;
}

std::vector<PlaneDef> boxPlanes(const Vector3& mn, const Vector3& mx, const TextureInfo& t) {
    auto plane = [&t](const Vector3& normal, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
        PlaneDef def;
        def.normal = normal;
        def.p[0] = p1;
        def.p[1] = p2;
        def.p[2] = p3;
        def.texture = t;
        return def;
    };
    return {
        plane({-1, 0, 0}, {mn.x, mn.y, mn.z}, {mn.x, mn.y, mx.z}, {mn.x, mx.y, mx.z}),
        plane({1, 0, 0}, {mx.x, mx.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mn.y, mn.z}),
        plane({0, -1, 0}, {mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}),
        plane({0, 1, 0}, {mx.x, mx.y, mx.z}, {mx.x, mx.y, mn.z}, {mn.x, mx.y, mn.z}),
        plane({0, 0, -1}, {mn.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}),
        plane({0, 0, 1}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}, {mn.x, mn.y, mx.z}),
    };
}

PlaneDef planeFromFace(const Face& face) {
    PlaneDef p;
    p.normal = face.normal;
    if (face.planePointsFit()) {
        // The points the face was built from are exact; its float polygon is not.
        for (int i = 0; i < 3; ++i) p.p[i] = face.planePoints[i];
        p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
        p.texture = face.texture;
        return p;
    }
    for (int i = 0; i < 3 && i < static_cast<int>(face.points.size()); ++i) p.p[i] = face.points[i];
    p.texture = face.texture;
    return p;
}

namespace {
PlaneDef reversed(const PlaneDef& p) {
    PlaneDef r = p;
    r.normal = -p.normal;
    return r;
}
}  // namespace

namespace {
enum class ClipOutcome { Keep, Remove, Rebuild, TooManyFaces };

ClipOutcome clipOutcome(const Brush& brush, const PlaneDef& plane) {
    if (faceOnPlane(brush, plane)) return ClipOutcome::Keep;
    if (faceOnPlane(brush, reversed(plane))) return ClipOutcome::Remove;
    bool front = false, behind = false;
    for (const Face& f : brush.faces) {
        for (const Vector3& x : f.points) {
            float d = dot(x - plane.p[0], plane.normal);
            if (d > kClipEpsilon) front = true;
            else if (d < -kClipEpsilon) behind = true;
        }
    }
    if (behind && !front) return ClipOutcome::Keep;
    if (front && !behind) return ClipOutcome::Remove;
    if (brush.faces.size() + 1 > kMaxClipPlanes) return ClipOutcome::TooManyFaces;
    return ClipOutcome::Rebuild;
}

// A fresh brush of the source's planes and the cutting plane.
Brush rebuiltBehind(const Brush& source, const PlaneDef& plane) {
    std::vector<PlaneDef> planes;
    planes.reserve(source.faces.size() + 1);
    for (const Face& f : source.faces) planes.push_back(planeFromFace(f));
    PlaneDef cut = plane;
    if (!source.faces.empty()) cut.texture = source.faces.front().texture;
    planes.push_back(cut);
    Brush built;
    buildBrush(built, planes);
    built.computeBounds();
    return built;
}
}  // namespace

bool clipBrush(Brush& brush, const PlaneDef& plane) {
    switch (clipOutcome(brush, plane)) {
    case ClipOutcome::Keep: return true;
    case ClipOutcome::Remove: brush.destroy(); return true;
    case ClipOutcome::TooManyFaces: return false;
    case ClipOutcome::Rebuild: break;
    }
    brush = rebuiltBehind(brush, plane);
    return true;
}

std::optional<Brush> clippedIfChanged(const Brush& brush, const PlaneDef& plane) {
    switch (clipOutcome(brush, plane)) {
    case ClipOutcome::Keep:
    case ClipOutcome::TooManyFaces: return std::nullopt;
    case ClipOutcome::Remove: return Brush();
    case ClipOutcome::Rebuild: break;
    }
    return rebuiltBehind(brush, plane);
}

Brush clippedCopy(const Brush& brush, const PlaneDef& plane) {
    std::optional<Brush> changed = clippedIfChanged(brush, plane);
    return changed ? std::move(*changed) : brush;
}

bool brushSeparates(const Brush& x, const Brush& y) {
    if (y.faces.empty()) return !x.faces.empty();
    for (const Face& f : x.faces) {
        if (f.points.empty()) continue;
        PlaneDef r;
        r.normal = -f.normal;
        r.p[0] = r.p[1] = r.p[2] = f.points[0];
        if (faceOnPlane(y, r)) return true;
        bool anyBehind = false;
        for (const Face& g : y.faces) {
            for (const Vector3& q : g.points) {
                if (dot(q - f.points[0], -f.normal) > kSeparationDepth) {
                    anyBehind = true;
                    break;
                }
            }
            if (anyBehind) break;
        }
        if (!anyBehind) return true;
    }
    return false;
}

bool brushesIntersect(const Brush& x, const Brush& y) { return !brushSeparates(x, y) && !brushSeparates(y, x); }

bool boundsOverlap(const Brush& a, const Brush& b, float m) {
    for (int i = 0; i < 3; ++i) {
        if (!(a.bounds.max[i] + m >= b.bounds.min[i] - m)) return false;
        if (!(a.bounds.min[i] - m <= b.bounds.max[i] + m)) return false;
    }
    return true;
}
