#pragma once
#include "core/Bounds.h"
#include "core/Face.h"

constexpr float kPolygonBoxTolerance = 0.1f;

// Whether a face polygon touches a box, with 0.1 of tolerance: it misses when all its points lie
// beyond one side of the box, or when the whole box lies in front of one of its edge planes, its
// plane or its reversed plane.
bool polygon_intersects_box(const Face& face, const Bounds& box);
