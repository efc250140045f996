/*
 * Checks picking a single mesh triangle with a ray and turning one into a polygon. Both tests
 * share one small mesh that holds a good triangle, a degenerate one and one with an invalid
 * corner, so each call is also tried on bad data.
 */
#include <gtest/gtest.h>

#include "core/Face.h"
#include "mesh/Mesh.h"

namespace {

// Triangle 0 lies in z = 0 facing +z; triangle 1 has three corners on one line; triangle 2 names
// a vertex that does not exist.
Mesh fixture() {
    Mesh m;
    const uint32_t a = m.addVertex({0, 0, 0}), b = m.addVertex({4, 0, 0}), c = m.addVertex({0, 4, 0});
    const uint32_t d = m.addVertex({8, 0, 0});
    MeshTriangle t;
    t.v[0] = a; t.v[1] = b; t.v[2] = c;
    m.triangles.push_back(t);
    t.v[0] = a; t.v[1] = b; t.v[2] = d;
    m.triangles.push_back(t);
    t.v[0] = a; t.v[1] = b; t.v[2] = 99;
    m.triangles.push_back(t);
    // Runs over the bad triangles too, so it must cope with a zero area and with index 99 when
    // only four vertices exist.
    m.computeNormals();
    return m;
}

TEST(MeshTriangle, PickTriangleCases) {
    const Mesh m = fixture();
    struct Case {
        const char* name;
        size_t index;
        Vector3 start, direction;
        float expected;  // <= 0: no hit
    };
    // The slanted ray lands on (2, 2, 0), which is on the long side x + y = 4, so a hit on the
    // border counts.
    const Case cases[] = {
        {"front side from above", 0, {1, 1, 5}, {0, 0, -1}, 5.0f},
        {"back side from below", 0, {1, 1, -3}, {0, 0, 1}, 3.0f},
        {"slanted onto the front", 0, {1, 1, 2}, normalized(Vector3{0.5f, 0.5f, -1}), length(Vector3{1, 1, 2})},
        {"beside the triangle", 0, {3, 3, 5}, {0, 0, -1}, -1.0f},
        {"pointing away", 0, {1, 1, 5}, {0, 0, 1}, -1.0f},
        {"parallel to the plane", 0, {-1, 1, 0.5f}, {1, 0, 0}, -1.0f},
        {"degenerate triangle", 1, {2, 0, 5}, {0, 0, -1}, -1.0f},
        {"corner out of range", 2, {1, 1, 5}, {0, 0, -1}, -1.0f},
        {"index out of range", 3, {1, 1, 5}, {0, 0, -1}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float d = m.pickTriangle(c.index, c.start, c.direction);
        if (c.expected > 0.0f) {
            EXPECT_NEAR(d, c.expected, 1e-4f);
        } else {
            // Any value that is not positive means a miss; the negated test would let NaN pass as
            // well.
            EXPECT_FALSE(d > 0.0f) << d;
        }
    }
}

TEST(MeshTriangle, TriangleAsPolygonCarriesCornersAndNormal) {
    const Mesh m = fixture();
    const Face f = m.triangleAsPolygon(0);
    ASSERT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.points[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(f.points[1], (Vector3{4, 0, 0}));
    EXPECT_EQ(f.points[2], (Vector3{0, 4, 0}));
    EXPECT_EQ(f.normal, (Vector3{0, 0, 1}));
    // Every per-point list matches the points, as the face tools expect.
    EXPECT_EQ(f.texCoords.size(), 3u);
    EXPECT_EQ(f.lightmapCoords.size(), 3u);
    EXPECT_EQ(f.detailColours.size(), 3u);
    // Two legs of length 4 give 4 * 4 / 2 = 8.
    EXPECT_NEAR(f.area(), 8.0f, 1e-4f);

    // Index 2 exists but names a missing vertex, 3 is the first past the end; both must yield an
    // empty polygon.
    for (size_t bad : {size_t{2}, size_t{3}, size_t{1000}}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(m.triangleAsPolygon(bad).points.empty());
    }
}

}  // namespace
