// Reading and writing a generated map of 10,000 six-sided world brushes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>

#include "core/MapDocument.h"

namespace {

// Both forms carry the same planes and a plain texture frame.
enum class Form { Bracketed, Standard };

std::string generatedMap(int brushes, Form form = Form::Bracketed) {
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    char line[512];
    for (int i = 0; i < brushes; ++i) {
        float x0 = static_cast<float>((i % 100) * 80), y0 = static_cast<float>((i / 100) * 80), z0 = 0;
        float x1 = x0 + 64, y1 = y0 + 64, z1 = 8.0f + static_cast<float>(i % 7) * 16;
        text += "{\n";
        const float p[6][9] = {
            {x0, y0, z1, x0, y1, z1, x1, y0, z1}, {x0, y0, z0, x1, y0, z0, x0, y1, z0},
            {x0, y0, z0, x0, y0, z1, x1, y0, z0}, {x0, y1, z0, x1, y1, z0, x0, y1, z1},
            {x0, y0, z0, x0, y1, z0, x0, y0, z1}, {x1, y0, z0, x1, y0, z1, x1, y1, z0},
        };
        for (const auto& q : p) {
            if (form == Form::Bracketed)
                std::snprintf(line, sizeof line,
                              "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) duvar/tas [ 1.000000 0.000000 0.000000 0.000000 ] "
                              "[ 0.000000 -1.000000 0.000000 0.000000 ] 0.000000 1.000000 1.000000 0 \"\"\n",
                              q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
            else
                std::snprintf(line, sizeof line,
                              "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) duvar/tas 0.000000 0.000000 0.000000 1.000000 "
                              "1.000000\n",
                              q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
            text += line;
        }
        text += "}\n";
    }
    text += "}\n";
    return text;
}

const std::string& mapText() {
    static const std::string text = generatedMap(10000);
    return text;
}

// Argument: the threads that build the brushes (0: one per core).
void BM_ReadAndBuild10kBrushes(benchmark::State& state) {
    const std::string& text = mapText();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        MapDocument doc;
        doc.loadFromText(text, nullptr, threads);
        benchmark::DoNotOptimize(doc.entities.data());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    // Heap held by the loaded document, against the bytes of its polygon points.
    size_t before = mallinfo2().uordblks;
    MapDocument doc;
    doc.loadFromText(text);
    size_t held = mallinfo2().uordblks - before;
    size_t pointBytes = 0;
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) pointBytes += f.points.size() * sizeof(Vector3);
    state.counters["heap_MB"] = static_cast<double>(held) / 1e6;
    state.counters["heap_per_point_byte"] = static_cast<double>(held) / static_cast<double>(pointBytes);
}
BENCHMARK(BM_ReadAndBuild10kBrushes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The standard face-line form of the same map: its texture frame is converted while reading.
void BM_ReadAndBuild10kBrushesStandardForm(benchmark::State& state) {
    static const std::string text = generatedMap(10000, Form::Standard);
    for (auto _ : state) {
        MapDocument doc;
        doc.loadFromText(text, nullptr, 1);
        benchmark::DoNotOptimize(doc.entities.data());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadAndBuild10kBrushesStandardForm)->Unit(benchmark::kMillisecond);

void BM_Write10kBrushes(benchmark::State& state) {
    MapDocument doc;
    doc.loadFromText(mapText());
    for (auto _ : state) {
        std::string out = doc.saveToText();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Write10kBrushes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
