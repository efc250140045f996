#pragma once
#include <algorithm>
#include "core/Vector3.h"

// Axis-aligned box. Each record has its own "empty" extent, so reset takes it.
struct Bounds {
    // Empty-box extents used by the different records.
    static constexpr float kBrushEmpty = 8999999488.0f;
    static constexpr float kFaceEmpty = 99999.9f;
    static constexpr float kMapEmpty = 999999.875f;

    Vector3 min{kFaceEmpty, kFaceEmpty, kFaceEmpty};
    Vector3 max{-kFaceEmpty, -kFaceEmpty, -kFaceEmpty};

    bool operator==(const Bounds&) const = default;
    void reset(float extent) {
        min = {extent, extent, extent};
        max = {-extent, -extent, -extent};
    }
    void add(const Vector3& p) {
        min.x = std::min(min.x, p.x); min.y = std::min(min.y, p.y); min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x); max.y = std::max(max.y, p.y); max.z = std::max(max.z, p.z);
    }
    void add(const Bounds& b) { add(b.min); add(b.max); }
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vector3 centre() const { return (min + max) * 0.5f; }
};
