/*
 * Checks the edits that change a patch's control grid: removing and adding rows or columns at
 * either end, inverting and transposing. Each test keeps the patch as it was, edits a copy and
 * maps every new grid position back to the old one it must have come from. Edits work in steps of
 * two, so a valid grid keeps odd counts of at least three. A refused edit returns false and leaves
 * the counts as they were. Facing is compared through triangle normals, which exist only after
 * tessellating.
 */
#include <gtest/gtest.h>

#include <functional>

#include "patch/PatchGridEdit.h"
#include "patch/PatchPrimitives.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::flatPatch;
using patchfix::numberedPatch;
using patchfix::samePoint;

// Rows and columns go in pairs, so 5 becomes 3 and 7 becomes 5, while 3 is refused. A refused case
// still runs through the point comparison, which shows that nothing moved.
TEST(PatchGridEdit, RemovingKeepsAtLeastThreeAndDropsTheNamedEnd) {
    const struct {
        const char* what;
        int rows, columns;
        // The four edits share this signature, so one table can hold both directions; atHead is
        // passed as the second argument.
        bool (*edit)(Patch&, bool);
        bool atHead;
        bool changed;
        int rowsAfter, columnsAfter;
        int firstRow, firstColumn;  // old grid position of the new (0, 0)
    } cases[] = {
        {"3 rows, from end", 3, 5, removePatchRows, false, false, 3, 5, 0, 0},
        {"3 rows, from head", 3, 5, removePatchRows, true, false, 3, 5, 0, 0},
        {"3 columns, from end", 5, 3, removePatchColumns, false, false, 5, 3, 0, 0},
        {"3 columns, from head", 5, 3, removePatchColumns, true, false, 5, 3, 0, 0},
        {"5 rows, from end", 5, 3, removePatchRows, false, true, 3, 3, 0, 0},
        {"5 rows, from head", 5, 3, removePatchRows, true, true, 3, 3, 2, 0},
        {"7 columns, from end", 3, 7, removePatchColumns, false, true, 3, 5, 0, 0},
        {"7 columns, from head", 3, 7, removePatchColumns, true, true, 3, 5, 0, 2},
    };
    for (const auto& c : cases) {
        const Patch before = numberedPatch(c.rows, c.columns);
        Patch p = before;
        EXPECT_EQ(c.edit(p, c.atHead), c.changed) << c.what;
        // Fatal checks, because the loops below index the old grid from these counts and would run
        // outside it if they were wrong.
        ASSERT_EQ(p.rows, c.rowsAfter) << c.what;
        ASSERT_EQ(p.columns, c.columnsAfter) << c.what;
        ASSERT_TRUE(p.isValidGrid()) << c.what;
        // For 7 columns cut at the head, firstColumn is 2: new column 0 is old column 2 and new
        // column 4 is old column 6.
        for (int r = 0; r < p.rows; ++r)
            for (int k = 0; k < p.columns; ++k)
                EXPECT_TRUE(samePoint(p.at(r, k), before.at(r + c.firstRow, k + c.firstColumn)))
                    << c.what << " at " << r << "," << k;
    }
}

