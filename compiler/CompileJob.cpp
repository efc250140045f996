#include "compiler/CompileJob.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

#include "compiler/BspStage.h"
#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/LevelStages.h"
#include "compiler/LightingParallel.h"
#include "compiler/Visibility.h"

CompileOutputPaths make_output_paths(const std::string& levPath) {
    // Directory and base name; the extension is whatever follows the last point of the file name.
    size_t slash = levPath.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = levPath.rfind('.');
    std::string base = (dot != std::string::npos && dot >= nameStart) ? levPath.substr(0, dot) : levPath;
    auto with = [&](const char* ext) { return base + "." + ext; };
    return {with("geo"), with("mat"), with("ent"), with("bsp"), with("rad"), with("prt"), with("brs"), with("vis")};
}

std::vector<std::string> lev_part_order(const CompileOutputPaths& p) {
    return {p.geo, p.brs, p.ent, p.mat, p.prt, p.bsp, p.rad};
}

namespace {
constexpr size_t kBrushesCopiedPerRun = 64;

// The compile copy as MapDocument::appendAll makes it, with every entity's brushes copied on
// several threads: copying their faces' many small arrays is most of the cost. Every other field
// of an entity is copied below; a new one must be added there (the size stops the build).
static_assert(sizeof(Entity) == 104, "copy the new field in copyDocument");
void copyDocument(MapDocument& copy, const MapDocument& source, unsigned threads) {
    struct Run {
        const Entity* from;
        Entity* to;
        size_t first;
    };
    std::vector<Run> runs;
    const size_t base = copy.entities.size();
    for (const Entity& e : source.entities) {
        if (!copy.appendEntity(Entity())) break;
        Entity& to = copy.entities.back();
        to.patches = e.patches;
        to.meshes = e.meshes;
        to.keys = e.keys;
        to.selected = e.selected;
        to.brushes.resize(e.brushes.size());
        for (size_t first = 0; first < e.brushes.size(); first += kBrushesCopiedPerRun)
            runs.push_back({&e, nullptr, first});
    }
    // The entity list no longer grows, so the places of the copies hold.
    for (Run& run : runs) run.to = &copy.entities[base + static_cast<size_t>(run.from - source.entities.data())];
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        const Run& run = runs[r];
        const size_t end = std::min(run.from->brushes.size(), run.first + kBrushesCopiedPerRun);
        for (size_t i = run.first; i < end; ++i) run.to->brushes[i] = run.from->brushes[i];
    });
}
}  // namespace

CompileJob::CompileJob(const MapDocument& source, CompileJobOptions options)
    : levPath_(std::move(options.levPath)),
      keepCopy_(options.keepCompiledDocument),
      context_(std::make_unique<CompileContext>(std::move(options.progress), std::move(options.error))) {
    unsigned cores = std::thread::hardware_concurrency();
    context_->threads = options.threads > 0 ? options.threads : (cores > 0 ? cores : 1);
    copyDocument(context_->document, source, context_->threads);
    context_->openVisWindow = std::move(options.openVisWindow);
    context_->closeVisWindow = std::move(options.closeVisWindow);
}

namespace {
constexpr size_t kBrushesFreedPerRun = 64;
}

CompileJob::~CompileJob() { freeCopy(); }

void CompileJob::freeCopy() {
    // The compile copy holds a few small blocks per face, many of them made on the worker threads;
    // freed on all threads they take a fraction of the time.
    for (Entity& e : context_->document.entities)
        parallel_runs(context_->threads, e.brushes.size(), kBrushesFreedPerRun, [&](size_t i) { e.brushes[i].destroy(); });
    context_->document.entities.clear();
}

namespace {
// Part files left by an earlier compile are removed, so none is mistaken for this one's; the LEV
// takes only the parts this compile wrote. A large part takes milliseconds to remove (its cached
// pages go back), so they go side by side; the lines come in part order.
void removeOldParts(const std::vector<std::string>& parts, CompileLog& log, unsigned threads) {
    std::vector<uint8_t> failed(parts.size(), 0);
    parallel_items(threads, parts.size(), [&](size_t i, unsigned) {
        std::error_code ec;
        std::filesystem::remove(parts[i], ec);
        failed[i] = ec || std::filesystem::exists(parts[i], ec);
    });
    for (size_t i = 0; i < parts.size(); ++i)
        if (failed[i]) log_error(log, "Eski parca dosyasi silinemedi: %s", parts[i].c_str());
}

}  // namespace

