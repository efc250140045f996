// Formatting and writing the "rad" part of 20 full pages (about four million integers) and their
// page images. Target: well under 0.5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench_folder.h"
#include "compiler/RadWriter.h"

namespace {

constexpr int kPages = 20;

// Fills all 20 pages with random channels from 0 up to 255. The seed is fixed, so both benchmarks
// below get equal texels and their times can be compared between runs.
LightingWorkspace pagesOfNoise() {
    LightingWorkspace ws;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f);
    ws.pages.resize(kPages);
    for (LightmapPage& page : ws.pages)
        for (Vector3& t : page.texels) t = {channel(rng), channel(rng), channel(rng)};
    return ws;
}

void BM_FormatRad(benchmark::State& state) {
    const LightingWorkspace ws = pagesOfNoise();
    size_t bytes = 0;
    // The text is built and freed within the timed loop, so allocation counts too. Only the size
    // outlives an iteration, for the counter.
    for (auto _ : state) {
        std::string text = format_rad(ws);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatRad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRadWithImages(benchmark::State& state) {
    const LightingWorkspace ws = pagesOfNoise();
    const std::filesystem::path dir = benchFolder("rad");
    std::filesystem::create_directories(dir);
    // Each pass is given the same paths. The folder has to exist before the loop, and making and
    // removing it stays outside the time.
    for (auto _ : state) benchmark::DoNotOptimize(write_rad(ws, (dir / "level.rad").string(), dir.string()));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteRadWithImages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
