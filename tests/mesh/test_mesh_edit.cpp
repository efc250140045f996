/*
 * Checks the edits that change a mesh's triangles: inverting, splitting edges, flipping a shared
 * edge and removing triangles. Each test builds a small flat grid, marks triangles or edges as
 * selected, runs one edit and compares counts and corners with known values. After most edits
 * expectSound confirms that indices are valid and normals agree with the winding. The edge list is
 * stored apart from the triangles, so the splitting tests also compare it with a freshly rebuilt
 * one.
 */
#include <gtest/gtest.h>

#include <set>

#include "MeshFixtures.h"
#include "mesh/MeshEdit.h"

using namespace meshfix;

namespace {

// Puts the smaller index first, so 3-0 and 0-3 count as the same side. It also checks as it
// collects: a failed insert means the mesh lists a side twice.
std::set<std::pair<uint32_t, uint32_t>> edgeSet(const Mesh& m) {
    std::set<std::pair<uint32_t, uint32_t>> set;
    for (const MeshEdge& e : m.edges) EXPECT_TRUE(set.emplace(std::min(e.v[0], e.v[1]), std::max(e.v[0], e.v[1])).second);
    return set;
}
// Takes the mesh by value, so the rebuild does not repair the caller's edge list before it is
// compared.
std::set<std::pair<uint32_t, uint32_t>> rebuiltEdgeSet(Mesh m) {
    m.rebuildEdges();
    return edgeSet(m);
}

TEST(InvertTriangles, TurnsSelectedOrAllAndTwiceRestores) {
    const struct {
        bool wholeMesh;
        std::vector<int> selected;
        size_t turned;
    } cases[] = {
        {false, {}, 0}, {false, {1}, 1}, {false, {0, 3}, 2}, {true, {}, 4}, {true, {2}, 4},
    };
    for (const auto& c : cases) {
        Mesh m = grid(2, 1);
        for (int i : c.selected) m.triangles[i].selected = 1;
        const Mesh before = m;
        // With wholeMesh set the selection is ignored: selecting only triangle 2 still turns all
        // 4.
        EXPECT_EQ(invertTriangles(m, c.wholeMesh), c.turned);
        expectSound(m);
        EXPECT_EQ(countFacing(m, {0, 0, -1}), static_cast<int>(c.turned));
        for (size_t i = 0; i < m.triangles.size(); ++i) {
            const bool turned = c.wholeMesh || m.triangles[i].selected;
            const MeshTriangle &now = m.triangles[i], &was = before.triangles[i];
            // Inverting swaps corners 0 and 1 together with their texture coordinates and leaves
            // corner 2 alone.
            EXPECT_EQ(now.v[0], turned ? was.v[1] : was.v[0]);
            EXPECT_EQ(now.st[0], turned ? was.st[1] : was.st[0]);
            EXPECT_EQ(now.v[2], was.v[2]);
        }
        invertTriangles(m, c.wholeMesh);
        for (size_t i = 0; i < m.triangles.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(m.triangles[i].v[k], before.triangles[i].v[k]);
                EXPECT_EQ(m.triangles[i].st[k], before.triangles[i].st[k]);
            }
            EXPECT_EQ(m.triangles[i].normal, before.triangles[i].normal);
        }
    }
}

TEST(SplitSelectedEdges, EachTriangleOnASelectedSideBecomesTwo) {
    // grid(1, 1): vertices 0 (0,0) 1 (1,0) 2 (0,1) 3 (1,1); triangles (0,1,3) and (0,3,2).
    const struct {
        std::vector<std::pair<uint32_t, uint32_t>> edges;
        // split counts the triangles cut, not the edges: the diagonal alone gives 2. Each cut adds
        // one triangle, and each new middle point adds one vertex.
        size_t split, triangles, vertices;
    } cases[] = {
        {{}, 0, 2, 4},
        {{{0, 1}}, 1, 3, 5},         // outer side: one triangle
        {{{0, 3}}, 2, 4, 5},         // the diagonal: both, one shared middle point
        {{{0, 1}, {3, 2}}, 2, 4, 6}, // one side each
        {{{0, 1}, {1, 3}}, 1, 3, 5}, // two sides of one triangle: only the first listed edge
        {{{0, 1}, {0, 3}}, 2, 4, 6}, // the diagonal stays a side of the first triangle's half
    };
    for (const auto& c : cases) {
        Mesh m = grid(1, 1);
        // edgeIndex accepts the ends in either order but returns -1 for a side that is not there,
        // so the table may only name real sides.
        for (auto [a, b] : c.edges) m.edges[edgeIndex(m, a, b)].selected = 1;
        EXPECT_EQ(splitSelectedEdges(m), c.split);
        EXPECT_EQ(m.triangles.size(), c.triangles);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        expectSound(m);
        EXPECT_EQ(countFacing(m, {0, 0, 1}), static_cast<int>(c.triangles));
        EXPECT_EQ(edgeSet(m), rebuiltEdgeSet(m)) << "every side listed once, nothing else";
        // Texture coordinates follow the positions in this grid, also at the new middles.
        for (const MeshTriangle& t : m.triangles)
            for (int k = 0; k < 3; ++k) {
                // The middle of side 0-1 is (0.5, 0), so its s must be halfway between 0 and 1
                // too.
                EXPECT_FLOAT_EQ(t.st[k].s, m.vertices[t.v[k]].position.x);
                EXPECT_FLOAT_EQ(t.st[k].t, m.vertices[t.v[k]].position.y);
            }
    }
}

