/*
 * Checks the arithmetic behind a region's handles: where they lie in pixels, which one a mouse
 * position hits in a given mode, and where a dragged handle puts the region's corners. The
 * functions are called directly, with no widget or event, on one small view whose pixel mapping is
 * simple enough to work out the expected numbers by hand. Dragging writes its result into the
 * region of a ToolContext, so that test carries its state from one drag to the next.
 */
#include <gtest/gtest.h>

#include "tools/ToolContext.h"
#include "views/ViewHandles.h"

namespace {

using S = ToolState;

// A 200 x 150 XY view around the origin at scale 1, grid 8: world (x, y) is pixel (100 + x, 75 - y).
struct Frames {
    OrthoCamera camera{kViewXY};
    // Must stay below the camera: members are built in order of declaration, and this initializer
    // uses the camera.
    OrthoFrame frame{camera, 200, 150, 0.0f, 8.0f};
    Frames() { camera.centre = {0, 0, 2000}; }
};

TEST(ViewHandles, HandlesTakeTheirModesAndReach) {
    Frames f;
    // Box from (-40, -24) to (40, 24): pixels x 60..140, y 51..99.
    const ViewHandles h = ViewHandles::place(f.frame, {40, -24, 0}, {-40, 24, 0});
    // Corner and edge handles stand 6 pixels outside the box: the top left 60, 51 gives 54, 45,
    // and the bottom 99 gives 105. Cut handles have no offset: A's x of 40 gives 100 + 40 = 140.
    EXPECT_EQ(h.corner[0].x, 54);
    EXPECT_EQ(h.corner[0].y, 45);
    EXPECT_EQ(h.edge[2].y, 105);
    EXPECT_EQ(h.cut[0].x, 140) << "cut handles keep A and B unordered";

    struct Case {
        const char* what;
        int mode, state, x, y, px, py;
        HandleHits want;
    };
    // Hits are listed as edge, corner, centre, cut, with -1 for none. A distance of 59 - 54 = 5 is
    // already out of reach. In the two rows on the previous position the current one is far off,
    // while 102, 73 is near the midpoint 100, 75 and 61, 50 is near B's end 60, 51.
    const Case cases[] = {
        {"corner in modify", kWorkModify, S::kRegionHeld, 54, 45, 0, 0, {-1, 0, -1, -1}},
        {"corner reach is under 5", kWorkModify, S::kRegionHeld, 59, 45, 0, 0, {}},
        {"corner in place brush", kWorkPlaceBrush, S::kRegionHeld, 146, 105, 0, 0, {-1, 2, -1, -1}},
        {"no corners in place entity", kWorkPlaceEntity, S::kRegionHeld, 54, 45, 0, 0, {}},
        {"edges only on the selection bounds", kWorkModify, S::kRegionHeld, 100, 45, 0, 0, {}},
        {"edge on the selection bounds", kWorkModify, S::kRegionSelectionBounds, 100, 45, 0, 0, {0, -1, -1, -1}},
        {"centre by the previous position", kWorkPlaceEntity, S::kRegionHeld, 150, 10, 102, 73, {-1, -1, 0, -1}},
        {"no centre in the cut mode", kWorkCut, S::kRegionHeld, 100, 75, 0, 0, {-1, -1, -1, 2}},
        {"cut end by the previous position", kWorkCut, S::kRegionHeld, 0, 0, 61, 50, {-1, -1, -1, 1}},
        {"nothing in the texture mode", kWorkApplyTexture, S::kRegionHeld, 100, 75, 54, 45, {}},
    };
    for (const Case& c : cases) {
        const HandleHits got = hitHandles(h, c.mode, c.state, c.x, c.y, c.px, c.py);
        EXPECT_EQ(got.edge, c.want.edge) << c.what;
        EXPECT_EQ(got.corner, c.want.corner) << c.what;
        EXPECT_EQ(got.centre, c.want.centre) << c.what;
        EXPECT_EQ(got.cut, c.want.cut) << c.what;
    }
}

TEST(ViewHandles, DraggedCornersAndCutEndsFollowTheMouse) {
    Frames f;
    ToolContext tools;
    tools.state.regionAnchor = {-40, -24, 0};
    tools.state.regionCorner = {40, 24, -16};
    HandleHits topRight;
    topRight.corner = 1;
    // The handle sits 6 pixels out: a mouse at (170, 29) means the corner (164, 35) = world (64, 40).
    ASSERT_TRUE(dragHandle(tools, f.frame, topRight, 170, 29, false));
    EXPECT_EQ(tools.state.regionAnchor.x, -40.0f);
    EXPECT_EQ(tools.state.regionAnchor.y, -24.0f);
    EXPECT_EQ(tools.state.regionCorner.x, 64.0f);
    EXPECT_EQ(tools.state.regionCorner.y, 40.0f);
    EXPECT_EQ(tools.state.regionAnchor.z, -16.0f) << "the box is put in order";
    EXPECT_EQ(tools.state.regionCorner.z, 0.0f);

    HandleHits cutA;
    cutA.cut = 0;
    // No 6 pixel offset applies to a cut end: 116 - 100 = 16 and 75 - 91 = -16.
    ASSERT_TRUE(dragHandle(tools, f.frame, cutA, 116, 91, false));
    EXPECT_EQ(tools.state.regionAnchor.x, 16.0f);
    EXPECT_EQ(tools.state.regionAnchor.y, -16.0f);
    EXPECT_EQ(tools.state.regionAnchor.z, -16.0f) << "depth kept";

    HandleHits midpoint;
    midpoint.cut = 2;
    const Vector3 before = tools.state.regionCorner;
    // The result tells whether a handle was held, not whether anything moved.
    EXPECT_TRUE(dragHandle(tools, f.frame, midpoint, 0, 0, false));
    EXPECT_EQ(tools.state.regionCorner.x, before.x) << "the midpoint does not drag";
    EXPECT_FALSE(dragHandle(tools, f.frame, HandleHits{}, 0, 0, false));
}

TEST(ViewHandles, SkewSidesPerViewAndEdge) {
    // The numbers follow twice the axis index, plus 1 for the top or right edge: the top of XY is
    // y, so 2 * 1 + 1 = 3, and the left of YZ is y again, so 2.
    const int want[3][4] = {{3, 1, 2, 0}, {5, 1, 4, 0}, {5, 3, 4, 2}};  // XY, XZ, YZ by top, right, bottom, left
    const char views[3] = {kViewXY, kViewXZ, kViewYZ};
    for (int v = 0; v < 3; ++v)
        for (int e = 0; e < 4; ++e) EXPECT_EQ(skewSide(views[v], e), want[v][e]) << v << " " << e;
}

}  // namespace
