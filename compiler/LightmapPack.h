#pragma once
#include "compiler/CompileLog.h"
#include "compiler/LightingWorkspace.h"

// Steps of pack_lightmaps, exposed for their own tests.
// One border pass: every off-face texel next to a lit one takes the average of its lit neighbours.
void fill_lightmap_borders(LightmapGroup& group);
// In-place 3 x 3 box filter over the whole lightmap.
void filter_lightmap(LightmapGroup& group);
// Replaces every all-black lightmap by one shared 8 x 8 black lightmap.
void direct_blacks(LightingWorkspace& workspace, unsigned threads = 1);
// Shelf-packs the lightmaps onto pages and rewrites face and patch lightmap coordinates, copying
// on up to `threads` threads.
void place_lightmaps(LightingWorkspace& workspace, CompileLog& log, unsigned threads = 1);

// Border fill (three passes), filter, black merge and packing, with progress lines. Lightmaps are
// grown and filtered on up to `threads` threads, each on its own.
void pack_lightmaps(LightingWorkspace& workspace, CompileLog& log, unsigned threads = 1);
