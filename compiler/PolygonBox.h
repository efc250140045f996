#pragma once
#include <cmath>
#include <vector>
#include "core/Bounds.h"
#include "core/Face.h"

constexpr float kPolygonBoxTolerance = 0.1f;

// Whether a face polygon touches a box, with 0.1 of tolerance: it misses when all its points lie
// beyond one side of the box, or when the whole box lies in front of one of its edge planes, its
// plane or its reversed plane. The planes are made once per face, then tested against many boxes.
class PolygonBoxTest {
public:
    explicit PolygonBoxTest(const Face& face);
    bool intersects(const Bounds& box) const;

private:
    struct Plane {
        Vector3 normal, point;
    };
    std::vector<Plane> planes_;
    // The points' lowest and highest coordinate per axis.
    float low_[3] = {INFINITY, INFINITY, INFINITY};
    float high_[3] = {-INFINITY, -INFINITY, -INFINITY};
};
