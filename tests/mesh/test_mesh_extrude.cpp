#include <gtest/gtest.h>

#include "MeshFixtures.h"
#include "mesh/MeshExtrude.h"

using namespace meshfix;

namespace {

TEST(ExtrudeFaces, OneTriangleOneStepAddsSixWallsAndMovesIt) {
    Mesh m;
    m.addVertex({0, 0, 0}), m.addVertex({1, 0, 0}), m.addVertex({0, 1, 0});
    m.addTriangle(tri(0, 1, 2)).selected = 1;
    m.computeNormals();
    std::vector<size_t> added;
    EXPECT_EQ(extrudeFaces(m, {0, 0, 4}, 1, added), 1u);
    expectSound(m);
    EXPECT_EQ(m.triangles.size(), 7u);
    EXPECT_EQ(added.size(), 6u);
    EXPECT_EQ(m.vertices.size(), 6u);
    // The cap moved up and stays selected; the walls face outwards (away from the prism's axis).
    const MeshTriangle& cap = m.triangles[0];
    EXPECT_TRUE(cap.selected);
    for (uint32_t v : cap.v) EXPECT_EQ(m.vertices[v].position.z, 4.0f);
    const Vector3 axis{1.0f / 3, 1.0f / 3, 0};
    for (size_t i : added) {
        const MeshTriangle& t = m.triangles[i];
        Vector3 c = (m.vertices[t.v[0]].position + m.vertices[t.v[1]].position + m.vertices[t.v[2]].position) * (1.0f / 3);
        c.z = 0;
        EXPECT_GT(dot(t.normal, c - axis), 0.0f) << i;
        EXPECT_FALSE(t.selected);
    }
    // A closed prism but for the missing bottom: 3 + 3 + 3 sides... every wall edge is listed once.
    Mesh fresh = m;
    fresh.rebuildEdges();
    EXPECT_EQ(m.edges.size(), fresh.edges.size());
}

TEST(ExtrudeFaces, BorderOfSeveralTrianglesAndSteps) {
    const struct {
        int w, h, steps;
        size_t walls, vertices;
    } cases[] = {
        // A 2 x 1 grid has a border of 6 sides: two walls per side per step; its inner points
        // (none here) and the old cap are dropped except where walls hold them.
        {2, 1, 1, 12, 12},
        {2, 1, 3, 36, 24},
        {2, 2, 1, 16, 9 + 8},  // the centre point of the 3 x 3 points is only the cap's: dropped
    };
    for (const auto& c : cases) {
        Mesh m = grid(c.w, c.h);
        for (MeshTriangle& t : m.triangles) t.selected = 1;
        const size_t caps = m.triangles.size();
        std::vector<size_t> added;
        EXPECT_EQ(extrudeFaces(m, {0, 0, 6}, c.steps, added), caps);
        EXPECT_EQ(added.size(), c.walls);
        EXPECT_EQ(m.triangles.size(), caps + c.walls);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.w << "x" << c.h << " " << c.steps;
        expectSound(m);
        EXPECT_EQ(m.bounds.max.z, 6.0f);
        EXPECT_EQ(countFacing(m, {0, 0, 1}), static_cast<int>(caps));
    }
}

TEST(ExtrudeEdges, EachSelectedEdgeGrowsABandOfTwoTrianglesPerStep) {
    const struct {
        std::vector<std::pair<uint32_t, uint32_t>> edges;
        int steps;
        size_t triangles, vertices;
    } cases[] = {
        {{}, 1, 2, 4},
        {{{0, 1}}, 1, 4, 6},
        {{{0, 1}}, 4, 10, 12},
        {{{0, 1}, {1, 3}}, 1, 6, 7},  // the shared corner's moved point is welded
    };
    for (const auto& c : cases) {
        Mesh m = grid(1, 1);
        for (auto [a, b] : c.edges) m.edges[edgeIndex(m, a, b)].selected = 1;
        std::vector<size_t> added;
        EXPECT_EQ(extrudeEdges(m, {0, 0, -8}, c.steps, added), c.edges.size());
        EXPECT_EQ(m.triangles.size(), c.triangles);
        EXPECT_EQ(added.size(), c.triangles - 2);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        expectSound(m);
        Mesh fresh = m;
        fresh.rebuildEdges();
        EXPECT_EQ(m.edges.size(), fresh.edges.size());
        if (!c.edges.empty()) {
            EXPECT_EQ(m.bounds.min.z, -8.0f);
        }
    }
}

TEST(Extrude, RefusesStepCountsOutsideTheRange) {
    for (int steps : {0, -3, kMaxExtrudeSteps + 1}) {
        Mesh m = grid(1, 1);
        for (MeshTriangle& t : m.triangles) t.selected = 1;
        for (MeshEdge& e : m.edges) e.selected = 1;
        std::vector<size_t> added;
        EXPECT_EQ(extrudeFaces(m, {0, 0, 1}, steps, added), 0u);
        EXPECT_EQ(extrudeEdges(m, {0, 0, 1}, steps, added), 0u);
        EXPECT_EQ(m.triangles.size(), 2u);
        EXPECT_TRUE(added.empty());
    }
}

}  // namespace
