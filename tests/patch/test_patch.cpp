#include <gtest/gtest.h>

#include "patch/Patch.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::flatPatch;

struct TessCase {
    int rows, columns, n, m;
    size_t vertices, triangles;
};

TEST(PatchTessellate, VertexAndTriangleCounts) {
    const TessCase cases[] = {
        {3, 3, 6, 6, 49, 72},    // 7 x 7 grid of vertices
        {3, 5, 3, 3, 28, 36},    // middle control column shared: 4 x 7
        {5, 5, 3, 3, 49, 72},    // 2 x 2 pieces
        {3, 3, 3, 16, 68, 96},   // 4 x 17
    };
    for (const TessCase& c : cases) {
        Patch p = flatPatch(c.rows, c.columns);
        p.tessellate(c.n, c.m);
        EXPECT_EQ(p.mesh.vertices.size(), c.vertices) << c.rows << "x" << c.columns;
        EXPECT_EQ(p.mesh.triangles.size(), c.triangles) << c.rows << "x" << c.columns;
    }
}

TEST(PatchTessellate, SetsBoundsTextureAndNormals) {
    Patch p = flatPatch(3, 5);
    p.tessellate(6, 6);
    EXPECT_EQ(p.bounds.min, Vector3(0, 0, 0));
    EXPECT_EQ(p.bounds.max, Vector3(32, 16, 0));
    EXPECT_EQ(p.centre, Vector3(16, 8, 0));
    for (const MeshTriangle& t : p.mesh.triangles) {
        EXPECT_NEAR(std::fabs(t.normal.z), 1.0f, 1e-5f);
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = p.mesh.vertices[t.v[k]].position;
            EXPECT_NEAR(t.st[k].s, v.x / 32.0f, 1e-5f);  // linear grid: s follows x
            EXPECT_NEAR(t.st[k].t, v.y / 16.0f, 1e-5f);
        }
    }
}

TEST(PatchTessellate, RetessellationKeepsControlPoints) {
    Patch p = flatPatch(3, 3);
    p.at(1, 1).z = 10.0f;
    std::vector<PatchPoint> before = p.points;
    p.tessellate(3, 3);
    size_t coarse = p.mesh.vertices.size();
    p.tessellate(8, 8);
    EXPECT_GT(p.mesh.vertices.size(), coarse);
    ASSERT_EQ(p.points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.points[i].z, before[i].z);
}

TEST(PatchTessellate, CoincidingRowMergesVertices) {
    Patch p = flatPatch(3, 3);
    for (int c = 0; c < 3; ++c) p.at(0, c).setPosition({0, 0, 0});  // degenerate first row
    p.tessellate(3, 3);
    EXPECT_LT(p.mesh.vertices.size(), 16u);
    EXPECT_EQ(p.mesh.triangles.size(), 18u);
}

TEST(PatchTessellate, InvalidGridGivesEmptyMesh) {
    Patch p = flatPatch(4, 3);
    p.tessellate(3, 3);
    EXPECT_TRUE(p.mesh.vertices.empty());
}

TEST(PatchEvaluate, FlatPatchPositionAndNormal) {
    Patch p = flatPatch(3, 5);
    Vector3 pos{-1, -1, -1}, n;
    ASSERT_TRUE(p.evaluateAt(2, 1, 5, 3, pos, n));  // sigma 0.5, tau 0.5
    EXPECT_NEAR(pos.x, 16.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 8.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f);
    Vector3 untouched{7, 7, 7};
    EXPECT_FALSE(p.evaluateAt(9, 0, 5, 3, untouched, n));  // sigma 2: no piece
    EXPECT_EQ(untouched, Vector3(7, 7, 7));
    EXPECT_EQ(n, Vector3(1, 0, 0));
}

TEST(PatchEdgeLengths, StraightAndCurvedEdges) {
    Patch p = flatPatch(3, 5);
    float across = 0, down = 0;
    p.edgeLengths(across, down);
    EXPECT_NEAR(across, 32.0f, 1e-3f);
    EXPECT_NEAR(down, 16.0f, 1e-3f);
    // A half-circle-like bulge makes the first row longer than its chord.
    p.at(0, 1).y = -40.0f;
    p.edgeLengths(across, down);
    EXPECT_GT(across, 40.0f);
}

TEST(Bezier, QuadraticEndPointsAndMiddle) {
    Vector3 a{0, 0, 0}, b{10, 20, 0}, c{20, 0, 0};
    EXPECT_EQ(quadraticBezier(a, b, c, 0.0f), a);
    EXPECT_EQ(quadraticBezier(a, b, c, 1.0f), c);
    EXPECT_EQ(quadraticBezier(a, b, c, 0.5f), Vector3(10, 10, 0));
}

}  // namespace