TEST(SplitSelectedEdges, AMiddleOnAnOldPointWeldsAndTheEdgesAreListedAfresh) {
    Mesh m = grid(1, 1);
    m.addVertex({0.5f, 0, 0});  // lies where the side 0-1 is split
    m.edges[static_cast<size_t>(edgeIndex(m, 0, 1))].selected = 1;
    EXPECT_EQ(splitSelectedEdges(m), 1u);
    // The middle takes over the waiting vertex 4, so no sixth vertex appears.
    EXPECT_EQ(m.vertices.size(), 5u);
    // Triangle (0, 1, 3) is shortened in place: its corner 1 is replaced by the middle, vertex 4.
    EXPECT_EQ(m.triangles[0].v[1], 4u);
    EXPECT_EQ(edgeSet(m), rebuiltEdgeSet(m));
    expectSound(m);
}

TEST(FlipEdge, TurnsTheDiagonalOfTwoTriangles) {
    Mesh m = grid(1, 1);
    const int diagonal = edgeIndex(m, 0, 3);
    ASSERT_TRUE(flipEdge(m, static_cast<size_t>(diagonal)));
    expectSound(m);
    EXPECT_EQ(countFacing(m, {0, 0, 1}), 2);
    EXPECT_EQ(edgeIndex(m, 0, 3), -1);
    // The record keeps its place in the list, so an index held by the caller stays usable and the
    // second flip below can use it again.
    EXPECT_EQ(edgeIndex(m, 1, 2), diagonal) << "the edge record names the new diagonal";
    for (const MeshTriangle& t : m.triangles) {
        bool has1 = false, has2 = false;
        for (int k = 0; k < 3; ++k) {
            has1 = has1 || t.v[k] == 1;
            has2 = has2 || t.v[k] == 2;
            EXPECT_FLOAT_EQ(t.st[k].s, m.vertices[t.v[k]].position.x);
        }
        // Both triangles must contain the new diagonal 1-2.
        EXPECT_TRUE(has1 && has2);
    }
    // Flipping again gives the first diagonal back.
    ASSERT_TRUE(flipEdge(m, static_cast<size_t>(diagonal)));
    EXPECT_EQ(edgeIndex(m, 0, 3), diagonal);
}

TEST(FlipEdge, RefusesWhatIsNotAQuadrilateral) {
    const struct {
        const char* name;
        uint32_t a, b;
    } cases[] = {{"border edge, one triangle", 0, 1}, {"index outside the list", 99, 99}};
    for (const auto& c : cases) {
        Mesh m = grid(1, 1);
        const Mesh before = m;
        const int e = edgeIndex(m, c.a, c.b);
        // The second case finds no edge, so 99 is passed, beyond the end of the list.
        EXPECT_FALSE(flipEdge(m, e < 0 ? 99 : static_cast<size_t>(e))) << c.name;
        for (size_t i = 0; i < m.triangles.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(m.triangles[i].v[k], before.triangles[i].v[k]) << c.name;
    }
    // Three triangles on one side: not flipped.
    Mesh fan = grid(1, 1);
    const uint32_t extra = fan.addVertex({0.5f, 0.5f, 1});
    // The diagonal now has three triangles, and no single pair forms the quadrilateral to turn.
    fan.addTriangle(tri(0, 3, extra));
    fan.computeNormals();
    EXPECT_FALSE(flipEdge(fan, static_cast<size_t>(edgeIndex(fan, 0, 3))));
}

TEST(FlipBetweenSelectedTriangles, NeedsExactlyTwoSharingASide) {
    const struct {
        std::vector<int> selected;
        bool flipped;
    } cases[] = {{{}, false}, {{0}, false}, {{0, 1}, true}, {{0, 2}, false}, {{0, 1, 2}, false}};
    // grid(2, 1): triangles 0, 1 share the diagonal of the first square; 0 and 2 share nothing.
    for (const auto& c : cases) {
        Mesh m = grid(2, 1);
        // Triangle 0 is (0, 1, 4) and triangle 2 is (1, 2, 5): they meet at corner 1 but have no
        // common side, so nothing is flipped.
        for (int i : c.selected) m.triangles[i].selected = 1;
        EXPECT_EQ(flipBetweenSelectedTriangles(m), c.flipped);
        // 0-4 is the diagonal of the first square and disappears only when the flip takes place.
        EXPECT_EQ(edgeIndex(m, 0, 4) < 0, c.flipped);
        expectSound(m);
    }
}

TEST(RemoveSelectedTriangles, KeepsOnlyUsedVertices) {
    Mesh m = grid(2, 1);
    m.triangles[0].selected = m.triangles[1].selected = 1;
    EXPECT_EQ(removeSelectedTriangles(m), 2u);
    EXPECT_EQ(m.triangles.size(), 2u);
    // Vertices 0 and 3 belonged only to the removed square and go with it. The other four are
    // renumbered, so the remaining triangles must be pointed at the new indices, which expectSound
    // checks.
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.edges.size(), 5u);
    EXPECT_EQ(m.bounds.min.x, 1.0f);
    expectSound(m);
    // The selected triangles are gone, so a second call finds nothing to remove.
    EXPECT_EQ(removeSelectedTriangles(m), 0u);
}

}  // namespace
