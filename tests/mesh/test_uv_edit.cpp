/*
 * Exercises the texture coordinate editing steps on a flat list of triangle corners with one flag
 * per corner: selecting sets the flags, and scaling, rotating and moving act on the flagged
 * corners alone. Remapping ignores flags and refits everything. The last test covers the view's
 * pixel conversion, panning and zoom limits.
 */
#include <gtest/gtest.h>

#include "mesh/UvEdit.h"

namespace {

// Two triangles with three corners each; the shared points (0, 0) and (1, 1) appear twice, so they
// can be flagged and moved separately.
UvCorners square() { return {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}; }

TEST(UvEdit, StepsWithoutFlaggedPointsChangeNothing) {
    // With nothing flagged there is no centre to average, so the steps must leave the corners
    // alone instead of dividing by zero.
    const UvFlags none(6, 0);
    UvCorners st = square();
    uvScale(st, none, 30, -20, false, 2.0f);
    uvRotate(st, none, 40);
    uvMove(st, none, 5, 5, 1.0f, 2.0f);
    EXPECT_EQ(st, square());
}

TEST(UvEdit, ScaleMoveAndRotateAboutTheFlaggedCentre) {
    UvFlags flags = {0, 1, 1, 0, 1, 0};  // corners (1, 0), (1, 1), (1, 1): centre (1, 2/3)
    UvCorners st = square();
    uvMove(st, flags, 20, -10, 2.0f, 2.0f);  // s += 20 * 2 / 200, t -= -10 * 2 / 100
    EXPECT_FLOAT_EQ(st[1].s, 1.2f);
    EXPECT_FLOAT_EQ(st[1].t, 0.2f);
    EXPECT_EQ(st[0], (TexPair{0, 0}));

    st = square();
    uvScale(st, flags, 100, 50, false, 1.0f);  // s factor 2, t factor 0.5 about (1, 2/3)
    // This corner already has the centre's s, so the factor 2 does not move it.
    EXPECT_FLOAT_EQ(st[2].s, 1.0f);
    EXPECT_FLOAT_EQ(st[1].t, 2.0f / 3 - (2.0f / 3) * 0.5f);
    st = square();
    // The 999 must have no effect, because the ratio option takes its horizontal amount from the
    // vertical one.
    uvScale(st, flags, 999, -50, true, 1.0f);  // keeping the ratio: dx = -dy, both factors 1.5
    EXPECT_FLOAT_EQ(st[1].t, 2.0f / 3 - (2.0f / 3) * 1.5f);

    st = square();
    flags = {1, 1, 1, 0, 0, 0};  // centre (2/3, 1/3)
    uvRotate(st, flags, -157);  // about 1.57 radians
    // The offset (-2/3, -1/3) turns a quarter to (1/3, -2/3). The wide tolerance covers 1.57
    // falling short of pi / 2.
    EXPECT_NEAR(st[0].s, 2.0f / 3 + 1.0f / 3, 2e-3f);
    EXPECT_NEAR(st[0].t, 1.0f / 3 - 2.0f / 3, 2e-3f);
}

TEST(UvEdit, SelectionRulesOfTheModifiers) {
    const UvRect left{-10, -10, 50, 150};  // holds the corners at s = 0 (aspect 1)
    const struct {
        bool shift, ctrl;
        UvFlags before, after;
    } cases[] = {
        {false, false, {0, 1, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 1}},  // replaces
        {true, false, {0, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 1}},   // adds
        {false, true, {1, 1, 1, 1, 1, 1}, {0, 1, 1, 0, 1, 0}},   // takes out
        {true, true, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},    // both: nothing
    };
    for (const auto& c : cases) {
        UvFlags flags = c.before;
        uvSelect(square(), flags, left, c.shift, c.ctrl, 1.0f);
        EXPECT_EQ(flags, c.after) << c.shift << c.ctrl;
    }
    UvFlags flags(6, 1);
    uvSelect(square(), flags, UvRect{20, 20, 20, 20}, false, false, 1.0f);
    EXPECT_EQ(flags, UvFlags(6, 0)) << "a click without a drag clears every point";
}

TEST(UvEdit, RemapFitsEveryCornerIntoTheRectangle) {
    const std::vector<Vector3> positions = {{0, 0, 5}, {64, 0, 5}, {64, 32, 5}, {0, 0, 5}, {64, 32, 5}, {0, 32, 5}};
    UvCorners st = square();
    uvRemap(st, positions, {1, 0, 0}, {0, 1, 0}, UvRect{0, 0, 200, 100}, 2.0f);
    EXPECT_EQ(st[0], (TexPair{0, 0}));
    EXPECT_EQ(st[2], (TexPair{1, 1}));
    EXPECT_EQ(st[5], (TexPair{0, 1}));
    // Projected along z everything is one point: both directions collapse onto the minimum.
    uvRemap(st, positions, {0, 0, 1}, {0, 0, 1}, UvRect{50, 20, 150, 80}, 2.0f);
    // The minimum corner is 50 / (100 * 2) = 0.25 and 20 / 100 = 0.2; a zero extent must not be
    // divided by.
    for (const TexPair& p : st) EXPECT_EQ(p, (TexPair{0.25f, 0.2f}));
}

TEST(UvView, PixelsToViewPointsPanAndZoomLimits) {
    UvView v;
    float x, y;
    v.viewPoint(160, 100, 321, 201, x, y);  // the centre pixel (w / 2 = 160, h / 2 = 100)
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(y, 50.0f);
    v.pan(10, 4);
    EXPECT_EQ(v.panX, 40.0f);
    EXPECT_EQ(v.panY, 54.0f);
    for (int i = 0; i < 200; ++i) v.zoomBy(200);
    EXPECT_EQ(v.zoom, UvView::kMaxZoom);
    // Starting from the upper limit also shows that the clamped zoom can still come back down.
    for (int i = 0; i < 200; ++i) v.zoomBy(-200);
    EXPECT_EQ(v.zoom, UvView::kMinZoom);
}

}  // namespace
