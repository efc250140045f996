#pragma once
#include "core/Vector3.h"

struct ToolContext;

// The region: a box between two corners that all four views draw. Every event names the depth
// axis of the view it comes from ('X' for YZ, 'Y' for XZ, 'Z' for XY).

// Two corners are the same when their coordinates differ by less than this in sum.
constexpr float kSameCornerTolerance = 0.01f;
bool sameCorners(const Vector3& a, const Vector3& b);
// 0, 1 or 2 for 'X', 'Y' or 'Z'; -1 for anything else.
int depthAxisIndex(char depthAxis);

// kind 0 resets, 1 presses or drags, 2 releases, 3 shows the selection bounds (ToolState's
// RegionEvent). The views are invalidated when the state or a corner changed; the size field
// is rewritten in every case. Unknown kinds change nothing.
void UpdateRegion(ToolContext& tools, int kind, const Vector3& point, char depthAxis);
// A = minimum, B = maximum, state unchanged; views invalidated when a corner moved.
void SetRegionBox(ToolContext& tools, const Vector3& minimum, const Vector3& maximum);
void GetRegionCorners(const ToolContext& tools, Vector3& a, Vector3& b);
// In the modify mode with something selected, the region becomes the selection's box (state
// selection bounds); otherwise it is reset.
void ShowSelectionBounds(ToolContext& tools, char depthAxis);
