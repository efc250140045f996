#pragma once

struct CompileContext;

// The stages after visibility, called by the compile driver in this order. Each reads the compile
// copy and the grids from the context and writes its part to the context's output names.
bool run_lighting(CompileContext& context);     // lighting and lightmap packing
bool write_rad(CompileContext& context);        // the "rad" part and the page images
bool write_materials(CompileContext& context);  // builds context.materials, writes "mat"
bool write_level_data(CompileContext& context); // the "geo" part
bool write_entities(CompileContext& context);   // the "ent" part
void free_lighting(CompileContext& context);    // "Free RAD"
void free_materials(CompileContext& context);   // "Free MAT"
