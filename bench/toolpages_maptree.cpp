// The map tree over a map of 10,000 world brushes and 100 entities: the first fill, and bringing the
// tree up to date after an edit (what it costs every follow period while a drag goes on).
#include <benchmark/benchmark.h>

#include <clocale>

#include <QApplication>
#include <QTreeWidget>

#include "app/toolpages/MapTreePage.h"
#include "edit/Selection.h"
#include "tools/ToolContext.h"

namespace {

struct TreeMap {
    MapDocument document;
    Selection selection{document};
    ToolContext tools;
    ToolPageContext context;

    TreeMap() {
        Entity world;
        world.setKey("classname", "worldspawn");
        world.brushes.resize(10000);
        document.appendEntity(world);
        for (int i = 0; i < 100; ++i) {
            Entity light;
            light.setKey("classname", "isik_lamba");
            light.setKey("origin", "0 0 " + std::to_string(i));
            document.appendEntity(light);
        }
        tools.selection = &selection;
        context.tools = &tools;
    }
};

void BM_MapTreeFill(benchmark::State& state) {
    TreeMap map;
    MapTreePage page(map.context, nullptr);
    for (auto _ : state) page.rebuild();
}
BENCHMARK(BM_MapTreeFill)->Unit(benchmark::kMillisecond);

// A move changes no line: every line is compared, none is replaced.
void BM_MapTreeFollowAMove(benchmark::State& state) {
    TreeMap map;
    MapTreePage page(map.context, nullptr);
    for (auto _ : state) {
        map.document.touch();
        page.follow();
    }
}
BENCHMARK(BM_MapTreeFollowAMove)->Unit(benchmark::kMillisecond);

// A brush added and removed again: one line more, then one less.
void BM_MapTreeFollowAnAddition(benchmark::State& state) {
    TreeMap map;
    MapTreePage page(map.context, nullptr);
    for (auto _ : state) {
        map.document.world().brushes.emplace_back();
        map.document.touch();
        page.follow();
        map.document.world().brushes.pop_back();
        map.document.touch();
        page.follow();
    }
    benchmark::DoNotOptimize(page.tree()->topLevelItem(0)->childCount());
}
BENCHMARK(BM_MapTreeFollowAnAddition)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
