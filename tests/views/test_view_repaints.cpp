// What a mouse move repaints: navigation repaints the moved view alone, a hover only rewrites the
// position text, a burst of moves gives one frame, and the frame shows the last position.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QWheelEvent>
#include <array>

#include "tests/views/ViewHarness.h"
#include "views/KeyCodes.h"

namespace {

constexpr int W = ViewHarness::kWidth;
constexpr int H = ViewHarness::kHeight;

// Keeps focus changes from the views. Other programs' windows on the same display take the focus
// at any time, and a view losing or gaining it lets go of the keys held.
class FocusBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    }
};

// The four views side by side in one window, as the editor lays them out.
class ViewRepaints : public ::testing::Test {
protected:
    ViewHarness h;
    QWidget window;
    FocusBlocker focusBlocker;
    std::vector<std::string> positions;

    void SetUp() override {
        window.setFixedSize(4 * W, H);
        const std::array<GlViewWidget*, 4> all = views();
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->setParent(&window);
            all[i]->setGeometry(static_cast<int>(i) * W, 0, W, H);
            all[i]->installEventFilter(&focusBlocker);
        }
        addBoxBrush(h.document.entities[0], {-32, -32, -32}, {32, 32, 32});
        h.shared.showPosition = [this](const std::string& text) { positions.push_back(text); };
        window.show();
        settle();
    }
    void TearDown() override {
        // The harness deletes the views; they must not go with the window first.
        for (GlViewWidget* v : views()) v->setParent(nullptr);
    }
    std::array<GlViewWidget*, 4> views() const { return {h.xy.get(), h.xz.get(), h.yz.get(), h.pers.get()}; }

    // Frames the views asked for themselves; windows of other programs on the same display may
    // uncover them and add frames of their own.
    std::array<int, 4> frames() const {
        std::array<int, 4> n{};
        for (size_t i = 0; i < n.size(); ++i) n[i] = views()[i]->framesRedrawn();
        return n;
    }
    // Runs the event loop until no view has painted for a while (a loaded machine is slow).
    void settle() const {
        QElapsedTimer timer, quiet;
        timer.start();
        quiet.start();
        std::array<int, 4> seen = frames();
        while (quiet.elapsed() < 200 && timer.elapsed() < 5000) {
            QCoreApplication::processEvents();
            if (frames() != seen) {
                seen = frames();
                quiet.restart();
            }
        }
    }
    static std::array<int, 4> framesSince(const std::array<int, 4>& before, const std::array<int, 4>& after) {
        std::array<int, 4> d{};
        for (size_t i = 0; i < d.size(); ++i) d[i] = after[i] - before[i];
        return d;
    }
    void move(GlViewWidget& view, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

TEST_F(ViewRepaints, NavigationRepaintsOnlyTheMovedView) {
    struct Case {
        const char* name;
        bool left, right;
        size_t view;  // index in views()
    };
    const Case cases[] = {
        {"pan XY", true, false, 0}, {"zoom XZ", false, true, 1}, {"pan YZ", true, true, 2}, {"turn Pers", true, false, 3},
    };
    for (const Case& c : cases) {
        GlViewWidget& view = *views()[c.view];
        h.keyDown[kVkSpace] = 1;
        h.shared.leftDown = c.left;
        h.shared.rightDown = c.right;
        const std::array<int, 4> before = frames();
        move(view, {W / 2 + 7, H / 2 + 5}, Qt::LeftButton);
        settle();
        std::array<int, 4> expected{};
        expected[c.view] = 1;
        EXPECT_EQ(framesSince(before, frames()), expected) << c.name;
        h.keyDown[kVkSpace] = 0;
        h.shared.leftDown = h.shared.rightDown = false;
    }
}

TEST_F(ViewRepaints, WheelZoomsTheViewUnderItOneStepANotch) {
    h.xy->camera.scale = 1.0f;
    const Vector3 under = h.xy->camera.screenToWorld(30, 40, W, H, 0.0f, 0.0f);
    const std::array<int, 4> before = frames();
    // One notch away from the user: the zoom of dragging up 5 pixels.
    QWheelEvent event(QPointF(30, 40), QPointF(h.xy->mapToGlobal(QPoint(30, 40))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(h.xy.get(), &event);
    settle();
    EXPECT_FLOAT_EQ(h.xy->camera.scale, 0.9f);
    const Vector3 now = h.xy->camera.screenToWorld(30, 40, W, H, 0.0f, 0.0f);
    EXPECT_NEAR(now.x, under.x, 1e-3f);
    EXPECT_NEAR(now.y, under.y, 1e-3f);
    EXPECT_EQ(framesSince(before, frames()), (std::array<int, 4>{1, 0, 0, 0}));
}

// Input arrives at a view's native window; the view handles it: F10 to F12 reach the key handler
// from every view (the perspective drawing modes), and moves write the position.
TEST_F(ViewRepaints, InputAtTheNativeWindowsReachesTheViews) {
    std::vector<int> keys;
    h.shared.handleKey = [&](int code) { keys.push_back(code); };
    for (GlViewWidget* view : views()) {
        QWindow* native = view->nativeWindow();
        ASSERT_NE(native, nullptr);
        keys.clear();
        for (Qt::Key key : {Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(native, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(native, &release);
        }
        EXPECT_EQ(keys, (std::vector<int>{kVkF1 + 9, kVkF1 + 10, kVkF1 + 11})) << view->objectName().toStdString();
    }
    positions.clear();
    QMouseEvent event(QEvent::MouseMove, QPointF(20, 30), QPointF(h.xz->mapToGlobal(QPoint(20, 30))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.xz->nativeWindow(), &event);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(h.xz->lastMouseX, 20);
    EXPECT_EQ(h.xz->lastMouseY, 30);
}

TEST_F(ViewRepaints, HoverWritesThePositionAndRepaintsNoView) {
    const std::array<int, 4> before = frames();
    positions.clear();
    for (int x : {20, 60, 100}) move(*h.xy, {x, H / 2}, Qt::NoButton);
    settle();
    EXPECT_EQ(framesSince(before, frames()), (std::array<int, 4>{}));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NE(positions[0], positions[2]);
}

TEST_F(ViewRepaints, ABurstOfMovesGivesOneFrameOfTheLastPosition) {
    h.keyDown[kVkSpace] = 1;
    h.shared.leftDown = true;
    const Vector3 start = h.xy->camera.centre;
    h.xy->lastMouseX = W / 2;
    h.xy->lastMouseY = H / 2;
    const std::array<int, 4> before = frames();
    // Ten moves of 3 pixels each before the loop runs again: one paint, the whole way panned.
    for (int i = 1; i <= 10; ++i) move(*h.xy, {W / 2 + 3 * i, H / 2}, Qt::LeftButton);
    settle();
    EXPECT_EQ(framesSince(before, frames())[0], 1);
    EXPECT_FLOAT_EQ(h.xy->camera.centre.x, start.x - 30.0f * h.xy->camera.scale);
    h.keyDown[kVkSpace] = 0;
    h.shared.leftDown = false;
}

}  // namespace
