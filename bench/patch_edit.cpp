// Patch edits on a large selection: two rows added to 1,000 selected 3 x 3 patches and a cap on
// one edge of 1,000 selected cylinders, each patch tessellated again at density 6.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "core/Console.h"
#include "edit/PatchEdit.h"
#include "patch/PatchGridEdit.h"
#include "patch/PatchPrimitives.h"

namespace {

constexpr int kPatches = 1000;
constexpr int kDensity = 6;

// A world holding kPatches selected patches of the shape side by side.
MapDocument selectedPatches(PatchPrimitive shape) {
    MapDocument document;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int i = 0; i < kPatches; ++i) {
        const Vector3 at{80.0f * (i % 40), 80.0f * (i / 40), 0.0f};
        Patch p = buildPatchPrimitive(shape, at, at + Vector3{64, 64, 48});
        p.selected = 1;
        p.tessellate(kDensity, kDensity);
        world.addPatch(p);
    }
    document.entities.push_back(world);
    return document;
}

// A copy of the start document with its selection at the benchmark's densities.
std::pair<std::unique_ptr<MapDocument>, std::unique_ptr<Selection>> freshSelection(const MapDocument& start) {
    auto document = std::make_unique<MapDocument>(start);
    auto selection = std::make_unique<Selection>(*document);
    selection->settings.patchTessN = selection->settings.patchTessM = kDensity;
    return {std::move(document), std::move(selection)};
}

void BM_AddTwoRows(benchmark::State& state) {
    setConsoleSink([](const std::string&) {});  // the selection says goodbye on every copy
    const MapDocument start = selectedPatches(PatchPrimitive::Bevel);
    for (auto _ : state) {
        state.PauseTiming();
        auto [document, selection] = freshSelection(start);
        state.ResumeTiming();
        const int changed = editSelectedPatches(*selection, [](Patch& p) { return addPatchRows(p, false); });
        benchmark::DoNotOptimize(changed);
        state.PauseTiming();
        if (changed != kPatches) state.SkipWithError("not every patch grew");
        selection.reset();  // the copies go while the clock stands
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTwoRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CapCylinderEdges(benchmark::State& state) {
    setConsoleSink([](const std::string&) {});
    const MapDocument start = selectedPatches(PatchPrimitive::Cylinder);
    for (auto _ : state) {
        state.PauseTiming();
        auto [document, selection] = freshSelection(start);
        state.ResumeTiming();
        const PatchEditReport report = capSelectedPatches(*selection, 0);
        benchmark::DoNotOptimize(report.changed);
        state.PauseTiming();
        if (report.changed != kPatches) state.SkipWithError("not every edge was capped");
        selection.reset();  // the copies go while the clock stands
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CapCylinderEdges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
