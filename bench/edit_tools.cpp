// Brush tools on larger maps: carving one cutter through a field of brushes, clipping and
// hollowing many selected brushes.
#include <benchmark/benchmark.h>

#include "core/BrushGeometry.h"
#include "edit/Carve.h"
#include "edit/Clip.h"
#include "edit/Prompt.h"
#include "edit/Selection.h"

namespace {

class SilentPrompt final : public Prompt {
public:
    void message(const std::string&, const std::string&, Icon) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> choose(const std::string&, const std::vector<std::string>&, size_t) override {
        return std::nullopt;
    }
    bool editNewBrushEntity(Entity&) override { return false; }
};

Brush box(const Vector3& min, const Vector3& max) {
    std::vector<PlaneDef> planes;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            PlaneDef p;
            p.normal[axis] = sign;
            const Vector3 corner = sign < 0 ? min : max;
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            p.p[0] = p.p[1] = p.p[2] = corner;
            p.p[1][a] += 16.0f;
            p.p[2][b] += 16.0f;
            p.texture.textureName = p.texture.texturePath = "bench/wall";
            planes.push_back(p);
        }
    Brush brush;
    buildBrush(brush, planes);
    return brush;
}

// A fresh copy of the map for one iteration, freed outside the timed part.
struct Run {
    MapDocument doc;
    Selection selection{doc};
    explicit Run(const MapDocument& base) : doc(base) {}
    void reset() { doc.clear(); }
};

// side x side columns of 32-unit boxes, 48 units apart, in the world entity.
MapDocument field(int side) {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const Vector3 min{48.0f * static_cast<float>(i), 48.0f * static_cast<float>(j), 0};
            world.addBrush(box(min, min + Vector3{32, 32, 32}));
        }
    doc.appendEntity(world);
    return doc;
}

// Times one run of the tool on a fresh copy of base per iteration; copying and freeing the map
// are not part of the tool.
template <typename Tool>
void timeTool(benchmark::State& state, const MapDocument& base, Tool tool) {
    for (auto _ : state) {
        state.PauseTiming();
        Run run(base);
        state.ResumeTiming();
        tool(run.selection);
        benchmark::DoNotOptimize(run.doc.world().brushes.size());
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}

MapDocument allSelected(MapDocument doc) {
    for (Brush& b : doc.world().brushes) b.selected = 1;
    return doc;
}

// One selected cutter over a 4 x 4 patch of a 10,000-brush field.
void BM_CarveOneCutterThroughTenThousandBrushes(benchmark::State& state) {
    MapDocument base = field(100);
    Brush cutter = box({16, 16, 8}, {176, 176, 24});
    cutter.selected = 1;
    base.world().addBrush(cutter);
    timeTool(state, base, [](Selection& selection) { carveSelection(selection); });
}
BENCHMARK(BM_CarveOneCutterThroughTenThousandBrushes)->Unit(benchmark::kMillisecond);

void BM_ClipThousandSelectedBrushes(benchmark::State& state) {
    SilentPrompt prompt;
    timeTool(state, allSelected(field(32)), [&](Selection& selection) {
        clipSelection(selection, {-100, -100, 16}, {2000, 1900, 16}, 2, CutSide::Both, prompt);
    });
}
BENCHMARK(BM_ClipThousandSelectedBrushes)->Unit(benchmark::kMillisecond);

void BM_HollowThousandSelectedBrushes(benchmark::State& state) {
    timeTool(state, allSelected(field(32)), [](Selection& selection) { hollowSelection(selection, 4.0f); });
}
BENCHMARK(BM_HollowThousandSelectedBrushes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
