#pragma once
#include <cstddef>
#include "core/RayFace.h"
#include "core/Vector3.h"

// The geometric tests of picking and rectangle selection. A distance of -1 means no hit.

// Ray against a point: hit when the point lies within a narrow cone around the ray.
float rayPointDistance(const Vector3& point, const Vector3& origin, const Vector3& direction);
// Ray against the segment e-g: distance from the origin to where the ray crosses it. A crossing
// behind the origin is no hit.
float rayEdgeDistance(const Vector3& e, const Vector3& g, const Vector3& origin, const Vector3& direction);

// Polygon (with its unit normal) touches the box within the selection tolerance.
bool polygonTouchesBox(const Vector3* points, size_t count, const Vector3& normal, const Vector3& boxMin,
                       const Vector3& boxMax);
// Segment p-q meets the box.
bool segmentTouchesBox(const Vector3& p, const Vector3& q, const Vector3& boxMin, const Vector3& boxMax);
// Closed-interval overlap of two boxes on every axis.
bool boxesTouch(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin, const Vector3& bMax);
// Strictly inside on every axis.
bool strictlyInside(const Vector3& p, const Vector3& boxMin, const Vector3& boxMax);
// Two unit vectors perpendicular to the unit vector u (the texture-axis construction).
void perpendicularAxes(const Vector3& u, Vector3& a, Vector3& b);
