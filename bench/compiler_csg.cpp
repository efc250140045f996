// Stages from the brush dump to the voxel grid on generated maps of rooms, on one core. The
// per-brush time should stay nearly flat as the map grows four-fold.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_folder.h"
#include "compiler/BspStage.h"
#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/RayGrid.h"
#include "compiler/VoxelGrid.h"
#include "tests/compiler/MapGenerator.h"

namespace {

std::string outPath(const char* ext) {
    return (benchFolder("csg").string() + ".") + ext;
}

void runStages(MapDocument& doc, CompileLog& log, RayGrid& rays, VoxelGrid& voxels) {
    mark_world_brushes(doc);
    dump_brushes(doc, outPath("brs"), log);
    run_csg(doc);
    write_bsp_placeholder(outPath("bsp"), log);
    number_faces(doc);
    build_ray_grid(rays, kRayGridMargin, kRayGridCellSize, doc, log);
    build_voxel_grid(voxels, doc, kVoxelCellSize, kVoxelMargin, log);
    fill_voxel_grid(voxels, doc, log);
    write_voxel_grid(voxels, outPath("prt"), log);
}

void BM_DumpToVoxelGrid(benchmark::State& state) {
    const MapDocument source = testmap::rooms(static_cast<int>(state.range(0)), 17);
    size_t brushesAfter = 0, rayEntries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MapDocument doc = source;
        CompileLog log;
        RayGrid rays;
        VoxelGrid voxels;
        state.ResumeTiming();
        runStages(doc, log, rays, voxels);
        benchmark::DoNotOptimize(rays.cells.entryCount());
        state.PauseTiming();
        brushesAfter = doc.entities[0].brushes.size();
        rayEntries = rays.cells.entryCount();
        free_ray_grid(rays);
        free_voxel_grid(voxels);
        state.ResumeTiming();
    }
    state.counters["brushes_after_csg"] = static_cast<double>(brushesAfter);
    state.counters["ray_entries"] = static_cast<double>(rayEntries);
    state.counters["world_brushes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DumpToVoxelGrid)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stage on a fresh copy of the map in each run; the copy and its freeing are not timed.
void timeCsg(benchmark::State& state, MapDocument source, unsigned threads) {
    mark_world_brushes(source);
    MapDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc = source;
        state.ResumeTiming();
        run_csg(doc, threads);
        benchmark::DoNotOptimize(doc.entities[0].brushes.size());
        state.PauseTiming();
        doc = MapDocument();
        state.ResumeTiming();
    }
}

// {world brushes, threads}
void BM_CsgOnly(benchmark::State& state) {
    timeCsg(state, testmap::rooms(static_cast<int>(state.range(0)), 17), static_cast<unsigned>(state.range(1)));
}
BENCHMARK(BM_CsgOnly)
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Args({16000, 1})
    ->Args({3500, 1})
    ->Args({3500, 4})
    ->Args({3500, 8})
    ->Args({3500, 15})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole stage on the compile benchmark's 3,500-brush map, {threads}: a fixed number of runs, so
// that profiles of one and of many threads add up the same work.
void BM_CsgLitMap(benchmark::State& state) {
    timeCsg(state, testmap::rooms(3500, 23, true), static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_CsgLitMap)->Arg(1)->Arg(15)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three steps one by one on the 3,500-brush map, on 1 and 8 threads, so the slowest shows.
template <void (*Step)(std::vector<Brush>&, unsigned)>
void BM_CsgStep(benchmark::State& state) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    MapDocument source = testmap::rooms(3500, 23, true);
    mark_world_brushes(source);
    std::vector<Brush>& world = source.entities[0].brushes;
    // Each step starts from the brushes the steps before it leave.
    if (Step != csg_subtract_brushes) csg_subtract_brushes(world);
    if (Step == csg_fix_t_junctions) csg_remove_back_to_back(world);
    std::vector<Brush> brushes;
    for (auto _ : state) {
        state.PauseTiming();
        brushes = world;
        state.ResumeTiming();
        Step(brushes, threads);
        benchmark::DoNotOptimize(brushes.size());
        state.PauseTiming();
        brushes.clear();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_CsgStep, csg_subtract_brushes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_CsgStep, csg_remove_back_to_back)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_CsgStep, csg_fix_t_junctions)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
