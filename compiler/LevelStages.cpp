// The driver's entry points of the lighting and output stages, on the compile context.
#include "compiler/LevelStages.h"

#include <new>

#include "compiler/CompileJob.h"
#include "compiler/EntityWriter.h"
#include "compiler/LevelData.h"
#include "compiler/Lighting.h"
#include "compiler/Materials.h"
#include "compiler/RadWriter.h"

namespace {
MaterialList materialList(const CompileContext& context) {
    MaterialList list;
    for (const std::string& name : context.materials) list.add(name);
    return list;
}
}  // namespace

bool run_lighting(CompileContext& context) {
    try {
        context.lighting = std::make_shared<LightingWorkspace>();
        return run_lighting(*context.lighting, context.voxelGrid, context.rayGrid, context.document, context.log,
                            context.threads);
    } catch (const std::bad_alloc&) {
        // The compile cannot go on: the driver frees everything and writes no LEV.
        context.lighting.reset();
        context.fatal = true;
        return false;
    }
}

bool write_rad(CompileContext& context) {
    log_progress(context.log, "Begin dumping...");
    const bool ok = context.lighting && write_rad(*context.lighting, context.paths.rad);
    log_progress(context.log, "Done dumping...");
    return ok;
}

bool write_materials(CompileContext& context) {
    MaterialList list;
    const bool ok = write_materials(list, context.document, context.paths.mat);
    context.materials = std::move(list.names);
    return ok;
}

bool write_level_data(CompileContext& context) {
    return write_level_data(context.document, materialList(context), context.paths.geo, context.log);
}

bool write_entities(CompileContext& context) { return write_entities(context.document, context.paths.ent); }

void free_lighting(CompileContext& context) { context.lighting.reset(); }

void free_materials(CompileContext& context) { context.materials.clear(); }
