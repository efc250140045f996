// Opening a map of 10,000 six-sided world brushes and 100 patches in the editor: read, resolve
// textures, tessellate patches and paint the four views once. Runs under a display
// (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/Shell.h"
#include "bench/gui_bench_main.h"
#include "bench/views_brush_field.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"
#include "views/ViewFormat.h"

namespace {

constexpr int kBrushes = 10000;
constexpr int kPatches = 100;
const char* const kShaders[] = {"duvar/tas", "duvar/tugla", "duvar/metal", "zemin/karo",
                                "zemin/tahta", "zemin/cim", "tavan/beton", "isik/lamba"};

// 100 x 100 boxes of 64 units, 80 apart, of seven heights, textured from the sample shaders, and a
// row of 3 x 3 patches above them, all in the world entity.
std::string generatedMap() {
    std::string text = brushFieldMap(kBrushes, 100, 8.0f, 7, [](int i) { return kShaders[i % std::size(kShaders)]; });
    text.resize(text.size() - 2);  // reopen the world entity for the patches
    char line[512];
    for (int i = 0; i < kPatches; ++i) {
        const float x = static_cast<float>(i * 80), y = 0, z = 200;
        std::snprintf(line, sizeof line,
                      "{\npatchDef2\n{\nzemin/tahta\n( 3 3 0 0 0 )\n(\n"
                      "( ( %g %g %g 0 0 ) ( %g %g %g 0.5 0 ) ( %g %g %g 1 0 ) )\n"
                      "( ( %g %g %g 0 0.5 ) ( %g %g %g 0.5 0.5 ) ( %g %g %g 1 0.5 ) )\n"
                      "( ( %g %g %g 0 1 ) ( %g %g %g 0.5 1 ) ( %g %g %g 1 1 ) )\n)\n}\n}\n",
                      x, y, z, x + 32, y, z + 48, x + 64, y, z, x, y + 32, z, x + 32, y + 32, z + 48, x + 64, y + 32,
                      z, x, y + 64, z, x + 32, y + 64, z + 48, x + 64, y + 64, z);
        text += line;
    }
    return text + "}\n";
}

struct Editor {
    std::filesystem::path dir;
    std::string mapPath;
    std::unique_ptr<EditorGlobals> globals;
    HeadlessPlatform platform;
    std::unique_ptr<Shell> shell;

    Editor() {
        dir = benchFolder("open");
        std::filesystem::create_directories(dir);
        const std::string data = DIVUDIRE_SOURCE_DIR "/data";
        std::ofstream(dir / "divudire.ini") << "basepath " << data << "\notdfile " << data
                                            << "/divudire.otd\ntoolbaron 0\ndlgbaron 0\n";
        mapPath = (dir / "large.map").string();
        std::ofstream(mapPath, std::ios::binary) << generatedMap();
        globals = std::make_unique<EditorGlobals>();
        shell = std::make_unique<Shell>(*globals, platform);
        shell->startUp(dir.string());
        QCoreApplication::processEvents();
    }
    ~Editor() {
        shell.reset();
        globals.reset();
        std::filesystem::remove_all(dir);
    }
};

template <typename View>
void paintOnce(View& view) {
    view.makeCurrent();
    view.renderFrame();
    glFinish();
    view.doneCurrent();
}

void BM_OpenLargeMap(benchmark::State& state) {
    Editor editor;
    Shell& shell = *editor.shell;
    for (auto _ : state) {
        if (!shell.OpenMap(editor.mapPath)) state.SkipWithError("map did not open");
        paintOnce(*shell.viewPers());
        paintOnce(*shell.viewXY());
        paintOnce(*shell.viewXZ());
        paintOnce(*shell.viewYZ());
    }
    state.counters["brushes"] = static_cast<double>(editor.globals->document.statistics().brushes);
    state.counters["patches"] = static_cast<double>(editor.globals->document.statistics().patches);
}
BENCHMARK(BM_OpenLargeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

// The same open without the paint, to show how the time divides.
void BM_OpenLargeMapNoPaint(benchmark::State& state) {
    Editor editor;
    for (auto _ : state)
        if (!editor.shell->OpenMap(editor.mapPath)) state.SkipWithError("map did not open");
}
BENCHMARK(BM_OpenLargeMapNoPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) { return runGuiBenchmarks(argc, argv); }
