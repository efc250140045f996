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
// Runs a stage; when memory runs out the compile cannot go on: the driver then frees everything
// and writes no LEV.
template <typename Stage>
bool guarded(CompileContext& context, Stage&& stage) {
    try {
        return stage();
    } catch (const std::bad_alloc&) {
        // Only lack of memory is caught; other exceptions pass on to the caller. The flag lets the
        // caller tell this case from a stage that returned false by itself.
        context.fatal = true;
        return false;
    }
}

// Rebuilds the list from the names that write_materials left in the context, in their stored
// order. It therefore has to be called after that stage and before free_materials.
MaterialList materialList(const CompileContext& context) {
    MaterialList list;
    for (const std::string& name : context.materials) list.add(name);
    return list;
}
}  // namespace

bool run_lighting(CompileContext& context) {
    const bool ok = guarded(context, [&] {
        // Created inside the guard so that a failed allocation of the workspace itself is also
        // handled.
        context.lighting = std::make_shared<LightingWorkspace>();
        return run_lighting(*context.lighting, context.voxelGrid, context.rayGrid, context.document, context.log,
                            context.threads);
    });
    // After running out of memory the workspace may be half filled, so it is dropped. An ordinary
    // failure leaves it in place.
    if (context.fatal) context.lighting.reset();
    return ok;
}

bool write_rad(CompileContext& context) {
    log_progress(context.log, "Begin dumping...");
    // Without a workspace the stage fails before the writer is called; both progress lines are
    // logged in either case.
    const bool ok = context.lighting && guarded(context, [&] {
        return write_rad(context.lighting, context.paths.rad, {}, context.threads, &context.parts, &context.log);
    });
    log_progress(context.log, "Done dumping...");
    return ok;
}

bool write_materials(CompileContext& context) {
    return guarded(context, [&] {
        MaterialList list;
        const bool ok = write_materials(list, context.document, context.paths.mat, &context.parts, context.threads);
        // The names are kept even when writing failed, because write_level_data takes its texture
        // numbers from them.
        context.materials = std::move(list.names);
        return ok;
    });
}

bool write_level_data(CompileContext& context) {
    return guarded(context, [&] {
        return write_level_data(context.document, materialList(context), context.paths.geo, context.log,
                                context.threads, &context.parts);
    });
}

bool write_entities(CompileContext& context) {
    return guarded(context, [&] { return write_entities(context.document, context.paths.ent, &context.parts); });
}

// Drops the context's reference; the workspace is freed once no other shared owner holds it.
void free_lighting(CompileContext& context) { context.lighting.reset(); }

void free_materials(CompileContext& context) { context.materials.clear(); }
