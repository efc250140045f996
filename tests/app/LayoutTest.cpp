/*
 * Checks how computeLayout divides a client area among the status bar, the button bar, the tool
 * bar and the four views. A helper fills the input with one fixed geometry, so the table cases
 * differ only in which bars are shown and where the tool bar docks. A second test shrinks the
 * window until the split centre falls outside it.
 */
#include <gtest/gtest.h>

#include "app/Layout.h"

namespace {

// buttonBar and toolBar are compared only when the matching place flag is true, so a case without
// that bar leaves them as {}.
struct LayoutCase {
    const char* name;
    LayoutInput in;
    bool placeButtonBar, placeToolBar;
    QRect buttonBar, toolBar, pers, xy, yz, xz;
};

LayoutInput input(bool button, bool tool, int dock) {
    LayoutInput in;
    in.client = QRect(0, 0, 1000, 800);
    in.statusHeight = 20;
    in.buttonBarShown = button;
    in.buttonBarHeight = 30;
    in.toolBarShown = tool;
    in.toolsDock = dock;
    in.toolBarWidth = 200;
    in.splitCentre = QPoint(500, 400);
    return in;
}

TEST(LayoutWindows, ViewsSitAroundTheCentreInTheRoomTheBarsLeave) {
    // Without bars the status bar leaves 780 rows and the 6 pixel knob covers 497 to 503 around
    // the centre (500, 400), so the lower views start at 403 and are 780 - 403 = 377 high. A
    // right-docked tool bar of 200 narrows the right views to 800 - 503 = 297.
    const LayoutCase cases[] = {
        {"no bars", input(false, false, kDockLeft), false, false, {}, {},
         QRect(0, 0, 497, 397), QRect(503, 0, 497, 397), QRect(0, 403, 497, 377), QRect(503, 403, 497, 377)},
        {"button bar and tool bar docked right", input(true, true, kDockRight), true, true,
         QRect(0, 0, 1000, 30), QRect(800, 30, 200, 750),
         QRect(0, 30, 497, 367), QRect(503, 30, 297, 367), QRect(0, 403, 497, 377), QRect(503, 403, 297, 377)},
        {"tool bar docked left", input(false, true, kDockLeft), false, true, {}, QRect(0, 0, 200, 780),
         QRect(200, 0, 297, 397), QRect(503, 0, 497, 397), QRect(200, 403, 297, 377), QRect(503, 403, 497, 377)},
        {"floating tool bar takes no room", input(false, true, kDockFloating), false, false, {}, {},
         QRect(0, 0, 497, 397), QRect(503, 0, 497, 397), QRect(0, 403, 497, 377), QRect(503, 403, 497, 377)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutResult out = computeLayout(c.in);
        EXPECT_EQ(out.statusBar, QRect(0, 780, 1000, 20));
        EXPECT_EQ(out.splitterKnob, QRect(497, 397, 6, 6));
        EXPECT_EQ(out.placeButtonBar, c.placeButtonBar);
        EXPECT_EQ(out.placeToolBar, c.placeToolBar);
        if (c.placeButtonBar) {
            EXPECT_EQ(out.buttonBar, c.buttonBar);
        }
        if (c.placeToolBar) {
            EXPECT_EQ(out.toolBar, c.toolBar);
        }
        EXPECT_EQ(out.viewPers, c.pers);
        EXPECT_EQ(out.viewXY, c.xy);
        EXPECT_EQ(out.viewYZ, c.yz);
        EXPECT_EQ(out.viewXZ, c.xz);
    }
}

TEST(LayoutWindows, CentreOutsideASmallWindowGivesEmptyViewsNotNegativeOnes) {
    LayoutInput in = input(false, false, kDockLeft);
    in.client = QRect(0, 0, 100, 50);
    const LayoutResult out = computeLayout(in);
    for (const QRect& r : {out.viewPers, out.viewXY, out.viewYZ, out.viewXZ, out.statusBar}) {
        EXPECT_GE(r.width(), 0);
        EXPECT_GE(r.height(), 0);
    }
    // The centre lies right of and below the window: the views on its far sides are empty.
    EXPECT_EQ(out.viewXY.width(), 0);
    EXPECT_EQ(out.viewXZ.size(), QSize(0, 0));
    EXPECT_EQ(out.viewYZ.height(), 0);
    // This view is measured from the centre alone, 500 - 3 by 400 - 3, and is not clipped to the
    // 100 x 50 window.
    EXPECT_EQ(out.viewPers.size(), QSize(497, 397));
}

}  // namespace
