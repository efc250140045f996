#pragma once
#include <vector>
#include "compiler/LightingWorkspace.h"
#include "compiler/RayGrid.h"

// The light arriving at one point. Distance and cone checks come before the shadow test, the only
// expensive step; shadowTests counts the tests made.

// A lightmap texel of group `groupNumber` (whose own faces never shadow it), from the lights
// selected for the group.
Vector3 texel_colour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                     const Vector3& position, const RayGrid& grid, unsigned long long& shadowTests);

// A point with its own normal (detail vertices, patch texels), from every light.
Vector3 surface_colour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                       const RayGrid& grid, unsigned long long& shadowTests);

// A light-grid sample; strongest receives the index of the light with the largest luma (0 when
// none reaches the point).
Vector3 grid_colour(const std::vector<Light>& lights, const Vector3& position, const RayGrid& grid,
                    int& strongest, unsigned long long& shadowTests);

// The lights in front of the group's plane and within their radius of it.
std::vector<const Light*> select_group_lights(const LightmapGroup& group, const std::vector<Light>& lights);
