#pragma once
#include <QPoint>
#include <QRect>

// Tool bar docking (option toolsdock).
enum ToolsDock : int { kDockLeft = 0, kDockRight = 1, kDockFloating = 2 };

struct LayoutInput {
    QRect client;            // main window client rectangle
    int statusHeight = 0;    // current height of the status bar
    bool buttonBarShown = false;
    int buttonBarHeight = 0;
    bool toolBarShown = false;
    int toolsDock = kDockFloating;
    int toolBarWidth = 0;
    QPoint splitCentre;
};

// Where every window goes; a bar that is hidden or floating is not placed.
struct LayoutResult {
    QRect statusBar;
    bool placeButtonBar = false;
    QRect buttonBar;
    bool placeToolBar = false;
    QRect toolBar;
    QRect splitterKnob;
    QRect viewPers, viewXY, viewYZ, viewXZ;
};

// The four views sit around the split centre with a 6-pixel gap (perspective top-left, XY top-right,
// YZ bottom-left, XZ bottom-right) inside the room the bars leave. Sizes never go below zero.
LayoutResult computeLayout(const LayoutInput& in);
