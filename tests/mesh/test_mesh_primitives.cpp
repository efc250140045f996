/*
 * Builds each primitive kind into a fresh mesh and checks it against counts that can be worked out
 * by hand, then against its geometry: bounds, facing, shared edges and texture coordinates. The
 * box, flat surface, cylinder and sphere go through the same build call, which reads the three
 * counts differently for each kind. The last test feeds it counts and a kind that it has to
 * refuse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshFixtures.h"
#include "mesh/MeshPrimitives.h"

using namespace meshfix;

namespace {

// Every triangle faces away from the box centre (the primitives are closed or one-sided outward).
int facingOut(const Mesh& m, const Vector3& centre) {
    int n = 0;
    for (const MeshTriangle& t : m.triangles) {
        const Vector3 c = (m.vertices[t.v[0]].position + m.vertices[t.v[1]].position + m.vertices[t.v[2]].position) * (1.0f / 3);
        // The comparison is strict, so a triangle with a zero normal counts as not facing outwards
        // and the total falls short.
        n += dot(t.normal, c - centre) > 0 ? 1 : 0;
    }
    return n;
}

TEST(BuildPrimitive, CountsOfEveryKind) {
    const Vector3 lo{0, 0, 0}, hi{64, 32, 16};
    // Box points are the full lattice less its inside: for 2, 3, 4 that is 60 - 6 = 54. Each
    // sphere level multiplies the triangles by four, from 32 at level 1 to 8192 at level 5. A
    // three-sided cylinder cannot touch all sides of the box, hence fillsBox = false. The mixed
    // spellings require that case in the kind is ignored.
    const struct {
        const char* kind;
        int nx, ny, nz;
        size_t triangles, vertices;
        bool closed;
        bool fillsBox = true;  // reaches the box's sides in x and y
    } cases[] = {
        {"Kutu", 1, 1, 1, 12, 8, true},
        {"kutu", 2, 3, 4, 2 * 2 * (3 * 4 + 4 * 2 + 2 * 3), 3 * 4 * 5 - 2 * 3 * 1, true},
        {"Yuzey", 4, 4, 0, 32, 25, false},
        {"Silindir", 3, 8, 0, 16 + 3 * 8 * 2, 2 + 8 * 4, true},
        {"SILINDIR", 1, 3, 0, 6 + 6, 2 + 6, true, false},
        {"Kure", 1, 0, 0, 32, 18, true},
        {"Kure", 3, 0, 0, 512, 258, true},
        {"Kure", 9, 0, 0, 8192, 4098, true},  // lowered to level 5
    };
    for (const auto& c : cases) {
        Mesh m;
        ASSERT_TRUE(build_primitive(m, c.kind, c.nx, c.ny, c.nz, lo, hi)) << c.kind;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.kind << c.nx;
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.kind << c.nx;
        expectSound(m);
        EXPECT_EQ(m.name.substr(0, 4), "mesh");
        if (c.fillsBox) {
            EXPECT_NEAR(m.bounds.min.x, 0, 1e-3f);
            EXPECT_NEAR(m.bounds.max.x, 64, 1e-3f);
            EXPECT_NEAR(m.bounds.max.y, 32, 1e-3f);
        }
        EXPECT_NEAR(m.bounds.max.z, 16, 1e-3f);
        if (c.closed) {
            EXPECT_EQ(facingOut(m, (lo + hi) * 0.5f), static_cast<int>(m.triangles.size())) << c.kind;
            Mesh fresh = m;
            fresh.rebuildEdges();
            // Three sides per triangle, each shared by two: 12 triangles give 18 edges.
            EXPECT_EQ(m.edges.size() * 2, m.triangles.size() * 3) << "closed: every side shared by two";
        }
    }
}

TEST(BuildPrimitive, SurfaceLiesOnTheThinnestAxisAtItsMaximum) {
    // The last case is a cube, where all axes tie and x wins.
    const struct {
        Vector3 hi;
        Vector3 normal;
    } cases[] = {{{64, 64, 8}, {0, 0, 1}}, {{64, 4, 64}, {0, 1, 0}}, {{2, 64, 64}, {1, 0, 0}}, {{8, 8, 8}, {1, 0, 0}}};
    for (const auto& c : cases) {
        Mesh m;
        ASSERT_TRUE(build_primitive(m, "Yuzey", 2, 3, 0, {0, 0, 0}, c.hi));
        EXPECT_EQ(m.triangles.size(), 12u);
        EXPECT_EQ(countFacing(m, c.normal), 12);
        // The normal is a unit axis, so the dot product picks out the one coordinate that must
        // equal the box's maximum.
        for (const MeshVertex& v : m.vertices) EXPECT_EQ(dot(v.position, c.normal), dot(c.hi, c.normal));
    }
}

TEST(BuildPrimitive, TextureCoordinates) {
    Mesh box;
    ASSERT_TRUE(build_primitive(box, "Kutu", 2, 2, 2, {0, 0, 0}, {8, 8, 8}));
    for (const MeshTriangle& t : box.triangles)
        for (const TexPair& st : t.st) {
            EXPECT_TRUE(st.s == 0 || st.s == 0.5f || st.s == 1);
            EXPECT_TRUE(st.t == 0 || st.t == 0.5f || st.t == 1);
        }
    Mesh sphere;
    ASSERT_TRUE(build_primitive(sphere, "Kure", 2, 0, 0, {-8, -8, -8}, {8, 8, 8}));
    for (const MeshTriangle& t : sphere.triangles)
        for (int k = 0; k < 3; ++k) {
            // The box is centred on the origin with equal sides, so the position itself gives the
            // angle.
            const Vector3 w = sphere.vertices[t.v[k]].position;
            EXPECT_NEAR(t.st[k].s, std::atan2(w.y, w.x) / 6.2831855f, 1e-5f);
            EXPECT_GE(t.st[k].t, -0.5f);
            EXPECT_LE(t.st[k].t, 0.5f);
        }
}

TEST(BuildPrimitive, RefusedCountsLeaveTheMeshEmpty) {
    const struct {
        const char* kind;
        int nx, ny, nz;
    } cases[] = {
        {"Kutu", 0, 1, 1},      {"Kutu", 1, -1, 1},     {"Kutu", 1, 1, kMaxPrimitiveDivisions + 1},
        {"Yuzey", 4, 0, 0},     {"Silindir", 0, 8, 0},  {"Silindir", 3, 2, 0},
        {"Silindir", 3, 1000000, 0}, {"Kure", 0, 0, 0}, {"Pyramid", 1, 1, 1},
    };
    for (const auto& c : cases) {
        Mesh m;
        // This vertex is there to show that a refused build also clears what the mesh held before.
        m.addVertex({1, 1, 1});
        EXPECT_FALSE(build_primitive(m, c.kind, c.nx, c.ny, c.nz, {0, 0, 0}, {8, 8, 8})) << c.kind;
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.triangles.empty());
    }
}

}  // namespace