// Added points must continue the existing steps in position and texture, but start with no
// lightmap coordinates and unselected.
TEST(PatchGridEdit, AddingToAPlanarPatchRunsOnWithTheSameSpacingAndTexture) {
    // A planar patch from (0, 0) to (64, 32): rows step 32 in x, columns step 16 in y.
    Patch planar = buildPatchPrimitive(PatchPrimitive::Planar, {0, 0, 0}, {64, 32, 0});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            // The coordinates grow evenly, by 0.5 per column and 0.25 per row, so the values
            // expected beyond either end follow by simple continuation.
            planar.at(r, k).s = 0.5f * k;
            planar.at(r, k).t = 0.25f * r;
            // Lightmap values and selection marks are set on every old point, so new points that
            // copied them from a neighbour would be noticed.
            planar.at(r, k).lightmapS = planar.at(r, k).lightmapT = 0.75f;
            planar.at(r, k).selected = 1;
        }
    const struct {
        const char* what;
        bool (*edit)(Patch&, bool);
        bool atHead;
        int rows, columns;
        int oldRow, oldColumn;  // where old (0, 0) lands
        // Two rows at the head put the new corner two steps back: x = 0 - 2 * 32 = -64 and t = 0 -
        // 2 * 0.25 = -0.5. Two columns give y = -32 and s = -1 in the same way.
        float x0, y0, s0, t0;   // new (0, 0)
    } cases[] = {
        {"rows at end", addPatchRows, false, 5, 3, 0, 0, 0, 0, 0, 0},
        {"rows at head", addPatchRows, true, 5, 3, 2, 0, -64, 0, 0, -0.5f},
        {"columns at end", addPatchColumns, false, 3, 5, 0, 0, 0, 0, 0, 0},
        {"columns at head", addPatchColumns, true, 3, 5, 0, 2, 0, -32, -1, 0},
    };
    for (const auto& c : cases) {
        Patch p = planar;
        ASSERT_TRUE(c.edit(p, c.atHead)) << c.what;
        ASSERT_EQ(p.rows, c.rows) << c.what;
        ASSERT_EQ(p.columns, c.columns) << c.what;
        for (int r = 0; r < p.rows; ++r)
            for (int k = 0; k < p.columns; ++k) {
                const PatchPoint& pt = p.at(r, k);
                // Translates the new position into the old grid; a result outside 0 to 2 in either
                // direction marks an added point.
                const int oldR = r - c.oldRow, oldK = k - c.oldColumn;
                const bool old = oldR >= 0 && oldR < 3 && oldK >= 0 && oldK < 3;
                // One lattice over the whole grown patch: same spacing, texture running on.
                EXPECT_EQ(pt.x, c.x0 + 32.0f * r) << c.what << " " << r << "," << k;
                EXPECT_EQ(pt.y, c.y0 + 16.0f * k) << c.what << " " << r << "," << k;
                EXPECT_EQ(pt.z, 0.0f);
                EXPECT_FLOAT_EQ(pt.s, c.s0 + 0.5f * k) << c.what << " " << r << "," << k;
                EXPECT_FLOAT_EQ(pt.t, c.t0 + 0.25f * r) << c.what << " " << r << "," << k;
                if (old) {
                    EXPECT_TRUE(samePoint(pt, planar.at(oldR, oldK))) << c.what;
                } else {
                    EXPECT_EQ(pt.lightmapS, 0.0f) << c.what;
                    EXPECT_EQ(pt.lightmapT, 0.0f) << c.what;
                    EXPECT_EQ(pt.selected, 0) << c.what;
                }
            }
    }
}

// Adding brings two rows, so starting two below the limit reaches it exactly and the next call has
// to refuse. Columns obey the same limit.
TEST(PatchGridEdit, AddingStopsWhereAMapFileCouldNotHoldTheGrid) {
    Patch p = flatPatch(Patch::kMaxGrid - 2, 3);
    EXPECT_TRUE(addPatchRows(p, false));
    EXPECT_EQ(p.rows, Patch::kMaxGrid);
    const Patch full = p;
    EXPECT_FALSE(addPatchRows(p, true));
    EXPECT_EQ(p.rows, Patch::kMaxGrid);
    EXPECT_EQ(p.points.size(), full.points.size());
    Patch wide = flatPatch(3, Patch::kMaxGrid);
    EXPECT_FALSE(addPatchColumns(wide, false));
    EXPECT_EQ(wide.columns, Patch::kMaxGrid);
}

