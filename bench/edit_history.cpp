// The undo history on a 10,000-brush map: memory of many small steps, undo and redo of a large
// move, and what recording adds to an edit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "edit_pick_map.h"
#include "edit/Editor.h"
#include "edit/Transforms.h"

namespace {

constexpr int kBrushes = 10000;

// kBrushes scattered boxes in the world, the first `selected` of them selected.
MapDocument scatteredMap(int selected) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-8192, 8192), size(16, 256);
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int i = 0; i < kBrushes; ++i) {
        const Vector3 lo{pos(rng), pos(rng), pos(rng) / 8};
        world.addBrush(bench_edit::cube(lo, lo + Vector3{size(rng), size(rng), size(rng)})).selected = i < selected;
    }
    doc.appendEntity(world);
    return doc;
}

// 200 edits of one brush each (a different brush every time): the history's bytes.
void BM_HistoryOfSingleBrushEdits(benchmark::State& state) {
    MapDocument doc = scatteredMap(0);
    Selection selection(doc);
    size_t bytes = 0, spare = 0;
    for (auto _ : state) {
        Editor editor(doc, selection);
        for (int i = 0; i < 200; ++i) {
            selection.clearAll();
            doc.world().brushes[static_cast<size_t>(i * 37 % kBrushes)].selected = 1;
            editor.move("Tasima", {8, 0, 0});
        }
        bytes = editor.history.bytes();
        spare = editor.history.spareBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["history_MB"] = static_cast<double>(bytes) / (1 << 20);
    // Objects kept for reuse beside the steps.
    state.counters["spare_MB"] = static_cast<double>(spare) / (1 << 20);
}
BENCHMARK(BM_HistoryOfSingleBrushEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undo, then redo, of a move of 1,000 selected brushes.
void BM_UndoRedoLargeMove(benchmark::State& state) {
    MapDocument doc = scatteredMap(1000);
    Selection selection(doc);
    Editor editor(doc, selection);
    // The editor knows the selection, as after any earlier edit, so the move is kept as one.
    editor.transaction("Bos", [] {});
    editor.move("Tasima", {8, 0, 0});
    const bool undo = state.range(0) == 0;
    for (auto _ : state) {
        if (undo) {
            editor.undo();
            state.PauseTiming();
            editor.redo();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            editor.undo();
            state.ResumeTiming();
            editor.redo();
        }
    }
    state.SetLabel(undo ? "undo" : "redo");
}
BENCHMARK(BM_UndoRedoLargeMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A move of `range(1)` selected brushes with texture lock, directly (range(0) 0) or as a
// recorded step (1); the history is kept small so memory stays flat.
void BM_MoveRecorded(benchmark::State& state) {
    MapDocument doc = scatteredMap(static_cast<int>(state.range(1)));
    Selection selection(doc);
    Editor editor(doc, selection);
    editor.history.setLimits(16, History::kMaxBytes);
    const bool recorded = state.range(0) != 0;
    float step = 8.0f;
    for (auto _ : state) {
        if (recorded) editor.move("Tasima", {step, 0, 0});
        else moveSelection(selection, {step, 0, 0});
        step = -step;
    }
    state.SetLabel(recorded ? "recorded" : "direct");
}
BENCHMARK(BM_MoveRecorded)->ArgsProduct({{0, 1}, {1000, 1}})->Unit(benchmark::kMicrosecond);

// What recording adds to a move of `range(0)` selected brushes, with batches of direct and of
// recorded moves taking turns in one loop: load on a shared machine then falls on both alike,
// while each batch still runs long enough to leave the caches as its own kind of move does.
void BM_MoveRecordingCost(benchmark::State& state) {
    MapDocument doc = scatteredMap(static_cast<int>(state.range(0)));
    Selection selection(doc);
    Editor editor(doc, selection);
    editor.history.setLimits(16, History::kMaxBytes);
    const int batch = state.range(0) > 1 ? 4 : 200;
    using Clock = std::chrono::steady_clock;
    Clock::duration direct{}, recorded{};
    float step = 8.0f;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i, step = -step) moveSelection(selection, {step, 0, 0});
        const auto middle = Clock::now();
        for (int i = 0; i < batch; ++i, step = -step) editor.move("Tasima", {step, 0, 0});
        const auto end = Clock::now();
        direct += middle - start;
        recorded += end - middle;
    }
    const double moves = static_cast<double>(state.iterations()) * batch;
    const double directUs = std::chrono::duration<double, std::micro>(direct).count() / moves;
    const double recordedUs = std::chrono::duration<double, std::micro>(recorded).count() / moves;
    state.counters["direct_us"] = directUs;
    state.counters["recorded_us"] = recordedUs;
    state.counters["added_pct"] = directUs > 0 ? (recordedUs / directUs - 1) * 100 : 0;
}
BENCHMARK(BM_MoveRecordingCost)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// One move of a drag of `range(0)` selected brushes: the press state put back, then the move
// applied to it, as on every mouse move between press and release.
void BM_DragMoveRecorded(benchmark::State& state) {
    MapDocument doc = scatteredMap(static_cast<int>(state.range(0)));
    Selection selection(doc);
    Editor editor(doc, selection);
    editor.transaction("Bos", [] {});
    editor.beginDrag("Tasima");
    float step = 8.0f;
    for (auto _ : state) {
        editor.dragTo([&] { moveSelection(selection, {step, 0, 0}); });
        step = step == 8.0f ? 16.0f : 8.0f;
    }
    editor.endDrag();
}
BENCHMARK(BM_DragMoveRecorded)->Arg(1000)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
