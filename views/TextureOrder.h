#pragma once
#include <cstdint>
#include <vector>

#include "core/Vector3.h"

// A draw order for opaque, depth-tested boxes of faces that groups them by texture, so that one
// bind serves many of them, without changing the picture.
//
// With depth testing (less-or-equal) the colour left at a pixel is the nearest fragment's, and of
// several equally near ones the last drawn: only the order of fragments of equal depth matters.
// Two boxes at least kSeparation apart can never give equal depths where the projection keeps
// such a gap apart in the depth buffer (depthKeepsApart), so their order is free; every other
// pair keeps its order, and so does everything on either side of a barrier.
namespace texture_order {

// World units between two boxes whose faces may be drawn in either order.
constexpr float kSeparation = 8.0f;

struct Item {
    Vector3 min, max;
    int texture = 0;       // the texture it binds first
    bool barrier = false;  // keeps its place: everything before it is drawn before, the rest after
};

// The items' indices in drawing order: by texture within each run where that keeps every pair
// closer than kSeparation in its order.
std::vector<uint32_t> drawOrder(const std::vector<Item>& items);

// True when, under this perspective projection (column-major, as OpenGL gives it) and a depth
// buffer of depthBits, any two points kSeparation apart that a pixel's ray meets are several
// depth levels apart everywhere between the near and far planes. False for any other projection.
bool depthKeepsApart(const double projection[16], int depthBits);

}  // namespace texture_order
