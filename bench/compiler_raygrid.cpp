// Ray grid size and shadow-test speed. The grid holds 4 bytes per cell plus one pointer per face
// entry; a map 16,384 units wide in every direction stays far below 256 MB.
#include <benchmark/benchmark.h>

#include <random>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/RayGrid.h"
#include "tests/compiler/MapGenerator.h"

namespace {

// A hollow cube 16,384 units wide with a floor of rooms inside.
MapDocument wideMap() {
    MapDocument doc = testmap::rooms(2000, 21);
    const float w = 16384.0f, t = 64.0f;
    auto& b = doc.entities[0].brushes;
    b.push_back(testmap::box({0, 0, -t}, {w, w, 0}));
    b.push_back(testmap::box({0, 0, w}, {w, w, w + t}));
    b.push_back(testmap::box({-t, 0, 0}, {0, w, w}));
    b.push_back(testmap::box({w, 0, 0}, {w + t, w, w}));
    b.push_back(testmap::box({0, -t, 0}, {w, 0, w}));
    b.push_back(testmap::box({0, w, 0}, {w, w + t, w}));
    number_faces(doc);
    return doc;
}

void BM_BuildWideRayGrid(benchmark::State& state) {
    MapDocument doc = wideMap();
    size_t bytes = 0, cells = 0, entries = 0;
    for (auto _ : state) {
        RayGrid grid;
        CompileLog log;
        build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log);
        bytes = grid.cells.memoryBytes();
        cells = grid.shape.cellCount();
        entries = grid.cells.entryCount();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["grid_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildWideRayGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SegmentClear(benchmark::State& state) {
    MapDocument doc = testmap::rooms(4000, 22);
    mark_world_brushes(doc);
    run_csg(doc);
    number_faces(doc);
    RayGrid grid;
    CompileLog log;
    build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log);
    // Light-to-texel sized segments: up to 600 units.
    std::mt19937 rng(5);
    const GridShape& s = grid.shape;
    std::uniform_real_distribution<float> ux(s.origin.x, s.origin.x + s.nx * s.cellSize),
        uy(s.origin.y, s.origin.y + s.ny * s.cellSize), uz(0.0f, 256.0f), off(-300.0f, 300.0f);
    std::vector<std::pair<Vector3, Vector3>> segs;
    for (int i = 0; i < 4096; ++i) {
        Vector3 a{ux(rng), uy(rng), uz(rng)};
        segs.push_back({a, a + Vector3{off(rng), off(rng), off(rng) * 0.3f}});
    }
    size_t i = 0, clear = 0;
    for (auto _ : state) {
        const auto& seg = segs[i++ & 4095];
        clear += segment_clear(grid, seg.first, seg.second, kNoGroup);
    }
    benchmark::DoNotOptimize(clear);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SegmentClear);

}  // namespace

BENCHMARK_MAIN();
