#pragma once
#include <optional>
#include <span>
#include <vector>
#include "core/Brush.h"
#include "core/Face.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"

// A face definition from which brushes are built.
struct PlaneDef {
    Vector3 normal;
    Vector3 p[3];
    TextureInfo texture;
};

namespace geom {
constexpr float kDeterminantEpsilon = 0.001f;  // three planes without a single point
constexpr float kInsideEpsilon = 0.001f;       // point accepted as inside a plane
constexpr float kMergeDistanceSq = 0.1f;       // consecutive points merged
constexpr float kCollinearEpsilon = 0.0001f;   // consecutive triple collinear
constexpr float kClipEpsilon = 0.1f;           // clip classification
constexpr float kOnPlaneNormalSq = 0.01f;      // face on plane: normals
constexpr float kOnPlaneDistance = 0.1f;       // face on plane: distances
constexpr float kSeparationDepth = 0.5f;       // point behind a face
constexpr size_t kMaxClipPlanes = 200;         // brush faces plus the cutting plane
}  // namespace geom

// (p2 - p0) x (p1 - p0), normalised; left zero when degenerate.
Vector3 planeNormalFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
bool intersectPlanes(const PlaneDef& a, const PlaneDef& b, const PlaneDef& c, Vector3& point);
// Fills an empty brush with the faces of the planes, then computes its bounds.
void buildBrush(Brush& brush, std::span<const PlaneDef> planes);
// Orders the points by angle around their centre in the plane the normal faces most, then winds
// them the way the normal was.
void sortPolygon(Face& face);
void polygonNormal(Face& face);
void cleanPolygon(Face& face);
bool faceOnPlane(const Brush& brush, const PlaneDef& plane);
// Keeps the part of the brush behind the plane. Returns false (brush unchanged) when the brush
// has too many faces to rebuild.
bool clipBrush(Brush& brush, const PlaneDef& plane);
// What clipBrush leaves of a copy of the brush, without the copy where the brush is rebuilt; the
// first form gives nothing where clipBrush leaves the brush as it is.
std::optional<Brush> clippedIfChanged(const Brush& brush, const PlaneDef& plane);
Brush clippedCopy(const Brush& brush, const PlaneDef& plane);
bool brushSeparates(const Brush& x, const Brush& y);
bool brushesIntersect(const Brush& x, const Brush& y);
bool boundsOverlap(const Brush& a, const Brush& b, float margin);
// The six planes of the axis-aligned box between mn and mx (faces -x, +x, -y, +y, -z, +z), each
// with the given texture.
std::vector<PlaneDef> boxPlanes(const Vector3& mn, const Vector3& mx, const TextureInfo& texture);
// Plane through a face: its normal, first three points and texture.
PlaneDef planeFromFace(const Face& face);