// Two kinds of broken grid must be refused: an even count, and a point list shorter than rows
// times columns.
TEST(PatchGridEdit, InvalidGridsAreLeftAlone) {
    for (auto edit : {addPatchRows, addPatchColumns, removePatchRows, removePatchColumns}) {
        for (bool head : {false, true}) {
            // Neighbouring pieces share a border line, so a valid count is odd. Four rows fit no
            // whole number of pieces, though all 20 points are there.
            Patch even = numberedPatch(4, 5);
            EXPECT_FALSE(edit(even, head));
            EXPECT_EQ(even.rows, 4);
            EXPECT_EQ(even.points.size(), 20u);
        }
    }
    // The counts still say 5 by 5 while 24 points remain, so an edit that trusted them would read
    // past the end.
    Patch short_ = numberedPatch(5, 5);
    short_.points.pop_back();  // fewer points than the grid counts
    EXPECT_FALSE(invertPatch(short_));
    EXPECT_FALSE(transposePatch(short_));
    EXPECT_FALSE(addPatchRows(short_, false));
}

// Column k takes the point of column 4 - k while rows stay put. Reversing one direction alone
// turns the surface over.
TEST(PatchGridEdit, InvertReversesEachRowAndTurnsTheFacing) {
    const Patch before = numberedPatch(3, 5);
    Patch p = before;
    ASSERT_TRUE(invertPatch(p));
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(samePoint(p.at(r, k), before.at(r, 4 - k)));
    Patch a = before, b = p;
    a.tessellate(3, 3);
    b.tessellate(3, 3);
    // A negative product means that the two normals point to opposite sides, whichever side the
    // first one faced.
    EXPECT_LT(a.mesh.triangles.front().normal.z * b.mesh.triangles.front().normal.z, 0.0f);
}

// New point (r, k) comes from old (2 - k, r), so the new corner is old (2, 0). This is a quarter
// turn; exchanging the indices alone would mirror the grid and reverse its facing.
TEST(PatchGridEdit, TransposeExchangesTheCountsAndKeepsTheFacing) {
    const Patch before = numberedPatch(3, 5);
    Patch p = before;
    ASSERT_TRUE(transposePatch(p));
    ASSERT_EQ(p.rows, 5);
    ASSERT_EQ(p.columns, 3);
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(samePoint(p.at(r, k), before.at(2 - k, r))) << r << "," << k;
    // The numbered grid is not flat; the facing is compared on a flat one.
    Patch flatBefore = flatPatch(3, 5), flatAfter = flatBefore;
    transposePatch(flatAfter);
    flatBefore.tessellate(4, 4);
    flatAfter.tessellate(4, 4);
    // Every triangle is compared with the first one of the untouched patch, which is enough
    // because a flat patch faces one way throughout.
    for (const MeshTriangle& t : flatAfter.mesh.triangles)
        EXPECT_GT(t.normal.z * flatBefore.mesh.triangles.front().normal.z, 0.0f);
}

// Two quarter turns make a half turn, not the starting grid: in a 3 by 5 patch the new (0, 0) is
// the old (2, 4).
TEST(PatchGridEdit, TransposingTwiceReversesRowsAndColumns) {
    // The unequal counts, wide and tall, show up any mix of rows and columns that a square grid
    // would hide.
    for (auto [rows, columns] : {std::pair{3, 3}, std::pair{3, 5}, std::pair{7, 3}, std::pair{5, 9}}) {
        const Patch before = numberedPatch(rows, columns);
        Patch p = before;
        ASSERT_TRUE(transposePatch(p));
        ASSERT_TRUE(transposePatch(p));
        ASSERT_EQ(p.rows, rows);
        ASSERT_EQ(p.columns, columns);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < columns; ++k)
                EXPECT_TRUE(samePoint(p.at(r, k), before.at(rows - 1 - r, columns - 1 - k)))
                    << patchfix::gridText(before) << " at " << r << "," << k;
        // The same surface: its tessellation covers the same box.
        Patch a = before, b = p;
        a.tessellate(3, 3);
        b.tessellate(3, 3);
        EXPECT_EQ(a.bounds.min, b.bounds.min);
        EXPECT_EQ(a.bounds.max, b.bounds.max);
    }
}

}  // namespace
