#pragma once
#include <functional>
#include "compiler/CompileLog.h"
#include "compiler/LightingWorkspace.h"
#include "compiler/RayGrid.h"
#include "compiler/ShadowGrid.h"
#include "compiler/VoxelGrid.h"
#include "core/MapDocument.h"

// The lighting stage on the compile copy: lights, face-group lightmaps, detail vertex colours,
// patch lightmaps and the light grid, then packing onto pages. Texels, vertices and grid cells
// are lit on `threads` threads; the result does not depend on the thread count.
bool run_lighting(LightingWorkspace& workspace, const VoxelGrid& voxels, const RayGrid& rays, MapDocument& document,
                  CompileLog& log, unsigned threads);

// The steps, in the order run_lighting takes them after gathering the lights.
// Groups of connected coplanar faces with their sizes, numbers, lightmap coordinates and masks.
// `numbered`, when given, is called once every face has its group number, before the masks are
// made; the masks only read the faces, so it may start work that reads them.
void prepare_face_groups(LightingWorkspace& workspace, const VoxelGrid& voxels, MapDocument& document,
                         unsigned threads, const std::function<void()>& numbered = {});
void light_face_groups(LightingWorkspace& workspace, const ShadowGrid& shadows, unsigned threads);
void light_detail_faces(LightingWorkspace& workspace, const ShadowGrid& shadows, MapDocument& document, unsigned threads);
void light_patches(LightingWorkspace& workspace, const ShadowGrid& shadows, MapDocument& document, unsigned threads);
// False (grid left empty, reported) when the grid would be too large to hold.
bool light_grid(LightingWorkspace& workspace, const ShadowGrid& shadows, const MapDocument& document, CompileLog& log,
                unsigned threads);
