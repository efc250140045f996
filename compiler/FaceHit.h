#pragma once
#include <cstddef>
#include "core/Vector3.h"

constexpr float kInsideEdgeTolerance = 0.00001f;

// Whether dot(c, d) <= 0 alone keeps the ray inside an edge whose dot(c, c) is q (see below).
inline bool edge_decided_by_sign(float q) { return q >= 1e-20f && q <= 1e30f; }

// Whether the ray along d stays inside the edge plane with (unnormalised) normal c, within the
// tolerance: dot(normalized(c), d) <= kInsideEdgeTolerance. Most edges are decided without the
// square root: dot(c, d) is within three float steps of |c| of its exact value, and the normalised
// dot within a few steps of 1 of its own, so a dot(c, d) of zero or less always keeps the ray
// inside, and one beyond 1.1 tolerance * |c| never does. Tiny, huge or not finite normals, and the
// band between, take the normalised test itself.
// q is dot(c, c), for callers that keep it with the normal.
inline bool inside_edge(const Vector3& c, float q, const Vector3& d) {
    const float s = dot(c, d);
    if (edge_decided_by_sign(q)) {
        if (s <= 0.0f) return true;
        constexpr double kDecided = 1.1 * kInsideEdgeTolerance;
        if (static_cast<double>(s) * s > kDecided * kDecided * q) return false;
    }
    return !(dot(normalized(c), d) > kInsideEdgeTolerance);
}
inline bool inside_edge(const Vector3& c, const Vector3& d) { return inside_edge(c, dot(c, c), d); }

// The shadow test's one-sided hit of the ray from `from` along unit d, closer than `limit` less one
// unit: the face must face the start point and the hit point must lie inside every edge (within
// the tolerance). Every shadow structure calls this one test, so they all answer alike.
// Inlined into the callers' loops over cell lists.
[[gnu::always_inline]] inline bool face_blocks(const Vector3& n, const Vector3* pts, size_t count,
                                               const Vector3& from, const Vector3& d, float limit) {
    if (count == 0) return false;
    const float facing = -dot(n, d);
    const float height = dot(n, from - pts[0]);
    if (!(facing > 0.0f) || !(height > 0.0f)) return false;
    const float t = height / facing;
    if (!(t >= 0.0f) || !(t + 1.0f <= limit)) return false;
    for (size_t i = 0; i < count; ++i)
        if (!inside_edge(cross(pts[i] - from, pts[(i + 1) % count] - from), d)) return false;
    return true;
}
