/*
 * Checks how a Mesh is built and kept consistent. Vertices that lie close together are welded into
 * one index, addTriangle adds the sides that are not yet listed as edges, and rebuildEdges makes
 * that list again from the triangles. Most tests start from a cube built through these calls.
 * Further tests cover bounds, names, copies and colours, and hold the faster weld grid against the
 * plain scan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mesh/Mesh.h"

namespace {

MeshTriangle tri(uint32_t a, uint32_t b, uint32_t c) {
    MeshTriangle t;
    t.v[0] = a; t.v[1] = b; t.v[2] = c;
    return t;
}

// A unit cube from 12 triangles, two per side sharing the side's diagonal.
Mesh cube() {
    Mesh m;
    uint32_t v[8];
    // The bits of i are the coordinates: i = 5 gives (1, 0, 1). The corners lie too far apart to
    // weld, so v[i] equals i.
    for (int i = 0; i < 8; ++i)
        v[i] = m.addVertex({static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>((i >> 2) & 1)});
    // Each row goes round one side, so q[0] to q[2] is the diagonal both triangles share.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m.addTriangle(tri(v[q[0]], v[q[1]], v[q[2]]));
        m.addTriangle(tri(v[q[0]], v[q[2]], v[q[3]]));
    }
    return m;
}

TEST(Mesh, AddVertexWeldsWithinManhattanDistance) {
    Mesh m;
    EXPECT_EQ(m.addVertex({0, 0, 0}), 0u);
    EXPECT_EQ(m.addVertex({0.005f, 0.005f, 0.005f}), 0u);  // 0.015 in all
    EXPECT_EQ(m.addVertex({0.01f, 0.01f, 0.0f}), 1u);      // 0.02 is not below the limit
    EXPECT_EQ(m.vertices.size(), 2u);
    EXPECT_EQ(m.vertices[1].selected, 0);
}

TEST(Mesh, CubeHasEightVerticesAndEighteenEdges) {
    Mesh m = cube();
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangles.size(), 12u);
    // 12 cube edges and 6 diagonals, each listed once although two triangles use it.
    EXPECT_EQ(m.edges.size(), 18u);
    m.addTriangle(tri(0, 1, 3));  // sides already listed in either direction
    EXPECT_EQ(m.edges.size(), 18u);
}

TEST(Mesh, RebuildEdgesListsOnlyRemainingSides) {
    Mesh m = cube();
    // Cutting the list directly does not touch the edges, so they must be rebuilt. Two triangles
    // have 6 sides and share one, which leaves 5.
    m.triangles.resize(2);  // one side left
    m.rebuildEdges();
    EXPECT_EQ(m.edges.size(), 5u);
}

TEST(Mesh, NormalsAndBounds) {
    Mesh m = cube();
    m.computeNormals();
    m.computeBounds();
    EXPECT_FLOAT_EQ(length(m.triangles[0].normal), 1.0f);
    EXPECT_EQ(m.bounds.min, Vector3(0, 0, 0));
    EXPECT_EQ(m.bounds.max, Vector3(1, 1, 1));
    EXPECT_EQ(m.centre, Vector3(0.5f, 0.5f, 0.5f));
    Mesh empty;
    // Without vertices the bounds stay inverted, min above max, which tells an empty mesh from a
    // real box.
    empty.computeBounds();
    EXPECT_FLOAT_EQ(empty.bounds.min.x, 99999.9f);
    EXPECT_FLOAT_EQ(empty.bounds.max.x, -99999.9f);
}

TEST(Mesh, NamesRunAndCopiesAreDeep) {
    std::string a = next_mesh_name(), b = next_mesh_name();
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a.substr(0, 4), "mesh");
    EXPECT_EQ(std::stoi(b.substr(4)), std::stoi(a.substr(4)) + 1);
    Mesh m = cube(), c;
    c.copyFrom(m);
    m.vertices[0].position.x = 5;
    EXPECT_EQ(c.vertices[0].position.x, 0.0f);
}

TEST(Mesh, RandomColourRanges) {
    for (int i = 0; i < 200; ++i) {
        Vector3 c = randomMeshColour();
        EXPECT_GE(c.x, 0.40f - 1e-6f); EXPECT_LE(c.x, 0.69f + 1e-6f);
        EXPECT_GE(c.y, 0.10f - 1e-6f); EXPECT_LE(c.y, 0.19f + 1e-6f);
        EXPECT_GE(c.z, 0.40f - 1e-6f); EXPECT_LE(c.z, 0.69f + 1e-6f);
    }
}

}  // namespace

namespace {

// The weld grid must pick exactly the vertex the plain scan picks, also for clusters of near points.
TEST(VertexWeldGrid, MatchesLinearScan) {
    Mesh scanned, gridded;
    VertexWeldGrid grid;
    // The fixed seed repeats the same sequence on each run.
    std::minstd_rand rng(7);
    std::uniform_real_distribution<float> d(-0.05f, 0.05f);
    for (int i = 0; i < 3000; ++i) {
        // Columns 0.03 apart with a jitter of up to 0.05 overlap, and layers 0.015 apart are
        // within welding range, so a point can have several candidates. For i = 20 the column
        // centre is 0.09 and z is 0.03.
        Vector3 p{std::floor(static_cast<float>(i % 17)) * 0.03f + d(rng), d(rng), static_cast<float>(i % 3) * 0.015f};
        // Stops at the first mismatch, since the indices after it would differ as well.
        ASSERT_EQ(grid.addVertex(gridded, p), scanned.addVertex(p)) << i;
    }
    EXPECT_EQ(gridded.vertices.size(), scanned.vertices.size());
}

TEST(Mesh, RebuildEdgesKeepsTriangleOrder) {
    Mesh a = cube(), b = cube();
    // The edges of a were listed triangle by triangle as they were added; the rebuilt list must
    // match in order and direction, as code may hold edge indices.
    b.rebuildEdges();
    ASSERT_EQ(a.edges.size(), b.edges.size());
    for (size_t i = 0; i < a.edges.size(); ++i) {
        EXPECT_EQ(a.edges[i].v[0], b.edges[i].v[0]);
        EXPECT_EQ(a.edges[i].v[1], b.edges[i].v[1]);
    }
}

}  // namespace
