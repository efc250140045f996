/*
 * Tests patch tessellation, evaluation of single surface points, edge lengths and the quadratic
 * Bezier function beneath them. Flat patches give results that can be worked out by hand. For
 * harder shapes a slow, simple tessellation is built next to the real one and the two meshes are
 * compared bit for bit, including the order of vertices, triangles and edges. Changes to either
 * one's arithmetic or order of work therefore show up here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <array>
#include <functional>
#include <limits>

#include "patch/Patch.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::flatPatch;

// Here n is the number of steps down the rows of a piece and m the number across its columns. A
// piece covers 3 x 3 control points and shares its border with the next, so 3 x 5 points at 3, 3
// give (3 + 1) * (2 * 3 + 1) = 28 vertices and 2 * 3 * 6 = 36 triangles.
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
        // The sign is left open: the test asks for a unit normal along z, not for a facing.
        EXPECT_NEAR(std::fabs(t.normal.z), 1.0f, 1e-5f);
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = p.mesh.vertices[t.v[k]].position;
            EXPECT_NEAR(t.st[k].s, v.x / 32.0f, 1e-5f);  // linear grid: s follows x
            EXPECT_NEAR(t.st[k].t, v.y / 16.0f, 1e-5f);
        }
    }
}

// The tessellation in its plain form: every cell corner evaluated on its own and welded by a scan
// of all vertices so far, every triangle added with its edges. The fast one must build the same mesh.
Mesh plainTessellation(const Patch& p, int n, int m) {
    Mesh mesh;
    // Evaluates piece (i, j), whose control points start at row 2i and column 2j. Each of its
    // three rows is first reduced to one point at sigma, then those three to the result at tau.
    // Swapping the two steps is the same in theory but may round differently, and the meshes are
    // compared by bits.
    auto sample = [&](int i, int j, float sigma, float tau, Vector3& position, TexPair& st, TexPair& lightmap) {
        Vector3 q[3];
        TexPair qs[3], ql[3];
        for (int r = 0; r < 3; ++r) {
            const PatchPoint &a = p.at(2 * i + r, 2 * j), &b = p.at(2 * i + r, 2 * j + 1), &c = p.at(2 * i + r, 2 * j + 2);
            q[r] = quadraticBezier(a.position(), b.position(), c.position(), sigma);
            qs[r] = quadraticBezier(TexPair{a.s, a.t}, TexPair{b.s, b.t}, TexPair{c.s, c.t}, sigma);
            ql[r] = quadraticBezier(TexPair{a.lightmapS, a.lightmapT}, TexPair{b.lightmapS, b.lightmapT},
                                    TexPair{c.lightmapS, c.lightmapT}, sigma);
        }
        position = quadraticBezier(q[0], q[1], q[2], tau);
        st = quadraticBezier(qs[0], qs[1], qs[2], tau);
        lightmap = quadraticBezier(ql[0], ql[1], ql[2], tau);
    };
    for (int i = 0; i < (p.rows - 1) / 2; ++i)
        for (int j = 0; j < (p.columns - 1) / 2; ++j)
            for (int c = 0; c < m; ++c)
                for (int d = 0; d < n; ++d) {
                    Vector3 pos[4];
                    TexPair st[4], lm[4];
                    uint32_t v[4];
                    // Each pair is (step across, step down). Corners 1 and 2 are the ends of the
                    // diagonal that the triangles (0, 1, 2) and (2, 1, 3) share, and both
                    // triangles turn the same way.
                    const int corners[4][2] = {{c, d}, {c, d + 1}, {c + 1, d}, {c + 1, d + 1}};
                    for (int k = 0; k < 4; ++k) {
                        sample(i, j, static_cast<float>(corners[k][0]) / m, static_cast<float>(corners[k][1]) / n,
                               pos[k], st[k], lm[k]);
                        // May return the index of an earlier vertex when the position is close
                        // enough. The texture and lightmap coordinates stay with the triangle's
                        // corner, so welding does not lose them.
                        v[k] = mesh.addVertex(pos[k]);
                    }
                    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{2, 1, 3}}) {
                        MeshTriangle t;
                        for (int k = 0; k < 3; ++k) {
                            t.v[k] = v[tri[k]];
                            t.st[k] = st[tri[k]];
                            t.lightmap[k] = lm[tri[k]];
                        }
                        mesh.addTriangle(t);
                    }
                }
    mesh.computeBounds();
    mesh.computeNormals();
    return mesh;
}

// Stricter than == for zeros, as 0 and -0 differ, but a NaN matches a NaN with the same bits. The
// case with an infinite point needs that, since arithmetic on infinity can give NaN, which is
// never == to itself.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(const Vector3& a, const Vector3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
bool sameBits(const TexPair& a, const TexPair& b) { return sameBits(a.s, b.s) && sameBits(a.t, b.t); }

TEST(PatchTessellate, SameMeshAsThePlainWeldOfEveryCellCorner) {
    const float inf = std::numeric_limits<float>::infinity();
    // The shapes strain the weld: repeated points, steps close to its distance, and coordinates
    // where floats are coarse. At 3e7 neighbouring floats are 2 apart, so the offsets of at most
    // 0.32 between control points vanish in x and y. The last two cases go past 2^40 and to
    // infinity, where a position no longer fits an ordinary integer grid.
    const struct {
        const char* what;
        int rows, columns, n, m;
        std::function<void(Patch&)> shape;
    } cases[] = {
        {"flat", 3, 3, 6, 6, [](Patch&) {}},
        {"curved, many pieces", 9, 7, 6, 4,
         [](Patch& p) { for (PatchPoint& pt : p.points) pt.z = 20.0f * std::sin(pt.x * 0.1f) * std::cos(pt.y * 0.07f); }},
        {"coinciding rows", 5, 5, 3, 3, [](Patch& p) { for (int k = 0; k < 5; ++k) p.at(0, k).setPosition({1, 1, 1}); }},
        {"all points equal", 3, 5, 4, 4, [](Patch& p) { for (PatchPoint& pt : p.points) pt.setPosition({7, 7, 7}); }},
        // Steps just below and just above the weld distance, across cell borders of any grid.
        {"near the weld distance", 3, 9, 16, 16,
         [](Patch& p) { for (int k = 0; k < 9; ++k) for (int r = 0; r < 3; ++r) p.at(r, k).setPosition({0.0189f * k + 0.0101f * r, 0.0004f * k, -0.0051f * r}); }},
        {"far from the origin", 3, 5, 6, 6,
         [](Patch& p) { for (PatchPoint& pt : p.points) pt.setPosition(pt.position() * 0.01f + Vector3{3e7f, -3e7f, 1e5f}); }},
        {"beyond 2^40", 3, 3, 3, 3,
         [](Patch& p) { for (PatchPoint& pt : p.points) pt.setPosition(pt.position() * 1e11f + Vector3{2e12f, 0, 0}); }},
        {"an infinite point", 3, 3, 3, 3, [inf](Patch& p) { p.at(1, 1).z = inf; }},
    };
    for (const auto& c : cases) {
        Patch p = flatPatch(c.rows, c.columns);
        c.shape(p);
        p.tessellate(c.n, c.m);
        const Mesh plain = plainTessellation(p, c.n, c.m);
        // The sizes are asserted first because the loops below index both meshes by the plain
        // one's counts.
        ASSERT_EQ(p.mesh.vertices.size(), plain.vertices.size()) << c.what;
        ASSERT_EQ(p.mesh.triangles.size(), plain.triangles.size()) << c.what;
        ASSERT_EQ(p.mesh.edges.size(), plain.edges.size()) << c.what;
        for (size_t i = 0; i < plain.vertices.size(); ++i)
            EXPECT_TRUE(sameBits(p.mesh.vertices[i].position, plain.vertices[i].position)) << c.what << " vertex " << i;
        for (size_t i = 0; i < plain.triangles.size(); ++i) {
            const MeshTriangle &a = p.mesh.triangles[i], &b = plain.triangles[i];
            EXPECT_TRUE(sameBits(a.normal, b.normal)) << c.what << " triangle " << i;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.v[k], b.v[k]) << c.what << " triangle " << i;
                EXPECT_TRUE(sameBits(a.st[k], b.st[k]) && sameBits(a.lightmap[k], b.lightmap[k])) << c.what;
            }
        }
        // Edges are compared by position in the list and by direction, so finding the same edges
        // in another order is a failure.
        for (size_t i = 0; i < plain.edges.size(); ++i)
            EXPECT_TRUE(p.mesh.edges[i].v[0] == plain.edges[i].v[0] && p.mesh.edges[i].v[1] == plain.edges[i].v[1])
                << c.what << " edge " << i;
        EXPECT_TRUE(sameBits(p.bounds.min, plain.bounds.min) && sameBits(p.bounds.max, plain.bounds.max)) << c.what;
    }
}

TEST(PatchTessellate, RetessellationKeepsControlPoints) {
    Patch p = flatPatch(3, 3);
    p.at(1, 1).z = 10.0f;
    std::vector<PatchPoint> before = p.points;
    p.tessellate(3, 3);
    size_t coarse = p.mesh.vertices.size();
    p.tessellate(8, 8);
    // One piece gives 4 x 4 = 16 vertices at 3 steps and 9 x 9 = 81 at 8.
    EXPECT_GT(p.mesh.vertices.size(), coarse);
    ASSERT_EQ(p.points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.points[i].z, before[i].z);
}

TEST(PatchTessellate, CoincidingRowMergesVertices) {
    Patch p = flatPatch(3, 3);
    for (int c = 0; c < 3; ++c) p.at(0, c).setPosition({0, 0, 0});  // degenerate first row
    p.tessellate(3, 3);
    // The four vertices of the first grid row fall on one point, leaving 13 of 16. The triangles
    // touching that row stay in the mesh even if they have lost their area, so their number is
    // still 2 * 3 * 3 = 18.
    EXPECT_LT(p.mesh.vertices.size(), 16u);
    EXPECT_EQ(p.mesh.triangles.size(), 18u);
}

TEST(PatchTessellate, InvalidGridGivesEmptyMesh) {
    // Pieces share their border rows, so a grid needs an odd number of them; 4 rows cannot be
    // divided.
    Patch p = flatPatch(4, 3);
    p.tessellate(3, 3);
    EXPECT_TRUE(p.mesh.vertices.empty());
}

TEST(PatchEvaluate, FlatPatchPositionAndNormal) {
    Patch p = flatPatch(3, 5);
    Vector3 pos{-1, -1, -1}, n;
    // Sample 2 of 5 across and 1 of 3 down is the middle one each way, so the result is the
    // patch's centre, (16, 8).
    ASSERT_TRUE(p.evaluateAt(2, 1, 5, 3, pos, n));  // sigma 0.5, tau 0.5
    EXPECT_NEAR(pos.x, 16.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 8.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f);
    Vector3 untouched{7, 7, 7};
    EXPECT_FALSE(p.evaluateAt(9, 0, 5, 3, untouched, n));  // sigma 2: no piece
    EXPECT_EQ(untouched, Vector3(7, 7, 7));
    // On failure the position is left alone but the normal is not: it held the flat patch's normal
    // along z and is now (1, 0, 0).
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
    // The first piece now dips to y = -20 halfway, at x = 8. The two straight lines to that point
    // and back already measure about 43, so 40 is a safe lower bound for the whole edge.
    EXPECT_GT(across, 40.0f);
}

TEST(Bezier, QuadraticEndPointsAndMiddle) {
    Vector3 a{0, 0, 0}, b{10, 20, 0}, c{20, 0, 0};
    EXPECT_EQ(quadraticBezier(a, b, c, 0.0f), a);
    EXPECT_EQ(quadraticBezier(a, b, c, 1.0f), c);
    // The weights at 0.5 are 1/4, 1/2 and 1/4: x is 0 + 5 + 5 and y is 0 + 10 + 0. The curve
    // reaches half the height of its middle control point.
    EXPECT_EQ(quadraticBezier(a, b, c, 0.5f), Vector3(10, 10, 0));
}

}  // namespace
