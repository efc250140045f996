// Dragging a selection of 1,000 textured brushes with the centre handle of the XY view: every
// mouse move updates the region, fits the selection into it (a move with texture lock) and
// redraws the four views. Runs under a display (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QApplication>
#include <QMouseEvent>
#include <array>
#include <clocale>
#include <memory>
#include <string>

#include "bench/gui_bench_main.h"
#include "bench/views_brush_field.h"
#include "core/MapDocument.h"
#include "edit/Editor.h"
#include "edit/Selection.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "tools/Region.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"
#include "views/ViewShared.h"

namespace {

constexpr int kSide = 32;  // 32 x 32 = 1,024 brushes, all selected
constexpr int kViewWidth = 640, kViewHeight = 512;
const char* const kTextures[] = {"textures/duvar/tas.tga", "textures/duvar/tugla.jpg", "textures/zemin/tahta.jpg",
                                 "textures/zemin/karo.bmp"};

// Boxes of 64 units, 80 apart, of four heights, each face with one of the sample textures.
std::string generatedMap() {
    return brushFieldMap(kSide * kSide, kSide, 16.0f, 4, [](int i) { return kTextures[i % std::size(kTextures)]; });
}

struct Scene {
    Options options;
    ImageCache cache{options};
    TexMgr textures{options, cache};
    MapDocument document;
    Selection selection{document};
    Editor editor{document, selection};  // each move re-applied to the press state, as in the editor
    uint8_t keyDown[256] = {};
    ViewShared shared;
    std::unique_ptr<OrthoView> xy, xz, yz;
    std::unique_ptr<PerspectiveView> pers;

    Scene() {
        options.basepath = DIVUDIRE_SOURCE_DIR "/data";
        options.smallgrid = selection.settings.gridSpacing = 8.0f;
        selection.settings.lockTexture = true;
        shared.document = &document;
        shared.options = &options;
        shared.texMgr = &textures;
        shared.keyDown = keyDown;
        shared.tools.selection = &selection;
        shared.tools.editor = &editor;
        pers = std::make_unique<PerspectiveView>(shared);
        xy = std::make_unique<OrthoView>(kViewXY, shared);
        xz = std::make_unique<OrthoView>(kViewXZ, shared);
        yz = std::make_unique<OrthoView>(kViewYZ, shared);
        shared.viewPers = pers.get();
        shared.viewXY = xy.get();
        shared.viewXZ = xz.get();
        shared.viewYZ = yz.get();
        for (QWidget* w : views()) {
            w->setFixedSize(kViewWidth, kViewHeight);
            w->show();
        }
        QCoreApplication::processEvents();
        document.loadFromText(generatedMap());
        pers->makeContextCurrent();
        for (Entity& e : document.entities)
            for (Brush& b : e.brushes) {
                b.selected = 1;
                for (Face& f : b.faces) f.textureSlot = textures.load(options.texturePath(f.texture.textureName));
            }
        pers->doneCurrent();
        selection.recount();
        document.touch();
        // The whole map in each orthographic view.
        const Vector3 middle{kSide * 40.0f, kSide * 40.0f, 32.0f};
        for (OrthoView* v : {xy.get(), xz.get(), yz.get()}) {
            v->camera.scale = 4.5f;
            for (int a : {v->camera.rightAxis(), v->camera.upAxis()}) v->camera.centre[a] = middle[a];
        }
    }
    std::array<QWidget*, 4> views() const { return {pers.get(), xy.get(), xz.get(), yz.get()}; }

    void mouse(QEvent::Type type, const QPoint& at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(xy->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(xy.get(), &event);
    }
    template <typename View>
    static void paint(View& view) {
        view.makeCurrent();
        view.renderFrame();
        glFinish();
        view.doneCurrent();
    }
    void paintAll() {
        paint(*pers);
        paint(*xy);
        paint(*xz);
        paint(*yz);
    }
};

std::unique_ptr<Scene> theScene;

void BM_DragSelectionWithCentreHandle(benchmark::State& state) {
    if (!theScene) theScene = std::make_unique<Scene>();
    Scene& s = *theScene;
    ShowSelectionBounds(s.shared.tools, kViewXY);
    const ToolState& tools = s.shared.tools.state;
    int cx, cy;
    s.xy->worldToScreen((tools.regionAnchor + tools.regionCorner) * 0.5f, cx, cy);
    const QPoint centre(cx, cy);
    s.mouse(QEvent::MouseMove, centre);
    s.mouse(QEvent::MouseButtonPress, centre);
    const float before = tools.regionAnchor.x;
    s.mouse(QEvent::MouseMove, centre + QPoint(4, 0));
    if (tools.regionAnchor.x == before) state.SkipWithError("the centre handle did not move the region");
    int step = 0;
    for (auto _ : state) {
        // Back and forth by four pixels: 18 units, two grid steps, every move.
        s.mouse(QEvent::MouseMove, centre + QPoint((step++ % 2) * 4, 0));
        if (state.range(0) != 0) s.paintAll();
    }
    s.mouse(QEvent::MouseButtonRelease, centre);
    state.counters["brushes"] = static_cast<double>(s.selection.brushCount);
}
// Argument 1: with the four views redrawn, as the editor does; 0: the region and the selection only.
BENCHMARK(BM_DragSelectionWithCentreHandle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv, [] { theScene.reset(); });  // the views go before the application
}
