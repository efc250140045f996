// What an autosave holds the editor up for: writing a map of 10,000 world brushes as the next
// autosave of its name, with ten kept (the folder listing and the removal of the oldest included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_folder.h"
#include "app/AutosaveFiles.h"
#include "core/BrushGeometry.h"
#include "core/MapDocument.h"

namespace {

MapDocument worldOfBoxes(int count) {
    MapDocument document;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int i = 0; i < count; ++i) {
        const Vector3 min{static_cast<float>((i % 100) * 80), static_cast<float>((i / 100) * 80), 0.0f};
        const Vector3 max = min + Vector3{64.0f, 64.0f, 8.0f + static_cast<float>(i % 7) * 16.0f};
        Brush brush;
        TextureInfo texture;
        texture.textureName = texture.texturePath = "duvar/tas";
        buildBrush(brush, boxPlanes(min, max, texture));
        world.addBrush(brush);
    }
    document.appendEntity(world);
    return document;
}

void BM_Autosave10kBrushes(benchmark::State& state) {
    static const MapDocument document = worldOfBoxes(10000);
    const std::string folder =
        benchFolder("autosave").string();
    for (auto _ : state) {
        const std::optional<std::string> written = writeAutosave(folder, "harita", document.saveToText());
        if (!written) state.SkipWithError("autosave not written");
        benchmark::DoNotOptimize(written);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Autosave10kBrushes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
