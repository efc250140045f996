// Mesh editing speed on terrain-sized meshes: edges and normals of the painter's largest grid
// (256 x 256 points, 131,072 triangles) and splitting 10,000 selected edges.
#include <benchmark/benchmark.h>

#include "mesh/MeshEdit.h"
#include "mesh/Terrain.h"

namespace {

Mesh terrain() {
    HeightMap map = emptyHeightMap();
    FillFractalNoise(map, kHeightMapSide, kHeightMapSide, 7);
    Mesh m;
    BuildTerrainMesh(m, map, kHeightMapSide, 4.0f);
    return m;
}

void EdgesAndNormalsOfTerrain(benchmark::State& state) {
    Mesh m = terrain();
    for (auto _ : state) {
        m.rebuildEdges();
        m.computeNormals();
        benchmark::DoNotOptimize(m.edges.data());
    }
    state.counters["triangles"] = static_cast<double>(m.triangles.size());
}
BENCHMARK(EdgesAndNormalsOfTerrain)->Unit(benchmark::kMillisecond);

void SplitTenThousandEdges(benchmark::State& state) {
    Mesh base = terrain();
    base.rebuildEdges();
    // Every 19th edge: 10,000 spread over the whole grid.
    int selected = 0;
    for (size_t i = 0; i < base.edges.size() && selected < 10000; i += 19, ++selected) base.edges[i].selected = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh m = base;
        state.ResumeTiming();
        benchmark::DoNotOptimize(splitSelectedEdges(m));
    }
    state.counters["edges"] = selected;
}
BENCHMARK(SplitTenThousandEdges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
