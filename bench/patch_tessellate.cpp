// Tessellating patches: a typical small one and a large curved grid at the highest density.
#include <benchmark/benchmark.h>

#include <cmath>

#include "patch/Patch.h"

namespace {

// A square grid of size x size control points, 16 units apart and lifted by up to 32 units: a sine
// over the rows times a cosine over the columns, so the surface bends both ways.
Patch curvedPatch(int size) {
    Patch p;
    p.rows = p.columns = size;
    p.points.resize(static_cast<size_t>(size * size));
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            p.at(r, c).setPosition({16.0f * c, 16.0f * r, 32.0f * std::sin(0.3f * r) * std::cos(0.2f * c)});
    return p;
}

void BM_Tessellate(benchmark::State& state) {
    Patch p = curvedPatch(static_cast<int>(state.range(0)));
    const int density = static_cast<int>(state.range(1));
    for (auto _ : state) {
        p.tessellate(density, density);
        benchmark::DoNotOptimize(p.mesh.vertices.data());
    }
    // Read after the loop, from the mesh the last pass left in the patch.
    state.counters["vertices"] = static_cast<double>(p.mesh.vertices.size());
}
BENCHMARK(BM_Tessellate)->Args({3, 6})->Args({9, 6})->Args({33, 16})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
