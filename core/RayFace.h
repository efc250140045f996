#pragma once
#include <cstddef>
#include "core/Vector3.h"

// One-sided ray against a convex polygon with unit normal n: hit only when the polygon faces the
// ray start and the ray runs into its front; the hit point must lie inside every edge within a
// small tolerance. Returns the distance along the unit direction, -1 for no hit. Fewer than three
// points never hit: such a polygon has no inside to click. Header-only so that mesh/ can use it.
inline float rayFaceDistance(const Vector3& normal, const Vector3* points, size_t count, const Vector3& origin,
                             const Vector3& direction) {
    constexpr float kFacingTolerance = 0.00001f;
    if (count < 3) return -1.0f;
    const float dn = -dot(normal, direction);
    if (dn <= 0.0f) return -1.0f;
    const float h = dot(normal, origin - points[0]);
    if (h <= 0.0f) return -1.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vector3& a = points[i];
        const Vector3& b = points[i + 1 == count ? 0 : i + 1];
        Vector3 e = cross(a - origin, b - origin);
        float len = length(e);
        if (len > 0.0f && dot(e, direction) / len > kFacingTolerance) return -1.0f;
    }
    return h / dn;
}
