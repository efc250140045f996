// Ray grid size and shadow-test speed. The grid holds 4 bytes per cell plus one pointer per face
// entry; a map 16,384 units wide in every direction stays far below 256 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench_folder.h"
#include "compiler/CompileJob.h"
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

// The grid of the real-sized lit map (3,500 world brushes after CSG) on {threads}: filling it is
// the ray grid stage of a compile.
void BM_BuildRayGrid(benchmark::State& state) {
    static const MapDocument doc = [] {
        MapDocument d = testmap::rooms(3500, 23, true);
        mark_world_brushes(d);
        run_csg(d, 8);
        number_faces(d);
        return d;
    }();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    size_t entries = 0;
    for (auto _ : state) {
        RayGrid grid;
        CompileLog log;
        build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log, threads);
        entries = grid.cells.entryCount();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildRayGrid)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// One brush whose sloped top spans 24,000 units, written as a map file of a few hundred bytes:
// filling the ray grid once cost a polygon-box test for every cell of that face's bounding box.
// Target: the whole compile under 0.3 s.
const char* const kSlopedSlab = R"({
"classname" "worldspawn"
{
( 0 0 2400 ) ( 0 64 2400 ) ( 64 0 2394 ) a [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 ""
( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) a [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 ""
( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) a [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 ""
( 0 24000 0 ) ( 64 24000 0 ) ( 0 24000 64 ) a [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 ""
( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) a [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 ""
( 24000 0 0 ) ( 24000 0 64 ) ( 24000 64 0 ) a [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 ""
}
}
)";

void BM_CompileSlopedSlab(benchmark::State& state) {
    MapDocument doc;
    if (!doc.loadFromText(kSlopedSlab) || doc.entities.empty() || doc.entities[0].brushes.empty()) {
        state.SkipWithError("the sloped slab map did not load");
        return;
    }
    const std::filesystem::path dir = benchFolder("slab");
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        CompileJobOptions options;
        options.levPath = (dir / "slab.lev").string();
        options.threads = static_cast<unsigned>(state.range(0));
        CompileJob job(doc, std::move(options));
        benchmark::DoNotOptimize(job.run());
    }
    state.counters["map_bytes"] = static_cast<double>(std::char_traits<char>::length(kSlopedSlab));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileSlopedSlab)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RayGridSlopedSlab(benchmark::State& state) {
    MapDocument doc;
    doc.loadFromText(kSlopedSlab);
    number_faces(doc);
    size_t tests = 0, entries = 0;
    for (auto _ : state) {
        RayGrid grid;
        CompileLog log;
        build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log);
        tests = grid.boxTests;
        entries = grid.cells.entryCount();
    }
    state.counters["box_tests"] = static_cast<double>(tests);
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_RayGridSlopedSlab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
