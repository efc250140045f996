#pragma once
#include <cstddef>
#include "core/Vector3.h"

constexpr float kInsideEdgeTolerance = 0.00001f;

// The shadow test's one-sided hit of the ray from `from` along unit d, closer than `limit` less one
// unit: the face must face the start point and the hit point must lie inside every edge (within
// the tolerance). Every shadow structure calls this one test, so they all answer alike.
inline bool face_blocks(const Vector3& n, const Vector3* pts, size_t count, const Vector3& from, const Vector3& d,
                        float limit) {
    if (count == 0) return false;
    const float facing = -dot(n, d);
    const float height = dot(n, from - pts[0]);
    if (!(facing > 0.0f) || !(height > 0.0f)) return false;
    const float t = height / facing;
    if (!(t >= 0.0f) || !(t + 1.0f <= limit)) return false;
    for (size_t i = 0; i < count; ++i) {
        const Vector3 side = normalized(cross(pts[i] - from, pts[(i + 1) % count] - from));
        if (dot(side, d) > kInsideEdgeTolerance) return false;
    }
    return true;
}
