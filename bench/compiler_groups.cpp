// The face groups (flood, sizes, coordinates, masks) of the real-sized map of the compile benchmark
// (3,500 world brushes with detail brushes and doors, after the CSG stage) on one thread and on
// all of them: the step's own time, without the rest of the compile's noise around it.
#include <benchmark/benchmark.h>

#include <thread>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/Lighting.h"
#include "compiler/VoxelGrid.h"
#include "tests/compiler/MapGenerator.h"

namespace {

struct PreparedMap {
    MapDocument doc = testmap::rooms(3500, 23, true);
    CompileLog log;
    VoxelGrid voxels;

    PreparedMap() {
        mark_world_brushes(doc);
        run_csg(doc);
        number_faces(doc);
        build_voxel_grid(voxels, doc, kVoxelCellSize, kVoxelMargin, log);
        fill_voxel_grid(voxels, doc, log);
    }
};

PreparedMap& preparedMap() {
    static PreparedMap map;
    return map;
}

void BM_Groups(benchmark::State& state) {
    PreparedMap& map = preparedMap();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    size_t groups = 0;
    for (auto _ : state) {
        LightingWorkspace ws;
        prepare_face_groups(ws, map.voxels, map.doc, threads);
        groups = ws.groups.size();
        benchmark::DoNotOptimize(ws.groups.data());
        state.PauseTiming();
        ws = LightingWorkspace();  // freeing the buffers belongs to another step
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["lightmaps"] = static_cast<double>(groups);
}
BENCHMARK(BM_Groups)
    ->Arg(1)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
