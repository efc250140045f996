#pragma once
#include <optional>
#include <string_view>

#include "core/Vector3.h"
#include "patch/Patch.h"

// The shapes a patch can be made from inside a marked box.
enum class PatchPrimitive { Planar, Arch, Bevel, Cylinder };

// "planar", "arch", "bevel" or "cylinder" in any letter case; nothing for any other name.
std::optional<PatchPrimitive> patchPrimitiveNamed(std::string_view name);

// The primitive between the box's corners (taken per axis as minimum and maximum, so the corners
// may come in any order): positions only, every other control point field zero. The patch is not
// tessellated.
//   planar   3 x 3, flat at the box's middle height
//   bevel    3 x 3, a quarter-round corner swept from the bottom to the top
//   arch     3 x 5, an arch over the y direction, open at the bottom
//   cylinder 3 x 9, a closed ring around the box's vertical axis
Patch buildPatchPrimitive(PatchPrimitive shape, const Vector3& cornerA, const Vector3& cornerB);
