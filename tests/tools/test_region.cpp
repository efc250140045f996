/*
 * Tests the rectangle the user drags in a 2D view: its two corners A and B, its state, and when a
 * change asks for a redraw or a new size display. A table feeds single events to UpdateRegion from
 * fixed corners and compares corners, state and hook calls afterwards. Separate tests cover the
 * corner comparison, setting the box directly, and showing the bounds of the selection in place of
 * a dragged region.
 */
#include <gtest/gtest.h>

#include "tests/tools/ToolsFixture.h"
#include "tools/Region.h"

namespace {

using S = ToolState;

// One event and its expected outcome. The corners before the event are the same for all cases and
// are set in the test body.
struct RegionCase {
    const char* name;
    int workMode;
    int stateBefore;
    int kind;
    Vector3 point;
    // The axis the view looks along: 'Z' for the XY view, 'X' for YZ and 'Y' for XZ. A drag leaves
    // B's coordinate on this axis alone.
    char depth;
    Vector3 wantA, wantB;
    int wantState;
    // Tells whether at least one redraw was asked for, not how many.
    bool wantInvalidated;
};

// Every case starts from A = (1, 2, 3), B = (10, 20, 30) in the given state, grid 8.
const RegionCase kCases[] = {
    {"press from none starts at the point", kWorkModify, S::kRegionNone, S::kRegionPress, {8, 16, 40}, 'Z',
     {8, 16, 40}, {8, 16, 40}, S::kRegionDragging, true},
    {"place brush reaches two grid steps behind (XY)", kWorkPlaceBrush, S::kRegionNone, S::kRegionPress,
     {8, 16, 40}, 'Z', {8, 16, 40}, {8, 16, 24}, S::kRegionDragging, true},
    {"place brush reaches two grid steps behind (YZ)", kWorkPlaceBrush, S::kRegionNone, S::kRegionPress,
     {8, 16, 40}, 'X', {8, 16, 40}, {-8, 16, 40}, S::kRegionDragging, true},
    {"drag moves B in the view plane, keeps its depth", kWorkModify, S::kRegionDragging, S::kRegionPress,
     {64, 32, 99}, 'Z', {1, 2, 3}, {64, 32, 30}, S::kRegionDragging, true},
    {"drag in the XZ view keeps y", kWorkModify, S::kRegionDragging, S::kRegionPress, {64, 99, 32}, 'Y',
     {1, 2, 3}, {64, 20, 32}, S::kRegionDragging, true},
    {"drag to the same place changes nothing visible", kWorkModify, S::kRegionDragging, S::kRegionPress,
     {10, 20, 77}, 'Z', {1, 2, 3}, {10, 20, 30}, S::kRegionDragging, false},
    {"place entity collapses the region to B", kWorkPlaceEntity, S::kRegionDragging, S::kRegionPress,
     {64, 32, 0}, 'Z', {64, 32, 30}, {64, 32, 30}, S::kRegionDragging, true},
    {"press on a held region keeps the corners", kWorkModify, S::kRegionHeld, S::kRegionPress, {64, 32, 0}, 'Z',
     {1, 2, 3}, {10, 20, 30}, S::kRegionDragging, true},
    {"release takes the view plane and holds", kWorkModify, S::kRegionDragging, S::kRegionRelease, {64, 32, 0},
     'Z', {1, 2, 3}, {64, 32, 30}, S::kRegionHeld, true},
    {"release in place entity collapses too", kWorkPlaceEntity, S::kRegionDragging, S::kRegionRelease,
     {64, 32, 0}, 'Z', {64, 32, 30}, {64, 32, 30}, S::kRegionHeld, true},
    {"reset keeps the corners", kWorkModify, S::kRegionHeld, S::kRegionReset, {}, 'Z', {1, 2, 3}, {10, 20, 30},
     S::kRegionNone, true},
    {"reset of nothing changes nothing", kWorkModify, S::kRegionNone, S::kRegionReset, {}, 'Z', {1, 2, 3},
     {10, 20, 30}, S::kRegionNone, false},
    {"show bounds only sets the state", kWorkModify, S::kRegionNone, S::kRegionShowBounds, {}, 'X', {1, 2, 3},
     {10, 20, 30}, S::kRegionSelectionBounds, true},
    {"an unknown event is ignored", kWorkModify, S::kRegionHeld, 7, {64, 32, 0}, 'Z', {1, 2, 3}, {10, 20, 30},
     S::kRegionHeld, false},
};

// Joins the tool fixture with the table, so each row runs on a fresh document and fresh counters.
class RegionTable : public ToolsFixture, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionTable, UpdateRegionFollowsTheStateMachine) {
    const RegionCase& c = GetParam();
    tools.state.workMode = c.workMode;
    tools.state.regionState = c.stateBefore;
    // All six coordinates differ, so a value taken from the wrong corner or axis shows up.
    tools.state.regionAnchor = {1, 2, 3};
    tools.state.regionCorner = {10, 20, 30};
    // With depth 'Z', dragging to (64, 32, 99) takes x and y from the point and keeps B's 30 in z.
    // A press at z 40 in the place-brush mode puts B two steps of 8 lower, at 24.
    UpdateRegion(tools, c.kind, c.point, c.depth);
    EXPECT_TRUE(near(tools.state.regionAnchor, c.wantA)) << "A";
    EXPECT_TRUE(near(tools.state.regionCorner, c.wantB)) << "B";
    EXPECT_EQ(tools.state.regionState, c.wantState);
    EXPECT_EQ(invalidated > 0, c.wantInvalidated);
    // Kinds 0 to 3 must report a size even when nothing moved; the row with kind 7 takes the other
    // branch and must report none.
    if (c.kind >= 0 && c.kind <= 3) {
        ASSERT_EQ(sizes.size(), 1u) << "the size field is rewritten after every event";
        // The size is B - A with its sign, so the place-brush press in the XY view reports -16 in
        // z.
        EXPECT_TRUE(near(sizes[0], c.wantB - c.wantA));
    } else {
        EXPECT_TRUE(sizes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in parameter names, so spaces and
    // brackets are replaced. The results must still differ from each other. The cast keeps isalnum
    // defined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(ToolsFixture, SameCornersWithinOneHundredthInSum) {
    // The differences of the axes are added up: 0.008 is within the limit, while three times 0.004
    // gives 0.012 and is not. The negative case shows that absolute values are summed.
    EXPECT_TRUE(sameCorners({0, 0, 0}, {0.004f, 0.004f, 0}));
    EXPECT_FALSE(sameCorners({0, 0, 0}, {0.004f, 0.004f, 0.004f}));
    EXPECT_FALSE(sameCorners({0, 0, 0}, {0, 0, -0.02f}));
}

TEST_F(ToolsFixture, SetRegionBoxRedrawsOnlyWhenACornerMoves) {
    tools.state.regionState = S::kRegionHeld;
    SetRegionBox(tools, {0, 0, 0}, {8, 8, 8});
    EXPECT_EQ(invalidated, 1);
    // A shift of 0.001 counts as the same corner, so no second redraw is asked for, but the size
    // is still reported again.
    SetRegionBox(tools, {0.001f, 0, 0}, {8, 8, 8});
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(tools.state.regionState, S::kRegionHeld);
    Vector3 a, b;
    GetRegionCorners(tools, a, b);
    EXPECT_TRUE(near(a, {0.001f, 0, 0}));
    EXPECT_TRUE(near(b, {8, 8, 8}));
}

TEST_F(ToolsFixture, SelectionBoundsShownOnlyInTheModifyModeWithASelection) {
    document.world().addBrush(box({-8, 0, 0}, {8, 16, 32}));
    // Starts from a held region, so that kRegionNone afterwards proves a reset and not an
    // untouched state.
    tools.state.regionState = S::kRegionHeld;
    ShowSelectionBounds(tools, 'Z');
    EXPECT_EQ(tools.state.regionState, S::kRegionNone) << "nothing selected";

    document.world().brushes[0].selected = 1;
    // The flag was set directly on the brush, so the selection has to count again before it knows
    // of it.
    selection.recount();
    ShowSelectionBounds(tools, 'Z');
    EXPECT_EQ(tools.state.regionState, S::kRegionSelectionBounds);
    EXPECT_TRUE(near(tools.state.regionAnchor, {-8, 0, 0}));
    EXPECT_TRUE(near(tools.state.regionCorner, {8, 16, 32}));

    // The brush stays selected, so the mode alone must cause the reset.
    tools.state.workMode = kWorkCut;
    ShowSelectionBounds(tools, 'Z');
    EXPECT_EQ(tools.state.regionState, S::kRegionNone) << "other modes reset the region";
}

}  // namespace
