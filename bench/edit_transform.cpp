// Moving a selection of 1,000 brushes with texture lock.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "edit_pick_map.h"
#include "edit/Transforms.h"

namespace {

MapDocument selectedBlocks(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0, 4096), size(16, 128);
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int i = 0; i < 1000; ++i) {
        Vector3 lo{pos(rng), pos(rng), pos(rng)};
        // addBrush returns the brush stored in the world, so the flag lands on that one and not on
        // the temporary. The flags are set before the callers construct their Selection.
        world.addBrush(bench_edit::cube(lo, lo + Vector3{size(rng), size(rng), size(rng)})).selected = 1;
    }
    doc.appendEntity(world);
    return doc;
}

void BM_MoveSelectionLocked(benchmark::State& state) {
    MapDocument doc = selectedBlocks(3);
    Selection sel(doc);
    sel.settings.lockTexture = state.range(0) != 0;
    float step = 8.0f;
    for (auto _ : state) {
        moveSelection(sel, {step, 0, 0});
        // Moves go +8, then -8, so the brushes stay within one step of their start and coordinates
        // do not grow with the iteration count.
        step = -step;
    }
}
BENCHMARK(BM_MoveSelectionLocked)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RotateSelectionLocked(benchmark::State& state) {
    MapDocument doc = selectedBlocks(4);
    Selection sel(doc);
    // Unlike the move, the turns add up: each iteration rotates the result of the previous one.
    for (auto _ : state) rotateSelection(sel, 'Z', 0.1f);
}
BENCHMARK(BM_RotateSelectionLocked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
