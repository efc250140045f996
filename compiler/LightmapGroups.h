#pragma once
#include "compiler/LightingWorkspace.h"
#include "compiler/VoxelGrid.h"
#include "core/MapDocument.h"

// Texels along a side of a lightmap covering `extent` world units: the smallest multiple of 8
// above trunc(extent / texel size), limited to what fits on a page.
int lightmap_side(float extent);

// Gathers the non-detail brush faces into groups of connected coplanar faces, flooding through the
// voxel grid's cells; the visiting order is that of a depth-first recursion over the cells' face
// lists. Appends the groups in order of their first face. Detail faces get group number -1 so they
// shadow every group. The connection tests run on `threads` threads; the groups do not depend on
// the number. With `sized`, each group is also sized (size_face_group) and its faces given their
// coordinates (set_group_coordinates) on the thread that found it; their group numbers are not set.
void gather_face_groups(LightingWorkspace& workspace, const VoxelGrid& grid, MapDocument& document,
                        unsigned threads = 1, bool sized = false);

// Axes, origin, steps and size of a face group from its faces' extent; zeroed buffers.
void size_face_group(LightmapGroup& group);

// Every face of group g gets group number g and a lightmap coordinate pair per point.
void assign_group_coordinates(LightmapGroup& group, int groupNumber);
// The coordinates alone: they depend on the group's size, not on its number.
void set_group_coordinates(LightmapGroup& group);

// World position of texel (row, column) of a face group.
Vector3 texel_position(const LightmapGroup& group, int row, int column);

// The texels of a face group whose positions can lie inside one face: its bounds (grown as the
// point-in-face test grows them) projected on the group's axes, with a safety margin.
struct TexelSpan {
    int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
};
TexelSpan face_texel_span(const LightmapGroup& group, const Face& face);

// Mask row: 1 where the texel lies on a face of the group. With the faces' spans (one per face),
// faces whose span misses a texel are not tested; the mask is the same.
void compute_mask_row(LightmapGroup& group, int row, const std::vector<TexelSpan>* spans = nullptr);
