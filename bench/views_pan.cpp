// Panning the XY view with Space and the left button, and hovering over it, in a window laid out
// as the editor's: four views and a status field in one top-level window. Each iteration sends one
// mouse move and runs the event loop until the window has shown its result. Argument: 0 the sample
// map, 1 a generated map of 10,000 brushes. Runs under a display
// (xvfb-run -a -s "-screen 0 1280x1024x24").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <array>
#include <memory>
#include <string>

#include "bench/gui_bench_main.h"
#include "bench/views_brush_field.h"
#include "core/MapDocument.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"
#include "views/ViewShared.h"

namespace {

// Two views across and two down plus the status line make 1280 x 1002, which fits the 1280 x 1024
// display.
constexpr int kViewWidth = 640, kViewHeight = 490, kStatusHeight = 22;

// The window and everything its views point to. Members are built in the order declared, so the
// options exist before the cache and the textures that take them, and the window before the views
// that are its children.
struct Scene {
    Options options;
    ImageCache cache{options};
    TexMgr textures{options, cache};
    MapDocument document;
    uint8_t keyDown[256] = {};
    ViewShared shared;
    QWidget window;
    QLabel* status = nullptr;
    std::unique_ptr<OrthoView> xy, xz, yz;
    std::unique_ptr<PerspectiveView> pers;

    Scene() {
        options.basepath = DIVUDIRE_SOURCE_DIR "/data";
        options.smallgrid = 8.0f;
        shared.document = &document;
        shared.options = &options;
        shared.texMgr = &textures;
        shared.keyDown = keyDown;
        window.setFixedSize(2 * kViewWidth, 2 * kViewHeight + kStatusHeight);
        status = new QLabel("X:\tY:\tZ:\t", &window);
        status->setGeometry(0, 2 * kViewHeight, 2 * kViewWidth, kStatusHeight);
        // Captures this, so the scene must stay at one address; it is held through a pointer and
        // not moved.
        shared.showPosition = [this](const std::string& text) { status->setText(QString::fromStdString(text)); };
        pers = std::make_unique<PerspectiveView>(shared, &window);
        xy = std::make_unique<OrthoView>(kViewXY, shared, &window);
        xz = std::make_unique<OrthoView>(kViewXZ, shared, &window);
        yz = std::make_unique<OrthoView>(kViewYZ, shared, &window);
        shared.viewPers = pers.get();
        shared.viewXY = xy.get();
        shared.viewXZ = xz.get();
        shared.viewYZ = yz.get();
        const std::array<GlViewWidget*, 4> all = views();
        for (size_t i = 0; i < all.size(); ++i) {
            // Fills the window row by row: i = 2 lands in column 0, row 1, so XZ sits below XY.
            all[i]->setGeometry(static_cast<int>(i % 2) * kViewWidth, static_cast<int>(i / 2) * kViewHeight,
                                kViewWidth, kViewHeight);
        }
        window.show();
        settle();
    }
    // The shared pointers are cleared first, so nothing can reach a view while the others are
    // being deleted. A child widget deleted before its parent leaves the parent's list, so the
    // window does not delete it a second time.
    ~Scene() {
        shared.viewPers = nullptr;
        shared.viewXY = shared.viewXZ = shared.viewYZ = nullptr;
        xy.reset();
        xz.reset();
        yz.reset();
        pers.reset();
    }
    // This order fixes both the place of each view in the window and its index in paintsOf(); the
    // counter names in countPaints() must follow it.
    std::array<GlViewWidget*, 4> views() const { return {xy.get(), pers.get(), xz.get(), yz.get()}; }

    void load(int which) {
        document.clear();
        if (which == 0) {
            document.load(DIVUDIRE_SOURCE_DIR "/data/maps/sample.map");
        } else {
            // A field of 100 x 100 boxes with tops at seven heights, from 8 to 8 + 6 * 16 = 104.
            document.loadFromText(brushFieldMap(10000, 100, 8.0f, 7, [](int) { return "x"; }));
        }
        document.touch();
        // The scene outlives each benchmark, so the camera is set afresh to give each run the same
        // starting view.
        xy->camera.centre = {0, 0, 2000};
        xy->camera.scale = 1.0f;
        shared.redrawAll();
        settle();
    }
    // Several passes, because handling one event can post others, such as a repaint after a show.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    int paintsOf(size_t view) const { return views()[view]->framesPainted(); }

    void move(const QPoint& at, Qt::MouseButtons buttons) {
        // A move names no button of its own; the buttons held down go in the next argument, as Qt
        // expects.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(xy->mapToGlobal(at)), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(xy.get(), &event);
    }
};

std::unique_ptr<Scene> theScene;

// Built on first use rather than at static initialization, since widgets need the application
// object to exist.
Scene& scene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

// Runs the event loop until the view has shown a new frame, or (frames < 0) once.
void drain(const GlViewWidget& view, int frames) {
    QCoreApplication::processEvents();
    // Waits for the count to pass the one taken before the move. The limit of 1000 rounds keeps a
    // view that paints nothing from hanging the benchmark.
    for (int i = 0; i < 1000 && frames >= 0 && view.framesPainted() <= frames; ++i) QCoreApplication::processEvents();
}

void countPaints(benchmark::State& state, Scene& s, const std::array<int, 4>& before) {
    const double n = static_cast<double>(state.iterations());
    const char* names[] = {"xy_paints", "pers_paints", "xz_paints", "yz_paints"};
    // Average paints per mouse move since the counts in before: 1 means one paint for each move.
    for (size_t i = 0; i < 4; ++i) state.counters[names[i]] = (s.paintsOf(i) - before[i]) / n;
}

void BM_Pan(benchmark::State& state) {
    Scene& s = scene();
    s.load(static_cast<int>(state.range(0)));
    // Space and the left button are set as state, with no press event sent.
    s.keyDown[kVkSpace] = 1;
    s.shared.leftDown = true;
    const QPoint middle(kViewWidth / 2, kViewHeight / 2);
    // The first move adds 0 pixels and lands on this same point, so the remembered position agrees
    // with it.
    s.xy->lastMouseX = middle.x();
    s.xy->lastMouseY = middle.y();
    const std::array<int, 4> before{s.paintsOf(0), s.paintsOf(1), s.paintsOf(2), s.paintsOf(3)};
    int step = 0;
    for (auto _ : state) {
        const int frames = s.xy->framesPainted();
        // Alternates between 0 and 6 pixels, so the map swings about one place however many
        // iterations run.
        s.move(middle + QPoint((step++ % 2) * 6, 0), Qt::LeftButton);
        drain(*s.xy, frames);
    }
    countPaints(state, s, before);
    // The next benchmark uses the same scene, and would otherwise start with Space and the button
    // held.
    s.keyDown[kVkSpace] = 0;
    s.shared.leftDown = false;
}
BENCHMARK(BM_Pan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Hover(benchmark::State& state) {
    Scene& s = scene();
    s.load(static_cast<int>(state.range(0)));
    const QPoint middle(kViewWidth / 2, kViewHeight / 2);
    const std::array<int, 4> before{s.paintsOf(0), s.paintsOf(1), s.paintsOf(2), s.paintsOf(3)};
    int step = 0;
    for (auto _ : state) {
        // Far enough apart that the position text changes.
        s.move(middle + QPoint((step++ % 2) * 24, 0), Qt::NoButton);
        // A hover need not repaint the view, so this runs the event loop once instead of waiting
        // for a frame.
        drain(*s.xy, -1);
    }
    countPaints(state, s, before);
}
BENCHMARK(BM_Hover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv, [] { theScene.reset(); });  // the views go before the application
}
