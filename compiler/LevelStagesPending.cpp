// Stand-ins for the stages after visibility until their own files exist: each says so in the
// error list and reports failure, so a compile never claims output it did not make.
#include "compiler/CompileJob.h"
#include "compiler/LevelStages.h"

namespace {
bool notBuilt(CompileContext& context, const char* stage) {
    log_error(context.log, "%s: bu asama henuz yok", stage);
    return false;
}
}  // namespace

bool run_lighting(CompileContext& context) { return notBuilt(context, "RAD"); }
bool write_rad(CompileContext& context) { return notBuilt(context, "rad"); }
bool write_materials(CompileContext& context) { return notBuilt(context, "mat"); }
bool write_level_data(CompileContext& context) { return notBuilt(context, "geo"); }
bool write_entities(CompileContext& context) { return notBuilt(context, "ent"); }
void free_lighting(CompileContext& context) { context.lighting.reset(); }
void free_materials(CompileContext& context) { context.materials.clear(); }
