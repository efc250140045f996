// One paint of the perspective view (textured) and of the XY view (wireframe) over a generated map
// of 10,000 six-sided world brushes. Runs under a display (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QApplication>
#include <clocale>
#include <memory>
#include <string>

#include "bench/gui_bench_main.h"
#include "bench/views_brush_field.h"
#include "core/MapDocument.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"
#include "views/ViewShared.h"

namespace {

constexpr int kBrushes = 10000;
constexpr int kViewWidth = 640, kViewHeight = 512;  // a quarter of a 1280 x 1024 window
const char* const kTextures[] = {"textures/duvar/tas.tga",   "textures/duvar/tugla.jpg", "textures/metal/levha.jpg",
                                 "textures/tavan/beton.tga", "textures/zemin/cim.bmp",   "textures/zemin/karo.bmp",
                                 "textures/zemin/tahta.jpg", "textures/isik/lamba.tga"};

// 100 x 100 boxes of 64 units, 80 apart, of seven heights.
std::string generatedMap(int brushes) {
    return brushFieldMap(brushes, 100, 8.0f, 7, [](int) { return "x"; });
}

struct Scene {
    Options options;
    ImageCache cache{options};
    TexMgr textures{options, cache};
    MapDocument document;
    uint8_t keyDown[256] = {};
    ViewShared shared;
    std::unique_ptr<OrthoView> xy;
    std::unique_ptr<PerspectiveView> pers;

    Scene() {
        options.basepath = DIVUDIRE_SOURCE_DIR "/data";
        shared.document = &document;
        shared.options = &options;
        shared.texMgr = &textures;
        shared.keyDown = keyDown;
        pers = std::make_unique<PerspectiveView>(shared);
        xy = std::make_unique<OrthoView>(kViewXY, shared);
        shared.viewPers = pers.get();
        shared.viewXY = xy.get();
        for (QWidget* w : {static_cast<QWidget*>(pers.get()), static_cast<QWidget*>(xy.get())}) {
            w->setFixedSize(kViewWidth, kViewHeight);
            w->show();
        }
        QCoreApplication::processEvents();
        document.loadFromText(generatedMap(kBrushes));
        document.touch();
        for (size_t i = 0; i < std::size(kTextures); ++i) handles[i] = textures.load(kTextures[i]);
    }
    int handles[std::size(kTextures)] = {};

    // Consecutive brushes share a texture in runs of the given length; the next run takes the next one.
    void textureInRunsOf(int run) {
        size_t n = 0;
        for (Brush& b : document.entities[0].brushes) {
            for (Face& f : b.faces) f.textureSlot = handles[(n / run) % std::size(kTextures)];
            ++n;
        }
        document.touch();
    }
};

std::unique_ptr<Scene> theScene;

Scene& scene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

template <typename View>
void paintOnce(View& view) {
    view.makeCurrent();
    view.renderFrame();
    glFinish();
    view.doneCurrent();
}

// Argument: how many consecutive brushes share a texture (1: every brush changes it).
void BM_PerspectiveTextured(benchmark::State& state) {
    Scene& s = scene();
    s.shared.referenceDrawing = false;
    s.textureInRunsOf(static_cast<int>(state.range(0)));
    s.shared.perspectiveMode = kPerspectiveTextured;
    s.pers->camera = PerspectiveCamera();  // from a corner of the map, looking across it
    for (auto _ : state) paintOnce(*s.pers);
}
BENCHMARK(BM_PerspectiveTextured)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture drawn plainly, every primitive in order: what the shortcuts save.
void BM_PerspectiveTexturedPlain(benchmark::State& state) {
    Scene& s = scene();
    s.textureInRunsOf(1);
    s.shared.referenceDrawing = true;
    s.shared.perspectiveMode = kPerspectiveTextured;
    s.pers->camera = PerspectiveCamera();
    for (auto _ : state) paintOnce(*s.pers);
    s.shared.referenceDrawing = false;
}
BENCHMARK(BM_PerspectiveTexturedPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PerspectiveFlat(benchmark::State& state) {
    Scene& s = scene();
    s.shared.perspectiveMode = kPerspectiveFlat;
    s.pers->camera = PerspectiveCamera();
    for (auto _ : state) paintOnce(*s.pers);
}
BENCHMARK(BM_PerspectiveFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: scale in hundredths. 1300 shows the whole map, 100 a part of it.
void BM_OrthoWire(benchmark::State& state) {
    Scene& s = scene();
    s.xy->camera.centre = {4000, 4000, 2000};
    s.xy->camera.scale = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) paintOnce(*s.xy);
}
BENCHMARK(BM_OrthoWire)->Arg(1300)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every paint after an edit (as while dragging): the view's cache is built again each time.
void BM_OrthoWireAfterEdit(benchmark::State& state) {
    Scene& s = scene();
    s.xy->camera.centre = {4000, 4000, 2000};
    s.xy->camera.scale = 13.0f;
    for (auto _ : state) {
        s.document.touch();
        paintOnce(*s.xy);
    }
}
BENCHMARK(BM_OrthoWireAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PerspectiveTexturedAfterEdit(benchmark::State& state) {
    Scene& s = scene();
    s.textureInRunsOf(1);
    s.shared.perspectiveMode = kPerspectiveTextured;
    s.pers->camera = PerspectiveCamera();
    for (auto _ : state) {
        s.document.touch();
        paintOnce(*s.pers);
    }
}
BENCHMARK(BM_PerspectiveTexturedAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrthoWirePlain(benchmark::State& state) {
    Scene& s = scene();
    s.shared.referenceDrawing = true;
    s.xy->camera.centre = {4000, 4000, 2000};
    s.xy->camera.scale = 13.0f;
    for (auto _ : state) paintOnce(*s.xy);
    s.shared.referenceDrawing = false;
}
BENCHMARK(BM_OrthoWirePlain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv, [] { theScene.reset(); });  // the views go before the application
}
