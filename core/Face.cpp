/*
 * Maintains a face's polygon, the lists that run parallel to its points, and the three points that
 * defined its plane. Adding, removing and reversing points act on all the lists together, so each
 * entry stays with its point. The plane points are stored facing the way the face does, and are
 * later checked against the current normal and polygon before being relied on.
 */
#include "core/Face.h"

#include <algorithm>
#include <cmath>

void Face::copyFrom(const Face& source) {
    if (source.points.empty()) {
        *this = Face();
        return;
    }
    *this = Face();
    points = source.points;
    texCoords = source.texCoords;
    lightmapCoords = source.lightmapCoords;
    detailColours = source.detailColours;
    normal = source.normal;
    texture = source.texture;
    textureSlot = source.textureSlot;
    uAxis = source.uAxis;
    vAxis = source.vAxis;
    inWorld = source.inWorld;
    inWorldEntity = source.inWorldEntity;
    solidClass = source.solidClass;
    hasPlanePoints = source.hasPlanePoints;
    for (int i = 0; i < 3; ++i) planePoints[i] = source.planePoints[i];
}

namespace {
constexpr double kPlanePointSlack = 0.01;     // polygon point off the kept plane
constexpr double kPlaneNormalAgree = 0.9999;  // kept plane normal against the face normal

struct Plane64 {
    double n[3];
    double d;
};

// The plane through the kept points, worked out in double; false when they span no plane.
bool keptPlane(const Vector3 (&p)[3], Plane64& out) {
    // The normal is (p2 - p0) x (p1 - p0): with p0 at the origin, p1 = (0, 1, 0) and p2 = (1, 0,
    // 0) it is (0, 0, 1).
    const double a[3] = {double(p[2].x) - p[0].x, double(p[2].y) - p[0].y, double(p[2].z) - p[0].z};
    const double b[3] = {double(p[1].x) - p[0].x, double(p[1].y) - p[0].y, double(p[1].z) - p[0].z};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a NaN length fails too.
    if (!(len > 0.0) || !std::isfinite(len)) return false;
    for (int i = 0; i < 3; ++i) out.n[i] = n[i] / len;
    out.d = out.n[0] * p[0].x + out.n[1] * p[0].y + out.n[2] * p[0].z;
    return true;
}
}  // namespace

void Face::setPlanePoints(const Vector3 (&p)[3], const Vector3& outward) {
    Plane64 plane;
    hasPlanePoints = keptPlane(p, plane);
    if (!hasPlanePoints) return;
    const bool flipped = plane.n[0] * outward.x + plane.n[1] * outward.y + plane.n[2] * outward.z < 0.0;
    planePoints[0] = p[0];
    // Two points swapped turn the plane round, so the kept points always face the way the face does.
    planePoints[1] = flipped ? p[2] : p[1];
    planePoints[2] = flipped ? p[1] : p[2];
}

bool Face::planePointsFit() const {
    if (!hasPlanePoints || points.size() < 3) return false;
    Plane64 plane;
    if (!keptPlane(planePoints, plane)) return false;
    // Allows a tilt of about 0.8 degrees; a plane facing the opposite way gives a negative product
    // and fails.
    if (!(plane.n[0] * normal.x + plane.n[1] * normal.y + plane.n[2] * normal.z > kPlaneNormalAgree)) return false;
    for (const Vector3& q : points)
        if (!(std::fabs(plane.n[0] * q.x + plane.n[1] * q.y + plane.n[2] * q.z - plane.d) <= kPlanePointSlack))
            return false;
    return true;
}

void Face::addPoint(const Vector3& p) {
    points.push_back(p);
    texCoords.push_back({1.0f, 1.0f});
    lightmapCoords.push_back({1.0f, 1.0f});
    detailColours.push_back({});
}

void Face::reservePoints(size_t n) {
    points.reserve(n);
    texCoords.reserve(n);
    lightmapCoords.reserve(n);
    detailColours.reserve(n);
}

// The index must be below points.size(); the other lists may be shorter and are checked one by
// one.
void Face::removePoint(size_t index) {
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < texCoords.size()) texCoords.erase(texCoords.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < lightmapCoords.size())
        lightmapCoords.erase(lightmapCoords.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < detailColours.size())
        detailColours.erase(detailColours.begin() + static_cast<std::ptrdiff_t>(index));
}

void Face::reversePoints() {
    std::reverse(points.begin(), points.end());
    std::reverse(texCoords.begin(), texCoords.end());
    std::reverse(lightmapCoords.begin(), lightmapCoords.end());
    std::reverse(detailColours.begin(), detailColours.end());
}

int Face::dominantAxis() const {
    float a = std::fabs(normal.x), b = std::fabs(normal.y), c = std::fabs(normal.z);
    // Ties go to x, then to z: a normal along (0, 1, 1) gives 0.
    if (a >= b && a >= c) return 1;
    if (c >= b && c >= a) return 0;
    return 2;
}

void Face::computeBounds() {
    bounds.reset(Bounds::kFaceEmpty);
    for (const Vector3& p : points) bounds.add(p);
}

float polygonArea(const std::vector<Vector3>& points) {
    // Writing i + 1 < size keeps an empty list from wrapping below zero, and fewer than three
    // points give 0. A 2 x 2 square sums two triangles of area 2 to 4.
    float sum = 0.0f;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        sum += 0.5f * length(cross(points[i] - points[0], points[i + 1] - points[0]));
    return sum;
}

float Face::area() const { return polygonArea(points); }
