#pragma once
#include "core/Bounds.h"
#include "core/Face.h"
#include "core/Vector3.h"

// Geometric tests of the lighting stage.
namespace lighting {
constexpr float kAxisEpsilon = 0.001f;           // normal has an x or y part
constexpr float kInFaceBoundsGrow = 0.001f;
constexpr float kBarycentricSlack = 0.0001f;
constexpr float kConnectBoundsGrow = 0.01f;      // group neighbours: bounds overlap
constexpr float kConnectNormal = 0.001f;         // group neighbours: |n1 - n2| summed
constexpr float kConnectPlane = 0.001f;          // group neighbours: point on the plane
constexpr float kEdgeEndDistance = 0.01f;        // point at an edge's end (Manhattan)
constexpr float kEdgeBoxGrow = 0.01f;
constexpr float kCollinearRelative = 0.0001f;
}  // namespace lighting

// Lightmap axes of a normal: U = (n.y, -n.x, 0), or (1, 0, 0) for a normal along z; V = n x U.
void lightmap_axes(const Vector3& normal, Vector3& u, Vector3& v);

// Inside the face: within its bounds grown by 0.001 and inside one triangle of its fan, tested in
// the two coordinates of its dominant axis. A face of two points holds nothing.
bool point_in_face(const Face& face, const Vector3& point);

// On the segment a-b, its end points included.
bool point_on_edge(const Vector3& a, const Vector3& b, const Vector3& point);

// Coplanar, same facing, touching neighbours that share one lightmap.
bool faces_connected(const Face& f, const Face& g);

// What the quick part of faces_connected reads of a face, side by side for searches over many faces.
struct ConnectKey {
    Bounds bounds;
    Vector3 normal;
    Vector3 firstPoint;
    float planeDistance = 0.0f;
    bool hasPoints = false;
    ConnectKey() = default;
    explicit ConnectKey(const Face& face);
};
// faces_connected without its edge test: false only where faces_connected is false.
bool faces_may_connect(const ConnectKey& f, const ConnectKey& g);
// The edge test of faces_connected: a point of one face on an edge of the other.
bool faces_touch(const Face& f, const Face& g);
