#pragma once
#include "compiler/LightingWorkspace.h"
#include "compiler/VoxelGrid.h"
#include "core/MapDocument.h"

// Texels along a side of a lightmap covering `extent` world units: the smallest multiple of 8
// above trunc(extent / texel size), limited to what fits on a page.
int lightmap_side(float extent);

// Gathers the non-detail brush faces into groups of connected coplanar faces, flooding through the
// voxel grid's cells with an explicit work list (a large floor would overflow a recursion); the
// visiting order is that of a depth-first recursion over the cells' face lists. Appends the groups
// in order of their first face. Detail faces get group number -1 so they shadow every group.
void gather_face_groups(LightingWorkspace& workspace, const VoxelGrid& grid, MapDocument& document);

// Axes, origin, steps and size of a face group from its faces' extent; zeroed buffers.
void size_face_group(LightmapGroup& group);

// Every face of group g gets group number g and a lightmap coordinate pair per point.
void assign_group_coordinates(LightmapGroup& group, int groupNumber);

// World position of texel (row, column) of a face group.
Vector3 texel_position(const LightmapGroup& group, int row, int column);

// Mask row: 1 where the texel lies on a face of the group.
void compute_mask_row(LightmapGroup& group, int row);
