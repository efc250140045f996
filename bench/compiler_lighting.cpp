// The lighting stage (lights, groups, texels, detail vertices, patches, light grid, packing) on a
// generated map of 2,000 brushes and 100 lights, on 1 to N threads. The output is the same for
// every thread count (tests check the bytes); this shows the speed-up and the shadow-test rate, and
// the face groups' share on their own.
#include <benchmark/benchmark.h>

#include <thread>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/Lighting.h"
#include "compiler/RayGrid.h"
#include "compiler/VoxelGrid.h"
#include "tests/compiler/MapGenerator.h"

namespace {

constexpr int kBrushes = 2000;
constexpr int kLights = 100;

// The compile copy as the driver hands it to the lighting stage.
struct PreparedMap {
    MapDocument doc;
    CompileLog log;
    RayGrid rays;
    VoxelGrid voxels;

    PreparedMap() : doc(testmap::rooms(kBrushes, 17)) {
        // One lamp in each of the first rooms, below the ceiling; rooms are 512 units square.
        int side = 1;
        while (side * side * 10 < kBrushes) ++side;
        for (int i = 0; i < kLights; ++i) {
            Entity lamp = testmap::entityOf("isik_lamba");
            lamp.setKey("origin", std::to_string((i % side) * 512 + 200) + " " + std::to_string((i / side) * 512 + 300) +
                                      " 180");
            lamp.setKey("_light", "255 230 200 300");
            doc.entities.push_back(lamp);
        }
        mark_world_brushes(doc);
        run_csg(doc);
        number_faces(doc);
        build_ray_grid(rays, kRayGridMargin, kRayGridCellSize, doc, log);
        build_voxel_grid(voxels, doc, kVoxelCellSize, kVoxelMargin, log);
        fill_voxel_grid(voxels, doc, log);
    }
};

PreparedMap& preparedMap() {
    static PreparedMap map;
    return map;
}

void BM_Lighting(benchmark::State& state) {
    PreparedMap& map = preparedMap();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    unsigned long long tests = 0;
    size_t groups = 0;
    for (auto _ : state) {
        LightingWorkspace ws;
        run_lighting(ws, map.voxels, map.rays, map.doc, map.log, threads);
        tests = ws.shadowTests;
        groups = ws.groups.size();
        benchmark::DoNotOptimize(ws.pages.data());
    }
    state.counters["threads"] = threads;
    state.counters["lightmaps"] = static_cast<double>(groups);
    state.counters["shadow_tests"] = static_cast<double>(tests);
    // Shadow tests per second of wall time and per thread working.
    state.counters["tests_per_s_per_core"] =
        benchmark::Counter(static_cast<double>(tests) / threads, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Lighting)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The face groups alone (the flood, sizes, coordinates and masks) on 1 to N threads.
void BM_FaceGroups(benchmark::State& state) {
    PreparedMap& map = preparedMap();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    size_t groups = 0;
    for (auto _ : state) {
        LightingWorkspace ws;
        prepare_face_groups(ws, map.voxels, map.doc, threads);
        groups = ws.groups.size();
        benchmark::DoNotOptimize(ws.groups.data());
    }
    state.counters["threads"] = threads;
    state.counters["lightmaps"] = static_cast<double>(groups);
}
BENCHMARK(BM_FaceGroups)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
