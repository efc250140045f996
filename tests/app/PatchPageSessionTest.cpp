// The patch page in the running editor: a region dragged out in the XY view, a cylinder placed
// into it with "Koy", the patch selected with a rectangle, rows added and a cap built from the
// page's menus (the cap undone and redone), natural texturing, then the map saved and read back. Needs a display with OpenGL
// (the test command runs it under Xvfb).
#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/toolpages/PatchPage.h"
#include "app/toolpages/ToolPages.h"
#include "patch/PatchPrimitives.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

void mouse(QWidget& view, QEvent::Type type, Qt::MouseButtons held, Qt::MouseButton button, QPoint at) {
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

// A left-button drag in a few steps, as a hand makes it.
void drag(QWidget& view, QPoint from, QPoint to) {
    mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, from);
    mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    for (int step = 1; step <= 4; ++step)
        mouse(view, QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, from + (to - from) * step / 4);
    mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, to);
}

QPoint pixelOf(const OrthoView& view, const Vector3& p) {
    int x = 0, y = 0;
    view.worldToScreen(p, x, y);
    return {x, y};
}

void choose(QMenu* menu, const char* item) {
    for (QAction* action : menu->actions())
        if (action->text() == item) return action->trigger();
    ADD_FAILURE() << "no item " << item;
}

class PatchPageSessionTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display";
        writeSampleOptions("toolbaron 1\ndlgbaron 1\ntoolsdock 1\nautoselect 1\nsmallgrid 8\npatchtess_n 5\npatchtess_m 4\n");
        start();
        QCoreApplication::processEvents();
    }
    OrthoView& xy() { return *shell->viewXY(); }
    // The tool bar's patch tab, opened as a user clicks it.
    PatchPage* openPatchPage() {
        auto* tabs = shell->state.toolBar->findChild<QTabBar*>("toolTabs");
        if (!tabs) return nullptr;
        tabs->setCurrentIndex(kTabPatch);
        QCoreApplication::processEvents();
        return shell->state.toolBar->findChild<PatchPage*>("dlg221");
    }
};

TEST_F(PatchPageSessionTest, PlaceEditCapSaveAndReadBack) {
    if (shell->viewPers()->contextFailed()) GTEST_SKIP() << "no OpenGL context";
    const std::string saved = (dir / "kemer.map").string();
    PatchPage* page = openPatchPage();
    ASSERT_NE(page, nullptr);

    // Work away from anything: new objects reach down from z 64 by two grid steps.
    workBesideTheRoom();

    // "Koy" without a region only says so, with the exclamation sound, for five seconds.
    takeEvents();
    page->findChild<QPushButton*>("ctl1200")->click();
    EXPECT_EQ(globals->document.world().patches.size(), 0u);
    QLineEdit* message = importantMessageField(shell->state.buttonBar);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Once bir alan seciniz");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"sound:SystemExclamation", "timer:5000"}));
    platform.expireTimers();
    EXPECT_EQ(message->text(), "");

    // F3 and a drag from (960, 960) to (1024, 992) hold a region; "Cylinder" and "Koy" fill it.
    press({kVkF1 + 2});
    drag(xy(), pixelOf(xy(), {960, 960, 0}), pixelOf(xy(), {1024, 992, 0}));
    ASSERT_EQ(shell->state.tools().regionState, ToolState::kRegionHeld);
    page->findChild<QComboBox*>("ctl1199")->setCurrentText("Cylinder");
    page->findChild<QPushButton*>("ctl1200")->click();
    ASSERT_EQ(globals->document.world().patches.size(), 1u);
    const Patch& cylinder = globals->document.world().patches[0];
    EXPECT_EQ(cylinder.columns, 9);
    for (int a = 0; a < 3; ++a) {  // the tessellation's curve points, within float rounding
        EXPECT_NEAR(cylinder.bounds.min[a], (Vector3{960, 960, 48})[a], 0.001f) << a;
        EXPECT_NEAR(cylinder.bounds.max[a], (Vector3{1024, 992, 64})[a], 0.001f) << a;
    }
    EXPECT_EQ(cylinder.mesh.vertices.size(), size_t(4 * 4 + 1) * (5 + 1) - 6);  // the options' densities
    EXPECT_EQ(cylinder.textureName, shell->state.tools().currentTexture.textureName);

    // F1 and a rectangle around it select it; then two rows at the end and a cap on the first row.
    press({kVkF1});
    drag(xy(), pixelOf(xy(), {944, 944, 0}), pixelOf(xy(), {1040, 1008, 0}));
    ASSERT_EQ(globals->document.world().patches[0].selected, 1);
    choose(page->addMenu(), "2 rows to end");
    EXPECT_EQ(globals->document.world().patches[0].rows, 5);
    EXPECT_NEAR(globals->document.world().patches[0].bounds.max.z, 80.0f, 0.001f);  // two more steps of 8 upwards
    choose(page->capMenu(), "Edge1");
    ASSERT_EQ(globals->document.world().patches.size(), 2u);
    // Ctrl+Z takes the cap away again, Ctrl+Y brings it back.
    press({kVkControl, 'Z'});
    EXPECT_EQ(globals->document.world().patches.size(), 1u);
    press({kVkControl, 'Y'});
    ASSERT_EQ(globals->document.world().patches.size(), 2u);
    page->findChild<QPushButton*>("ctl1204")->click();  // "Dogal"

    // Ctrl+R saves under a new name; the file holds both patches as they are in the editor.
    platform.fileAnswers = {saved};
    press({kVkControl, 'R'});
    ASSERT_EQ(shell->state.currentFileName, saved);
    const std::string text = readWholeFile(saved);
    EXPECT_NE(text.find("patchDef2"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    MapDocument back;
    ASSERT_TRUE(back.load(saved));
    ASSERT_EQ(back.world().patches.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Patch &a = globals->document.world().patches[i], &b = back.world().patches[i];
        ASSERT_EQ(b.rows, a.rows);
        ASSERT_EQ(b.columns, a.columns);
        for (size_t k = 0; k < a.points.size(); ++k) {
            EXPECT_NEAR(b.points[k].x, a.points[k].x, 1e-4f);
            EXPECT_NEAR(b.points[k].z, a.points[k].z, 1e-4f);
            EXPECT_NEAR(b.points[k].s, a.points[k].s, 1e-5f);
            EXPECT_NEAR(b.points[k].t, a.points[k].t, 1e-5f);
        }
    }
    EXPECT_EQ(back.world().patches[1].rows, 5);  // the cap of a nine-point edge
}

}  // namespace
