/*
 * Computes window rectangles from sizes and the split centre alone, without touching a window. The
 * status bar, button bar and docked tool bar first take their strips from the client area, then
 * the four views share what is left.
 */
#include "app/Layout.h"

#include <algorithm>

namespace {
constexpr int kHalfGap = 3;
constexpr int kKnobSize = 6;

QRect box(int x, int y, int w, int h) { return QRect(x, y, std::max(0, w), std::max(0, h)); }
}  // namespace

LayoutResult computeLayout(const LayoutInput& in) {
    LayoutResult out;
    const QRect& r = in.client;
    const int left = r.left(), top = r.top();
    // Computed by hand because QRect::right() and bottom() give the last pixel inside, one less
    // than the edge.
    const int right = r.left() + r.width(), bottom = r.top() + r.height();  // exclusive edges

    const int h = in.statusHeight;
    out.statusBar = box(0, bottom - h, right, h);
    int wLeft = left, wTop = top, wRight = right, wBottom = bottom - h;

    int b = 0;
    if (in.buttonBarShown) {
        b = in.buttonBarHeight;
        out.placeButtonBar = true;
        out.buttonBar = box(left, top, right - left, b);
    }
    wTop = top + b;

    if (in.toolBarShown && (in.toolsDock == kDockLeft || in.toolsDock == kDockRight)) {
        const int t = in.toolBarWidth;
        if (in.toolsDock == kDockLeft) wLeft = left + t;
        else wRight = right - t;
        out.placeToolBar = true;
        out.toolBar = box(in.toolsDock == kDockLeft ? left : right - t, top + b, t, wBottom - (top + b));
    }

    // For an 800x600 client at 0,0 with a 20-pixel status bar, no other bars and the centre at
    // 400,300, viewPers is 397x297 at 0,0 and viewXZ is 397x277 at 403,303.
    const int cx = in.splitCentre.x(), cy = in.splitCentre.y();
    out.splitterKnob = box(cx - kHalfGap, cy - kHalfGap, kKnobSize, kKnobSize);
    out.viewXZ = box(cx + kHalfGap, cy + kHalfGap, wRight - cx - kHalfGap, wBottom - cy - kHalfGap);
    out.viewYZ = box(wLeft, cy + kHalfGap, cx - kHalfGap - wLeft, wBottom - cy - kHalfGap);
    out.viewXY = box(cx + kHalfGap, wTop, wRight - cx - kHalfGap, cy - kHalfGap - wTop);
    out.viewPers = box(wLeft, wTop, cx - kHalfGap - wLeft, cy - kHalfGap - wTop);
    return out;
}