bool CompileJob::run() {
    CompileContext& c = *context_;
    CompileLog& log = c.log;
    log.restartClock();

    c.materials.clear();
    free_lighting(c);
    free_voxel_grid(c.voxelGrid);
    free_ray_grid(c.rayGrid);
    c.fatal = false;
    c.paths = make_output_paths(levPath_);
    const std::vector<std::string> parts = lev_part_order(c.paths);
    c.parts.clear();
    // With more than one thread the old parts are removed while the brushes are dumped, and are
    // gone before the first part is saved.
    std::future<void> removing;
    if (c.threads > 1) {
        try {
            removing = std::async(std::launch::async, [&] { removeOldParts(parts, log, c.threads); });
        } catch (const std::system_error&) {
            // No thread to spare: removed here.
        }
    }
    if (!removing.valid()) removeOldParts(parts, log, c.threads);
    // One core means one thread: the part files are then written where they are made.
    if (c.threads > 1) c.parts.writeInBackground();

    mark_world_brushes(c.document);
    BrushDump dump = format_brush_dump(c.document, c.threads);
    if (removing.valid()) removing.get();
    save_brush_dump(std::move(dump), c.paths.brs, log, &c.parts);

    log_progress(log, "Starting CSG...");
    run_csg(c.document, c.threads);
    log_progress(log, "Done CSG...");

    log_progress(log, "Starting BSP...");
    write_bsp_placeholder(c.paths.bsp, log, &c.parts);
    log_progress(log, "DONE BSP...");

    number_faces(c.document, c.threads);
    if (!build_ray_grid(c.rayGrid, kRayGridMargin, kRayGridCellSize, c.document, log, c.threads)) c.fatal = true;

    if (!c.fatal) {
        log_progress(log, "Starting PRT...");
        if (build_voxel_grid(c.voxelGrid, c.document, kVoxelCellSize, kVoxelMargin, log) &&
            fill_voxel_grid(c.voxelGrid, c.document, log, c.threads)) {
            write_voxel_grid(c.voxelGrid, c.paths.prt, log, &c.parts, c.threads);
            log_progress(log, "Done PRT...");
        } else {
            c.fatal = true;
        }
    }
    if (!c.fatal) {
        log_progress(log, "Starting VIS...");
        run_visibility(c.voxelGrid, log, c.openVisWindow, c.closeVisWindow);
        log_progress(log, "Done VIS...");
    }
    if (!c.fatal) {
        log_progress(log, "Starting RAD...");
        run_lighting(c);
        write_rad(c);
        if (!c.fatal) log_progress(log, "Done RAD...");
    }
    // Nothing after the rad part reads the lighting, so with more than one thread it is freed on a
    // thread of its own while the last parts are written (a streamed rad part keeps its own hold).
    std::future<void> freeingLighting;
    if (c.threads > 1 && c.lighting) {
        try {
            freeingLighting =
                std::async(std::launch::async, [lighting = std::move(c.lighting)]() mutable { lighting.reset(); });
        } catch (const std::system_error&) {
            // No thread to spare: the lighting was freed here, with the task that could not start.
        }
    }
    if (!c.fatal) {
        write_materials(c);
        log_progress(log, "Done Materials...");
        write_level_data(c);
        log_progress(log, "Done Save Level Data...");
        write_entities(c);
    }
    if (c.fatal) log_error(log, "Derleme durduruldu: bellek yetmedi, LEV dosyasi yazilmadi: %s", levPath_.c_str());

    // With more than one thread the LEV is joined while the grids, the lighting and the compile
    // copy are freed, the copy on threads of its own: the join reads only the parts (a streamed rad
    // part keeps the lighting it is formatted from until the parts are cleared), and the frees read
    // nothing of the copy.
    auto joinLev = [&] { return c.parts.join(levPath_, parts, log); };
    std::future<bool> joining;
    std::future<void> freeing;
    if (c.threads > 1) {
        try {
            if (!c.fatal) joining = std::async(std::launch::async, joinLev);
            if (!keepCopy_) freeing = std::async(std::launch::async, [this] { freeCopy(); });
        } catch (const std::system_error&) {
            // No thread to spare: done below, after the frees.
        }
    }
    log_progress(log, "Free PRT");
    free_voxel_grid(c.voxelGrid);
    log_progress(log, "Free ART");
    free_ray_grid(c.rayGrid);
    log_progress(log, "Free RAD");
    free_lighting(c);
    if (freeingLighting.valid()) freeingLighting.get();
    log_progress(log, "Free MAT");
    free_materials(c);
    log_progress(log, "Done Free");
    if (freeing.valid())
        freeing.get();
    else if (!keepCopy_)
        freeCopy();

    const bool written = !c.fatal && (joining.valid() ? joining.get() : joinLev());
    c.parts.clear();
    log_progress(log, "Done LEV");
    return written;
}
