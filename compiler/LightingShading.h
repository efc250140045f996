#pragma once
#include <cstdint>
#include <span>
#include <vector>
#include "core/Bounds.h"
#include "compiler/LightingWorkspace.h"
#include "compiler/ShadowGrid.h"
#include "compiler/ShadowMemory.h"

// The light arriving at one point. Distance and cone checks come before the shadow test, the only
// expensive step; shadowTests counts the tests made.

// A lightmap texel of group `groupNumber` (whose own faces never shadow it), from the lights
// selected for the group; the memory's slot for a light is its place in that list.
Vector3 texel_colour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                     const Vector3& position, ShadowMemory& shadows, unsigned long long& shadowTests);
// The same from the lights at the listed places of that list only (in increasing order); the answer
// is that of the whole list when the others cannot reach the point. The slot stays the place.
Vector3 texel_colour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                     std::span<const uint32_t> places, const Vector3& position, ShadowMemory& shadows,
                     unsigned long long& shadowTests);

// A point with its own normal (detail vertices, patch texels), from every light.
Vector3 surface_colour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                       const ShadowGrid& shadows, unsigned long long& shadowTests);
// The same through remembered blockers; the memory's slot for a light is its index.
Vector3 surface_colour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                       ShadowMemory& shadows, unsigned long long& shadowTests);

// A light-grid sample; strongest receives the index of the light with the largest luma (0 when
// none reaches the point).
Vector3 grid_colour(const std::vector<Light>& lights, const Vector3& position, const ShadowGrid& shadows,
                    int& strongest, unsigned long long& shadowTests);
// A light that reaches a light-grid sample unshadowed, with its luma there.
struct GridLight {
    uint32_t index;  // into the light list
    float luma;
};
// One light's shadow tests at light-grid samples along a column (`positions` from the bottom,
// taken top first when `downwards`): where light `index` reaches positions[k] unshadowed it is
// added to that sample's list, lit[starts[k] .. starts[k] + counts[k]).
void grid_light_samples(const Light& light, uint32_t index, std::span<const Vector3> positions, bool downwards,
                        ShadowMemory& shadows, GridLight* lit, const uint32_t* starts, uint32_t* counts,
                        unsigned long long& shadowTests);
// A light-grid sample from the lights that reach it unshadowed, in increasing index order, added
// as grid_colour above adds them.
Vector3 grid_colour(const std::vector<Light>& lights, std::span<const GridLight> lit, int& strongest);

// False only when no point of the box lies within the light's radius, with room for rounding: a
// light ruled out here could not have reached any point of the box.
bool light_may_reach(const Light& light, const Bounds& box);

// The lights in front of the group's plane, within their radius of it and of the group's faces.
std::vector<const Light*> select_group_lights(const LightmapGroup& group, const std::vector<Light>& lights);
