/*
 * Checks the shapes that can be built from a box, and the lookup that turns a name into a shape. A
 * table lists the expected control points, and the main test takes each shape from its name to its
 * finished grid. The cylinder is also tessellated, since its facing shows in the triangles and not
 * in the control points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "patch/PatchPrimitives.h"
#include "tests/patch/patch_fixtures.h"

namespace {

// One expected shape: the name goes through the lookup, and the points are listed in the order the
// patch stores them.
struct PrimitiveCase {
    const char* name;
    int rows, columns;
    std::vector<Vector3> points;  // row by row
};

// Box from (0, 0, 0) to (128, 64, 32); middles 64, 32, 16.
const PrimitiveCase kPrimitives[] = {
    {"planar", 3, 3,
     {{0, 0, 16}, {0, 32, 16}, {0, 64, 16},
      {64, 0, 16}, {64, 32, 16}, {64, 64, 16},
      {128, 0, 16}, {128, 32, 16}, {128, 64, 16}}},
    {"bevel", 3, 3,
     {{128, 0, 0}, {128, 64, 0}, {0, 64, 0},
      {128, 0, 16}, {128, 64, 16}, {0, 64, 16},
      {128, 0, 32}, {128, 64, 32}, {0, 64, 32}}},
    {"arch", 3, 5,
     {{0, 0, 0}, {0, 0, 32}, {0, 32, 32}, {0, 64, 32}, {0, 64, 0},
      {64, 0, 0}, {64, 0, 32}, {64, 32, 32}, {64, 64, 32}, {64, 64, 0},
      {128, 0, 0}, {128, 0, 32}, {128, 32, 32}, {128, 64, 32}, {128, 64, 0}}},
    {"cylinder", 3, 9,
     {{0, 32, 0}, {0, 0, 0}, {64, 0, 0}, {128, 0, 0}, {128, 32, 0}, {128, 64, 0}, {64, 64, 0}, {0, 64, 0}, {0, 32, 0},
      {0, 32, 16}, {0, 0, 16}, {64, 0, 16}, {128, 0, 16}, {128, 32, 16}, {128, 64, 16}, {64, 64, 16}, {0, 64, 16}, {0, 32, 16},
      {0, 32, 32}, {0, 0, 32}, {64, 0, 32}, {128, 0, 32}, {128, 32, 32}, {128, 64, 32}, {64, 64, 32}, {0, 64, 32}, {0, 32, 32}}},
};

// Whichever two opposite corners are given, the builder must sort them per axis and produce the
// same points in the same order.
TEST(PatchPrimitives, ControlPointsOfEachShapeWhicheverWayTheCornersCome) {
    const Vector3 low{0, 0, 0}, high{128, 64, 32};
    for (const PrimitiveCase& c : kPrimitives) {
        const auto shape = patchPrimitiveNamed(c.name);
        ASSERT_TRUE(shape) << c.name;
        // The region's corners arrive as dragged: any corner first, mixed per axis.
        for (const auto& [a, b] : {std::pair{low, high}, std::pair{high, low},
                                   std::pair{Vector3{128, 0, 32}, Vector3{0, 64, 0}}}) {
            // The third pair mixes the axes: (128, 0, 32) with (0, 64, 0) still spans 0 to 128, 0
            // to 64 and 0 to 32.
            const Patch p = buildPatchPrimitive(*shape, a, b);
            ASSERT_EQ(p.rows, c.rows) << c.name;
            ASSERT_EQ(p.columns, c.columns) << c.name;
            ASSERT_TRUE(p.isValidGrid()) << c.name;
            // Index i is row times columns plus column, so this also fixes the storage order:
            // cylinder point 9 is row 1, column 0, at (0, 32, 16).
            for (size_t i = 0; i < c.points.size(); ++i) {
                EXPECT_EQ(p.points[i].position(), c.points[i]) << c.name << " point " << i;
                // The builder sets positions only; texture coordinates stay at zero until a
                // texturing call fills them.
                EXPECT_EQ(p.points[i].s, 0.0f);
                EXPECT_EQ(p.points[i].t, 0.0f);
                EXPECT_EQ(p.points[i].lightmapS, 0.0f);
                EXPECT_EQ(p.points[i].selected, 0);
            }
            EXPECT_EQ(p.selected, 0);
        }
    }
}

// Case is ignored, but the whole name has to match: a trailing letter, a leading space or an empty
// name gives no shape.
TEST(PatchPrimitives, NamesInAnyCaseAndNothingElse) {
    const struct {
        const char* name;
        std::optional<PatchPrimitive> shape;
    } cases[] = {
        {"Planar", PatchPrimitive::Planar}, {"ARCH", PatchPrimitive::Arch}, {"bEvEl", PatchPrimitive::Bevel},
        {"Cylinder", PatchPrimitive::Cylinder}, {"", std::nullopt}, {"cylinders", std::nullopt},
        {"Kutu", std::nullopt}, {" planar", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(patchPrimitiveNamed(c.name), c.shape) << "'" << c.name << "'";
}

TEST(PatchPrimitives, CylinderClosesIntoOneRingFacingOneWay) {
    Patch p = buildPatchPrimitive(PatchPrimitive::Cylinder, {-32, -32, 0}, {32, 32, 64});
    // The last column repeats the first, and that is what closes the ring across its four pieces.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(p.at(r, 0).position(), p.at(r, 8).position());
    p.tessellate(6, 6);
    // Every triangle faces the same side of the ring (no piece of it turned inside out).
    int outward = 0;
    // The box is centred on the z axis, so a triangle's centre with z dropped points straight away
    // from the axis. A positive product with the normal means the triangle faces outwards.
    for (const MeshTriangle& t : p.mesh.triangles) {
        const Vector3 c = (p.mesh.vertices[t.v[0]].position + p.mesh.vertices[t.v[1]].position +
                           p.mesh.vertices[t.v[2]].position) / 3.0f;
        if (dot(t.normal, Vector3{c.x, c.y, 0}) > 0.0f) ++outward;
    }
    // Facing wholly in or wholly out are both accepted; a count in between means that some pieces
    // are turned against the others.
    EXPECT_TRUE(outward == 0 || outward == static_cast<int>(p.mesh.triangles.size()))
        << outward << " of " << p.mesh.triangles.size() << " face outwards: the ring must face one way";
}

}  // namespace
