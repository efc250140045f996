/*
 * Tests the patches that close off one edge of another patch. Source patches come from the
 * primitive builder or the flat fixture, and the cap's control points are compared with the points
 * of the chosen edge. Edges 0 and 1 are the first and last row, 2 and 3 the first and last column.
 * An edge that cannot be capped gives an empty result instead of a patch.
 */
#include <gtest/gtest.h>

#include "patch/PatchCaps.h"
#include "patch/PatchPrimitives.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::samePoint;

TEST(PatchCaps, BevelEdgeCapFoldsOntoTheEdgesMiddlePoint) {
    Patch bevel = buildPatchPrimitive(PatchPrimitive::Bevel, {0, 0, 0}, {64, 64, 64});
    // Gives each point its own s, so that a cap built from the wrong edge or in reverse order is
    // noticed even where positions agree.
    for (size_t i = 0; i < bevel.points.size(); ++i) bevel.points[i].s = static_cast<float>(i);
    // This is the middle point of edge 0, selected to show that the flag does not carry over into
    // the cap.
    bevel.at(0, 1).selected = 1;
    const struct {
        int edge;
        int point[3][2];  // (row, column) of the edge's points in the bevel
    } cases[] = {
        {0, {{0, 0}, {0, 1}, {0, 2}}},
        {1, {{2, 0}, {2, 1}, {2, 2}}},
        {2, {{0, 0}, {1, 0}, {2, 0}}},
        {3, {{0, 2}, {1, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        const auto cap = buildPatchCap(bevel, c.edge);
        ASSERT_TRUE(cap) << "edge " << c.edge;
        ASSERT_EQ(cap->rows, 3);
        ASSERT_EQ(cap->columns, 3);
        // Columns 1 and 2 of the cap lie on this point, so its surface runs from the edge to a
        // single spot.
        const PatchPoint& middle = bevel.at(c.point[1][0], c.point[1][1]);
        for (int i = 0; i < 3; ++i) {
            PatchPoint edgePoint = bevel.at(c.point[i][0], c.point[i][1]);
            edgePoint.selected = 0;  // a new patch starts with nothing selected
            EXPECT_TRUE(samePoint(cap->at(i, 0), edgePoint)) << "edge " << c.edge << " point " << i;
            for (int k = 1; k < 3; ++k) {
                EXPECT_EQ(cap->at(i, k).position(), middle.position()) << "edge " << c.edge;
                EXPECT_EQ(cap->at(i, k).s, 0.0f);
                EXPECT_EQ(cap->at(i, k).t, 0.0f);
            }
        }
    }
}

TEST(PatchCaps, CylinderEdgeCapUsesTheFirstFivePoints) {
    const Patch cylinder = buildPatchPrimitive(PatchPrimitive::Cylinder, {0, 0, 0}, {64, 64, 32});
    for (int edge : {0, 1}) {
        const int row = edge == 0 ? 0 : 2;
        const auto cap = buildPatchCap(cylinder, edge);
        ASSERT_TRUE(cap);
        ASSERT_EQ(cap->rows, 5);
        ASSERT_EQ(cap->columns, 3);
        // Point i of the edge being capped. The cylinder has 9 points along it, and the cap uses
        // points 0 to 4.
        auto E = [&](int i) { return cylinder.at(row, i).position(); };
        // (E0, E1, E1), (E1, E1, E1), (E2, E2, E2), (E3, E3, E3), (E4, E3, E3)
        const int expected[5][3] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 3, 3}};
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(cap->at(i, k).position(), E(expected[i][k])) << "edge " << edge << " " << i << "," << k;
    }
    // The columns of the cylinder are 3 long: those caps are 3 x 3.
    const auto side = buildPatchCap(cylinder, 3);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->rows, 3);
    EXPECT_EQ(side->at(2, 0).position(), cylinder.at(2, 8).position());
}

TEST(PatchCaps, NoCapForAnUnknownEdgeOrAGridWithoutPieces) {
    const Patch bevel = buildPatchPrimitive(PatchPrimitive::Bevel, {0, 0, 0}, {8, 8, 8});
    for (int edge : {-1, 4, 100}) EXPECT_FALSE(buildPatchCap(bevel, edge)) << edge;
    // With 4 columns the row edges have an even number of points, so they get no cap. What counts
    // is the length of the chosen edge, not whether the whole grid is valid.
    Patch fourWide = patchfix::flatPatch(3, 4);
    EXPECT_FALSE(buildPatchCap(fourWide, 0));
    EXPECT_TRUE(buildPatchCap(fourWide, 2));  // its columns are 3 long
    Patch empty;
    for (int edge = 0; edge < kPatchEdges; ++edge) EXPECT_FALSE(buildPatchCap(empty, edge));
}

TEST(PatchCaps, CapOfADegeneratePatchIsFinite) {
    Patch point = patchfix::flatPatch(3, 3);
    // With all points in one place the cap's triangles have no area, so their normals have no
    // length to divide by. The result must still be finite.
    for (PatchPoint& p : point.points) p.setPosition({5, 5, 5});
    const auto cap = buildPatchCap(point, 0);
    ASSERT_TRUE(cap);
    // The cap is const and tessellating changes the patch, so the test works on a copy.
    Patch tessellated = *cap;
    tessellated.tessellate(6, 6);
    EXPECT_TRUE(patchfix::allFinite(tessellated));
    for (const MeshTriangle& t : tessellated.mesh.triangles) EXPECT_TRUE(isFinite(t.normal));
}

}  // namespace
