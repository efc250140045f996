// Undo and redo in the editor window, driven with mouse and key events sent to the real views:
// every step is saved and read back, and a text saved after an undo is the text saved before
// the edit. Needs a display with OpenGL (the test command runs it under Xvfb).
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ShellFixture.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

void mouse(QWidget& view, QEvent::Type type, Qt::MouseButtons held, Qt::MouseButton button, QPoint at) {
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

void move(QWidget& view, QPoint at) { mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at); }

void click(QWidget& view, QPoint at) {
    move(view, at);
    mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, at);
}

// A drag with the left button in several moves.
void drag(QWidget& view, QPoint from, QPoint to) {
    move(view, from);
    mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    for (int step = 1; step <= 6; ++step)
        mouse(view, QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, from + (to - from) * step / 6);
    mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, to);
}

// Presses the keys in order and lets them go in reverse.
void keys(QWidget& view, std::initializer_list<int> qtKeys) {
    for (int k : qtKeys) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    for (auto k = std::rbegin(qtKeys); k != std::rend(qtKeys); ++k) {
        QKeyEvent event(QEvent::KeyRelease, *k, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
}

QPoint pixelOf(const OrthoView& view, const Vector3& p) {
    int x = 0, y = 0;
    view.worldToScreen(p, x, y);
    return {x, y};
}

class UndoEndToEndTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display";
        writeSampleOptions("toolbaron 1\ndlgbaron 0\nlocktex 1\nautoselect 1\nsmallgrid 8\n");
        start();
        QCoreApplication::processEvents();
        workBesideTheRoom();
    }
    OrthoView& xy() { return *shell->viewXY(); }

    // Saves through the shell (which clears the selection), reads the file back and returns its text.
    std::string saveAndReadBack(const char* name) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(shell->SaveMap(path));
        MapDocument back;
        EXPECT_TRUE(back.load(path)) << path;
        readBack = back.world().brushes.size();
        return readWholeFile(path);
    }
    bool enabled(int command) const {
        const auto& actions = shell->menu().actions(command);
        return !actions.empty() && actions.front()->isEnabled();
    }
    std::string text(int command) const { return shell->menu().actions(command).front()->text().toStdString(); }

    size_t readBack = 0;  // world brushes of the last file read back
};

TEST_F(UndoEndToEndTest, PlaceUndoRedoDeleteUndoEachSavedAndReadBack) {
    if (shell->viewPers()->contextFailed()) GTEST_SKIP() << "no OpenGL context";
    const std::string empty = saveAndReadBack("0.map");
    const size_t start = readBack;
    EXPECT_FALSE(enabled(kCmdUndo));
    EXPECT_FALSE(enabled(kCmdRedo));

    // F3, drag out a box, Enter places it.
    keys(xy(), {Qt::Key_F3});
    drag(xy(), pixelOf(xy(), {960, 960, 0}), pixelOf(xy(), {1024, 992, 0}));
    keys(xy(), {Qt::Key_Return});
    const std::string placed = saveAndReadBack("1.map");
    EXPECT_EQ(readBack, start + 1);
    EXPECT_TRUE(enabled(kCmdUndo));
    EXPECT_EQ(text(kCmdUndo), "&Undo Brush yerlestirme\tCtrl+Z");

    // Ctrl+Z after the save (which cleared the selection) takes the brush away again.
    keys(xy(), {Qt::Key_Control, Qt::Key_Z});
    EXPECT_EQ(saveAndReadBack("2.map"), empty);
    EXPECT_EQ(readBack, start);
    EXPECT_FALSE(enabled(kCmdUndo));
    EXPECT_TRUE(enabled(kCmdRedo));

    keys(xy(), {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Z});
    EXPECT_EQ(saveAndReadBack("3.map"), placed);
    EXPECT_EQ(readBack, start + 1);
    EXPECT_FALSE(enabled(kCmdRedo));

    // F1, click the box, Delete.
    keys(xy(), {Qt::Key_F1});
    click(xy(), pixelOf(xy(), {992, 976, 0}));
    ASSERT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
    keys(xy(), {Qt::Key_Delete});
    EXPECT_EQ(saveAndReadBack("4.map"), empty);
    EXPECT_EQ(text(kCmdUndo), "&Undo Silme\tCtrl+Z");

    keys(xy(), {Qt::Key_Control, Qt::Key_Z});
    EXPECT_EQ(saveAndReadBack("5.map"), placed);
    EXPECT_EQ(readBack, start + 1);

    // Ctrl+Y redoes as Shift+Ctrl+Z does.
    keys(xy(), {Qt::Key_Control, Qt::Key_Y});
    EXPECT_EQ(saveAndReadBack("6.map"), empty);
}

TEST_F(UndoEndToEndTest, AHandleDragIsOneStepAndNewClearsTheHistory) {
    if (shell->viewPers()->contextFailed()) GTEST_SKIP() << "no OpenGL context";
    keys(xy(), {Qt::Key_F3});
    drag(xy(), pixelOf(xy(), {960, 960, 0}), pixelOf(xy(), {1024, 992, 0}));
    keys(xy(), {Qt::Key_Return});
    const std::string before = saveAndReadBack("before.map");
    keys(xy(), {Qt::Key_F1});
    click(xy(), pixelOf(xy(), {992, 976, 0}));

    // The centre handle dragged in six moves, 64 units right.
    drag(xy(), pixelOf(xy(), {992, 976, 0}), pixelOf(xy(), {1056, 976, 0}));
    const Brush& moved = globals->document.world().brushes.back();
    EXPECT_EQ(moved.bounds.min, (Vector3{1024, 960, 48}));
    EXPECT_EQ(text(kCmdUndo), "&Undo Tasima\tCtrl+Z");
    keys(xy(), {Qt::Key_Control, Qt::Key_Z});
    EXPECT_EQ(saveAndReadBack("undone.map"), before);
    EXPECT_EQ(text(kCmdUndo), "&Undo Brush yerlestirme\tCtrl+Z");

    shell->HandleCommand(kCmdNew);
    EXPECT_FALSE(enabled(kCmdUndo));
    EXPECT_FALSE(enabled(kCmdRedo));
    keys(xy(), {Qt::Key_Control, Qt::Key_Z});
    EXPECT_EQ(globals->document.entities.size(), 1u);
}

}  // namespace
