// The lighting stage (lights, groups, texels, detail vertices, patches, light grid, packing) on a
// generated map of 2,000 brushes and 100 lights, on 1 to N threads. The output is the same for
// every thread count (tests check the bytes); this shows the speed-up and the shadow-test rate, and
// the face groups' share on their own.
#include <benchmark/benchmark.h>

#include <thread>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/LightGather.h"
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

    PreparedMap() : PreparedMap(testmap::rooms(kBrushes, 17)) {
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
        prepare();
    }
    explicit PreparedMap(MapDocument d) : doc(std::move(d)) {}

    void prepare() {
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
    unsigned long long tests = 0, remembered = 0;
    size_t groups = 0;
    for (auto _ : state) {
        LightingWorkspace ws;
        run_lighting(ws, map.voxels, map.rays, map.doc, map.log, threads);
        tests = ws.shadowTests;
        remembered = ws.rememberedAnswers;
        groups = ws.groups.size();
        benchmark::DoNotOptimize(ws.pages.data());
    }
    state.counters["threads"] = threads;
    state.counters["lightmaps"] = static_cast<double>(groups);
    state.counters["shadow_tests"] = static_cast<double>(tests);
    state.counters["from_memory"] = tests == 0 ? 0.0 : static_cast<double>(remembered) / static_cast<double>(tests);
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

// The real-sized map of the compile benchmark (3,500 world brushes, 300 lamps of a reach of about
// 500 units) with its groups numbered and the shadow grid packed, for the two steps that are mostly
// shadow tests: the light grid and the lightmap texels, on one thread. Shadow tests that a
// remembered blocker answered are counted as from_memory (a share).
struct PreparedSteps {
    PreparedMap map;
    LightingWorkspace ws;
    ShadowGrid shadows;

    PreparedSteps() : map(testmap::rooms(3500, 23, true)), shadows(map.rays) {
        int seen = 0;
        std::vector<Entity> kept;
        for (Entity& e : map.doc.entities) {
            const std::string* cls = e.findKey("classname");
            if (cls && *cls == "isik_lamba") {
                if (seen++ >= 300) continue;
                e.setKey("_light", "255 230 200 50");
            }
            kept.push_back(e);
        }
        map.doc.entities = std::move(kept);
        map.prepare();  // the shadow grid reads the rebuilt ray grid
        ws.lights = gather_lights(map.doc, map.log);
        prepare_face_groups(ws, map.voxels, map.doc, 1);
        shadows.pack();
    }
};

PreparedSteps& preparedSteps() {
    static PreparedSteps steps;
    return steps;
}

// The face groups alone (the flood, sizes, coordinates and masks) of the 2,000-brush map (0) and of
// the real-sized map (1), on 1 to N threads; freeing them is left out of the time.
void BM_FaceGroups(benchmark::State& state) {
    PreparedMap& map = state.range(0) == 0 ? preparedMap() : preparedSteps().map;
    const unsigned threads = static_cast<unsigned>(state.range(1));
    size_t groups = 0;
    for (auto _ : state) {
        LightingWorkspace ws;
        prepare_face_groups(ws, map.voxels, map.doc, threads);
        groups = ws.groups.size();
        benchmark::DoNotOptimize(ws.groups.data());
        state.PauseTiming();
        ws = LightingWorkspace();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["lightmaps"] = static_cast<double>(groups);
}
BENCHMARK(BM_FaceGroups)
    ->ArgsProduct({{0, 1}, {1, 8, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void reportShadowTests(benchmark::State& state, const LightingWorkspace& ws) {
    state.counters["shadow_tests"] = static_cast<double>(ws.shadowTests);
    state.counters["from_memory"] =
        ws.shadowTests == 0 ? 0.0 : static_cast<double>(ws.rememberedAnswers) / static_cast<double>(ws.shadowTests);
}

void BM_LightGridStep(benchmark::State& state) {
    PreparedSteps& steps = preparedSteps();
    for (auto _ : state) {
        steps.ws.shadowTests = steps.ws.rememberedAnswers = 0;
        light_grid(steps.ws, steps.shadows, steps.map.doc, steps.map.log, 1);
        benchmark::DoNotOptimize(steps.ws.grid.rgb.data());
    }
    reportShadowTests(state, steps.ws);
}
BENCHMARK(BM_LightGridStep)->Unit(benchmark::kMillisecond);

void BM_TexelStep(benchmark::State& state) {
    PreparedSteps& steps = preparedSteps();
    for (auto _ : state) {
        steps.ws.shadowTests = steps.ws.rememberedAnswers = 0;
        light_face_groups(steps.ws, steps.shadows, 1);
        benchmark::DoNotOptimize(steps.ws.groups.data());
    }
    reportShadowTests(state, steps.ws);
}
BENCHMARK(BM_TexelStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
