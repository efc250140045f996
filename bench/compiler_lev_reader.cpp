// Reading a LEV of 20 patches of 65 x 65 control points (about 8 MB): at the preview's tessellation
// they would make 2.6 million triangles; the budget keeps the preview at most 2 million.
#include <benchmark/benchmark.h>

#include <string>

#include "compiler/LevReader.h"

namespace {

std::string levOfLargePatches(int patches) {
    std::string text = "TOTPolys: 0\nTOTPatches: " + std::to_string(patches) + "\nTOTEntities: 1\n";
    for (int p = 0; p < patches; ++p) {
        text += "patch: " + std::to_string(p) + "\ncols: 65\nrows: 65\ntexno: 0\nlmno: 0\n";
        for (int r = 0; r < 65; ++r)
            for (int c = 0; c < 65; ++c)
                text += "loc: " + std::to_string(c * 8) + " " + std::to_string(r * 8) + " " + std::to_string(p * 4) +
                        "\ntex: 0 0\nlmap: 0 0\n";
    }
    return text;
}

void BM_ReadLevOfLargePatches(benchmark::State& state) {
    const std::string text = levOfLargePatches(20);
    size_t triangles = 0, shown = 0;
    for (auto _ : state) {
        LevelContents level;
        read_lev_text(text, level);
        triangles = level.previewTriangles;
        shown = 0;
        for (const LevelPatch& p : level.patches) shown += !p.patch.mesh.triangles.empty();
    }
    state.counters["lev_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["patches_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ReadLevOfLargePatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
