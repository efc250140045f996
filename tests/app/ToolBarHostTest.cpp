/*
 * Checks the tool bar host in its floating and docked forms. The fixture starts the shell with
 * both bars shown and the tool bar floating; the tests then compare the host's place with that of
 * the views, and click the host's own dock buttons to move it from one form to the next.
 */
#include <QPushButton>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/Layout.h"
#include "app/ToolBarHost.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

class ToolBarHostTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 1\ndlgbaron 1\ntoolsdock 2\n");
        start();
    }
    // Looks the host up on each call, so a test sees the current one even if docking has put
    // another in its place.
    BarHost& host() { return *shell->state.toolBar; }
    void pressDock(int control) {
        // The buttons are found by object name, "ctl" followed by the control number; click() runs
        // the connected slots before it returns.
        host().findChild<QPushButton*>(QString("ctl%1").arg(control))->click();
    }
};

TEST_F(ToolBarHostTest, TheFloatingHostIsACaptionedGreyWindowThatCoversNoBar) {
    EXPECT_TRUE(host().isWindow());
    EXPECT_EQ(host().windowTitle(), "DivuDireor Alet Bari");
    EXPECT_EQ(host().palette().color(QPalette::Window), QColor(192, 192, 192));
    // Inside the main window's right edge, below the button bar.
    const QRect client(shell->client()->mapToGlobal(QPoint(0, 0)), shell->client()->size());
    // The position of a top-level window is in screen coordinates, which is why the client
    // rectangle was mapped to the screen first.
    const QRect floating(host().pos(), host().size());
    EXPECT_LE(floating.right(), client.right());
    EXPECT_GE(floating.top(), client.top() + shell->state.buttonBar->height());
    // A floating host takes no room from the views.
    EXPECT_EQ(shell->viewPers()->geometry().left(), 0);
    EXPECT_EQ(shell->viewXY()->geometry().right(), shell->client()->width() - 1);
}

TEST_F(ToolBarHostTest, DockButtonsMoveTheHostAndTheViewsMakeRoom) {
    // The steps build on each other: the host goes from floating to left, from left to right, and
    // then back to floating.
    const struct {
        int control;
        int dock;
        bool window;
    } steps[] = {
        {kToolsDockLeft, kDockLeft, false},
        {kToolsDockRight, kDockRight, false},
        {kToolsFloat, kDockFloating, true},
    };
    for (const auto& step : steps) {
        pressDock(step.control);
        EXPECT_EQ(globals->options.toolsdock, step.dock);
        ASSERT_NE(shell->state.toolBar, nullptr);
        EXPECT_TRUE(shell->IsToolBarShown());
        EXPECT_EQ(host().isWindow(), step.window) << step.control;
        const int width = host().width();
        // Docking left pushes the left column of views over by the host's width; docking right
        // cuts the right column short and leaves the left one at 0.
        switch (step.dock) {
            case kDockLeft:
                EXPECT_EQ(host().geometry().left(), 0);
                EXPECT_EQ(shell->viewPers()->geometry().left(), width);
                EXPECT_EQ(shell->viewYZ()->geometry().left(), width);
                break;
            case kDockRight:
                EXPECT_EQ(shell->viewXY()->geometry().left() + shell->viewXY()->width(), host().geometry().left());
                EXPECT_EQ(shell->viewPers()->geometry().left(), 0);
                break;
            default: EXPECT_EQ(shell->viewPers()->geometry().left(), 0); break;
        }
    }
}

}  // namespace
