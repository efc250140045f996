/*
 * Builds shapes with the brush builders and checks that the results are solid, correctly sized and
 * placed, and that unusable input is refused with a message. A typical build test asserts ok()
 * with the refusal text as its message, asserts the brush count, and passes the result to
 * expectAllClosed, which runs expectClosedConvex on each brush before positions are measured. The
 * later tests send values through buildShape, and texts through readShapeFields, to cover
 * texturing, refusals and the default fields. The cube kMin to kMax is the usual placement box.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "shapes/ShapeFields.h"
#include "shapes/Shapes.h"

namespace {

// A 64-unit cube centred on the origin. The spiral tests rely on this: they measure radius as
// hypot(x, y) and expect at most 32, so moving the cube would break them.
const Vector3 kMin{-32, -32, -32}, kMax{32, 32, 32};
// Comparisons with NaN are false, so a plain "value < minimum" test would let it through; the
// refusal cases below use it for that reason.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The builder merges points closer than about 0.3, so edges are matched within this distance.
constexpr float kEdgeMatch = 0.5f;

// A brush is closed and convex with outward faces when every point of it lies on or behind
// every face plane, every face has a real polygon, and every edge of a face is an edge of
// another face running the other way.
void expectClosedConvex(const Brush& brush, const std::string& what) {
    // The trace names the brush in failures below. ASSERT_* returns only from this helper, so the
    // calling test goes on to its next brush.
    SCOPED_TRACE(what);
    ASSERT_GE(brush.faces.size(), 4u);
    // The average of the face points. A corner counts once for each face that uses it, but the
    // average still lies strictly inside a convex solid, which is all the direction test needs.
    Vector3 centre{};
    size_t count = 0;
    std::vector<std::pair<Vector3, Vector3>> edges;
    for (const Face& face : brush.faces)
        for (size_t i = 0; i < face.points.size(); ++i) {
            centre = centre + face.points[i], ++count;
            // The modulo closes the polygon: with 4 points, i = 3 gives the edge from point 3 back
            // to point 0.
            edges.emplace_back(face.points[i], face.points[(i + 1) % face.points.size()]);
        }
    // If no face has points, count is 0 and the centre is meaningless; the size assertion below
    // then stops the helper before the centre is used.
    centre = centre / static_cast<float>(count);
    for (const Face& face : brush.faces) {
        ASSERT_GE(face.points.size(), 3u);
        EXPECT_NEAR(length(face.normal), 1.0f, 1e-3f);
        const Vector3& p0 = face.points[0];
        // For the cube's face at x = 32 with normal (1, 0, 0) this is 0 - 32 = -32. The strict
        // comparison also rejects a flat brush, whose centre lies on the plane.
        EXPECT_LT(dot(centre - p0, face.normal), 0.0f) << "face points inwards";
        for (const Face& other : brush.faces)
            for (const Vector3& q : other.points) EXPECT_LE(dot(q - p0, face.normal), 0.05f);
    }
    // Squared, because it is compared with squared distances: 0.5 * 0.5 = 0.25.
    const float near = kEdgeMatch * kEdgeMatch;
    for (const auto& [a, b] : edges) {
        bool matched = false;
        // The neighbour runs the other way, so a is compared with d and b with c. An edge shorter
        // than 0.5 would match itself, so this test says nothing about such edges.
        for (const auto& [c, d] : edges) matched = matched || (distanceSquared(a, d) < near && distanceSquared(b, c) < near);
        EXPECT_TRUE(matched) << "open edge (" << a.x << " " << a.y << " " << a.z << ") - (" << b.x << " " << b.y << " "
                             << b.z << ")";
    }
}

void expectAllClosed(const ShapeBuild& build, const std::string& what) {
    // An empty build passes without a single check, so callers test the brush count themselves.
    // The index ends up in the trace, as in "stairs #3".
    for (size_t i = 0; i < build.brushes.size(); ++i) expectClosedConvex(build.brushes[i], what + " #" + std::to_string(i));
}

void expectBounds(const Brush& b, const Vector3& mn, const Vector3& mx) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.bounds.min[axis], mn[axis], 0.01f) << "axis " << axis;
        EXPECT_NEAR(b.bounds.max[axis], mx[axis], 0.01f) << "axis " << axis;
    }
}

TEST(RoundShapes, OneClosedBrushWithASideFacePerSideFillingTheBox) {
    // 3 is the smallest count accepted, as 2 is among the refusals below, and kMaxRoundSides is
    // the upper end.
    for (int sides : {3, 8, 16, kMaxRoundSides}) {
        const ShapeBuild cylinder = buildCylinder(sides, kMin, kMax, {});
        ASSERT_TRUE(cylinder.ok()) << cylinder.refusal;
        ASSERT_EQ(cylinder.brushes.size(), 1u);
        // The two extra faces are the caps: 16 sides give 18 faces.
        EXPECT_EQ(cylinder.brushes[0].faces.size(), static_cast<size_t>(sides + 2));
        expectAllClosed(cylinder, "cylinder " + std::to_string(sides));

        const ShapeBuild cone = buildCone(sides, kMin, kMax, {});
        ASSERT_TRUE(cone.ok()) << cone.refusal;
        ASSERT_EQ(cone.brushes.size(), 1u);
        // A cone has a base but no top cap, so 16 sides give 17 faces.
        EXPECT_EQ(cone.brushes[0].faces.size(), static_cast<size_t>(sides + 1));
        expectAllClosed(cone, "cone " + std::to_string(sides));
    }
    // The sixteen-sided cylinder touches the cube on every side (a vertex lies at angle 0).
    expectBounds(buildCylinder(16, kMin, kMax, {}).brushes[0], kMin, kMax);
}

TEST(RoundShapes, ConeNarrowsToItsApexAtTheTopOfTheBox) {
    const Vector3 mn{100, 200, 0}, mx{164, 264, 64};
    // The box is away from the origin, so the apex must follow the box centre: (100 + 164) / 2 =
    // 132 and (200 + 264) / 2 = 232. at() throws if the build returned no brush, which fails the
    // test.
    const Brush cone = buildCone(12, mn, mx, {}).brushes.at(0);
    // Also keeps the loop below from passing with nothing to test, since it looks only at points
    // above z = 63.9.
    EXPECT_NEAR(cone.bounds.max.z, 64.0f, 0.01f);
    for (const Face& face : cone.faces)
        for (const Vector3& p : face.points)
            if (p.z > 63.9f) {
                EXPECT_NEAR(p.x, 132.0f, 0.05f);
                EXPECT_NEAR(p.y, 232.0f, 0.05f);
            }
}

TEST(Stairs, StepsStandOnTheFloorAndClimbAlongY) {
    const ShapeBuild stairs = buildStairs(6, 12, 16, kMin, kMax, {});
    ASSERT_TRUE(stairs.ok()) << stairs.refusal;
    ASSERT_EQ(stairs.brushes.size(), 6u);
    expectAllClosed(stairs, "stairs");
    // Step 2, for example, spans y from 0 to 16 and z from -32 to 4. The bottom stays at -32, so
    // the steps are solid blocks of growing height; the box fixes the start and the width, not the
    // length or the height.
    for (int i = 0; i < 6; ++i)
        expectBounds(stairs.brushes[i], {-32, -32.0f + 16 * i, -32}, {32, -32.0f + 16 * (i + 1), -32.0f + 12 * (i + 1)});
    // The flight leaves the cube: the last step ends at y = 64 and z = 40.
    EXPECT_NEAR(stairs.brushes[5].bounds.max.y, 64.0f, 0.01f);
    EXPECT_NEAR(stairs.brushes[5].bounds.max.z, 40.0f, 0.01f);
}

TEST(SpiralStairs, StepsTurnAndRiseAroundTheAxis) {
    // 16 steps over 270 degrees, each rising 8 and 12 thick, with an inner gap of 20 percent of
    // the radius.
    const ShapeBuild spiral = buildSpiralStairs(16, 270, 8, 12, 20, kMin, kMax, {});
    ASSERT_TRUE(spiral.ok()) << spiral.refusal;
    ASSERT_EQ(spiral.brushes.size(), 16u);
    expectAllClosed(spiral, "spiral");
    // 270 / 16 = 16.875 degrees per step, about 0.2945 in radians.
    const float step = 270.0f / 16 * 0.017453292f;
    for (int i = 0; i < 16; ++i) {
        const Brush& b = spiral.brushes[i];
        // Top, bottom, two sides, the outer face and the inner face along the gap.
        EXPECT_EQ(b.faces.size(), 6u);
        // The flight starts at z = 0, not at the box floor of -32. Being thicker than the rise,
        // neighbouring steps overlap in height: step 0 spans 0 to 12, step 1 spans 8 to 20.
        EXPECT_NEAR(b.bounds.min.z, 8.0f * i, 0.01f);
        EXPECT_NEAR(b.bounds.max.z, 8.0f * i + 12, 0.01f);
        // The step's middle lies on its mid angle, beyond the inner gap.
        const float m = (i + 0.5f) * step;
        // Each corner of a six-sided step belongs to three faces, so the repeated points do not
        // shift the average.
        Vector3 c{};
        size_t points = 0;
        for (const Face& face : b.faces)
            for (const Vector3& p : face.points) c = c + p, ++points;
        c = c / static_cast<float>(points);
        // Going through sin and cos brings the expected angle into atan2's range: step 15 has its
        // middle at 261.56 degrees, which atan2 reports as -98.44.
        EXPECT_NEAR(std::atan2(c.y, c.x), std::atan2(std::sin(m), std::cos(m)), 0.02f) << i;
        for (const Face& face : b.faces)
            for (const Vector3& p : face.points) {
                const float r = std::hypot(p.x, p.y);
                // The gap radius is 0.2 * 32 = 6.4. A straight inner edge between corners at that
                // radius comes as near as 6.4 * cos(8.44 degrees), about 6.33, at its middle.
                EXPECT_GE(r, 0.2f * 32 * std::cos(step / 2) - 0.05f);
                EXPECT_LE(r, 32.05f);
            }
    }
}

TEST(SpiralStairs, WithoutAGapInRangeEachStepReachesTheAxis) {
    // Zero, negative and too large gaps, including exactly 100 percent, count as no gap and are
    // not refused.
    for (int gap : {0, 100, -5, 250}) {
        const ShapeBuild spiral = buildSpiralStairs(4, 180, 10, 8, gap, kMin, kMax, {});
        ASSERT_TRUE(spiral.ok()) << spiral.refusal;
        ASSERT_EQ(spiral.brushes.size(), 4u);
        expectAllClosed(spiral, "gap " + std::to_string(gap));
        for (const Brush& b : spiral.brushes) {
            // One face fewer than with a gap: the inner face shrinks to the line of the axis.
            EXPECT_EQ(b.faces.size(), 5u) << gap;
            float nearest = 1e9f;
            for (const Face& face : b.faces)
                for (const Vector3& p : face.points) nearest = std::min(nearest, std::hypot(p.x, p.y));
            EXPECT_NEAR(nearest, 0.0f, 0.01f) << gap;
        }
    }
}

TEST(Arch, DefaultSizesGiveAFrameOfPiecesAroundTheOpening) {
    // Four pieces per side, a frame 256 wide and 256 high, and an opening 200 wide and 240 high.
    // The extra piece on top makes 2 * 4 + 1 = 9.
    const ShapeBuild arch = buildArch(4, 256, 256, 200, 240, {});
    ASSERT_TRUE(arch.ok()) << arch.refusal;
    ASSERT_EQ(arch.brushes.size(), 9u);
    expectAllClosed(arch, "arch");
    // Starts inside out, so the first brush replaces both corners.
    Vector3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
    for (const Brush& b : arch.brushes)
        for (int axis = 0; axis < 3; ++axis) {
            mn[axis] = std::min(mn[axis], b.bounds.min[axis]);
            mx[axis] = std::max(mx[axis], b.bounds.max[axis]);
        }
    // The frame is centred on x = 0 but starts at 0 in y and z; buildArch takes no placement box.
    EXPECT_NEAR(mn.x, -128, 0.01f);
    EXPECT_NEAR(mx.x, 128, 0.01f);
    EXPECT_NEAR(mn.y, 0, 0.01f);
    EXPECT_NEAR(mx.y, kArchThickness, 0.01f);
    EXPECT_NEAR(mn.z, 0, 0.01f);
    EXPECT_NEAR(mx.z, 256, 0.01f);
    // Piece 0 is on the +x side, the middle piece on top; no point lies inside the opening.
    EXPECT_GT(arch.brushes[0].centre.x, 100.0f);
    EXPECT_NEAR(arch.brushes[4].centre.x, 0.0f, 0.01f);
    EXPECT_GT(arch.brushes[4].centre.z, 240.0f);
    for (const Brush& b : arch.brushes)
        for (const Face& face : b.faces)
            for (const Vector3& p : face.points) {
                // Scaled by half the opening's width and by its full height, the elliptical edge
                // has a sum of 1: (100, 0) gives 1, while (0, 120) gives 0.25. The 0.9 lets
                // corners lie slightly inside.
                const float ex = p.x / 100, ez = p.z / 240;
                EXPECT_GE(ex * ex + ez * ez, 0.9f) << p.x << " " << p.z;
            }
}

TEST(Arch, PieceCountFollowsThePiecesPerSide) {
    // Many pieces make narrow ones whose two sides meet at a small angle.
    for (int perSide : {1, 2, 7, 20}) {
        const ShapeBuild arch = buildArch(perSide, 300, 200, 100, 150, {});
        ASSERT_TRUE(arch.ok()) << arch.refusal;
        EXPECT_EQ(arch.brushes.size(), static_cast<size_t>(2 * perSide + 1));
        expectAllClosed(arch, "arch " + std::to_string(perSide));
    }
}

TEST(Arch, AnOpeningWiderThanTheFrameLeavesOutThePiecesItRemoves) {
    // The opening's half width of 100 exceeds the frame's 50, so lower side pieces have no room;
    // above the opening's height of 240 the frame still has 60 units. The result counts as ok,
    // only with fewer brushes.
    const ShapeBuild arch = buildArch(4, 100, 300, 200, 240, {});
    ASSERT_TRUE(arch.ok());
    EXPECT_LT(arch.brushes.size(), 9u);
    EXPECT_FALSE(arch.brushes.empty());
    expectAllClosed(arch, "wide opening");
}

TEST(Shapes, EveryFaceCarriesTheTexture) {
    TextureInfo texture;
    texture.textureName = "duvar/tas";
    texture.uScale = 0.5f;
    for (int kind = 0; kind < kShapeKindCount; ++kind) {
        const ShapeKind k = static_cast<ShapeKind>(kind);
        const ShapeValues values = readShapeFields(k, {"4", "256", "256", "200", "240"});
        // Both stair kinds get their own numbers: the spiral reads them as a 90-degree turn, rise
        // 8, thickness 12 and gap 20, the straight flight as steps 90 high and 8 deep.
        const ShapeValues usable = k == ShapeKind::Stairs || k == ShapeKind::SpiralStairs
                                       ? ShapeValues{4, {90, 8, 12, 20}}
                                       : values;
        const ShapeBuild build = buildShape(k, usable, kMin, kMax, texture);
        ASSERT_TRUE(build.ok()) << shapeName(k) << ": " << build.refusal;
        ASSERT_FALSE(build.brushes.empty());
        for (const Brush& b : build.brushes)
            for (const Face& face : b.faces) {
                EXPECT_EQ(face.texture.textureName, "duvar/tas") << shapeName(k);
                EXPECT_EQ(face.texture.uScale, 0.5f);
            }
    }
}

// One input that must be refused. `field` is the label that the refusal text has to contain, so
// the user learns which value is wrong.
struct RefusalCase {
    ShapeKind kind;
    ShapeValues values;
    const char* field;
};

TEST(Shapes, RefusesCountsAndSizesThatMakeNoShape) {
    // Limits can depend on two values: 2 steps over 360 degrees would make each step span half a
    // turn, which leaves no convex wedge, so the angle is refused although a full turn by itself
    // is not excluded here.
    const RefusalCase cases[] = {
        {ShapeKind::Cylinder, {0}, "Kenar sayisi"},
        {ShapeKind::Cylinder, {2}, "Kenar sayisi"},
        {ShapeKind::Cylinder, {-16}, "Kenar sayisi"},
        {ShapeKind::Cylinder, {48}, "Kenar sayisi"},
        {ShapeKind::Cone, {48}, "Kenar sayisi"},
        {ShapeKind::Cone, {0}, "Kenar sayisi"},
        {ShapeKind::Stairs, {0, {12, 16}}, "Basamak sayisi"},
        {ShapeKind::Stairs, {-3, {12, 16}}, "Basamak sayisi"},
        {ShapeKind::Stairs, {kMaxShapeCount + 1, {12, 16}}, "Basamak sayisi"},
        {ShapeKind::Stairs, {6, {0, 16}}, "Basamak yuksekligi"},
        {ShapeKind::Stairs, {6, {kNan, 16}}, "Basamak yuksekligi"},
        {ShapeKind::Stairs, {6, {kInf, 16}}, "Basamak yuksekligi"},
        {ShapeKind::Stairs, {6, {12, -16}}, "Basamak derinligi"},
        {ShapeKind::Stairs, {6, {12, 1e30f}}, "Basamak derinligi"},
        {ShapeKind::SpiralStairs, {0, {270, 8, 12, 20}}, "Basamak sayisi"},
        {ShapeKind::SpiralStairs, {16, {0, 8, 12, 20}}, "Toplam derece"},
        {ShapeKind::SpiralStairs, {16, {-90, 8, 12, 20}}, "Toplam derece"},
        {ShapeKind::SpiralStairs, {2, {360, 8, 12, 20}}, "Toplam derece"},
        {ShapeKind::SpiralStairs, {16, {kNan, 8, 12, 20}}, "Toplam derece"},
        {ShapeKind::SpiralStairs, {16, {270, kNan, 12, 20}}, "Artis"},
        {ShapeKind::SpiralStairs, {16, {270, 8, 0, 20}}, "Basamak kalinligi"},
        {ShapeKind::SpiralStairs, {16, {270, 8, -12, 20}}, "Basamak kalinligi"},
        {ShapeKind::Arch, {0, {256, 256, 200, 240}}, "Parca sayisi(tek taraf)"},
        {ShapeKind::Arch, {4, {0, 256, 200, 240}}, "Cerceve genisligi"},
        {ShapeKind::Arch, {4, {256, kNan, 200, 240}}, "Cerceve yuksekligi"},
        {ShapeKind::Arch, {4, {256, 256, -200, 240}}, "Ark Genisligi"},
        {ShapeKind::Arch, {4, {256, 256, 200, 0}}, "Ark Yuksekligi"},
    };
    for (const RefusalCase& c : cases) {
        const ShapeBuild build = buildShape(c.kind, c.values, kMin, kMax);
        EXPECT_FALSE(build.ok()) << shapeName(c.kind) << " " << c.field;
        // A refusal must not leave part of a shape behind.
        EXPECT_TRUE(build.brushes.empty()) << shapeName(c.kind) << " " << c.field;
        EXPECT_NE(build.refusal.find(c.field), std::string::npos) << build.refusal;
    }
}

TEST(Shapes, RefusesAPlacementBoxWithoutVolume) {
    // Together with kMin this spans 64 by 64 units but has no height, as both corners have z =
    // -32. The arch is not in the list because its size comes from its numbers.
    const Vector3 flat{32, 32, -32};
    for (ShapeKind kind : {ShapeKind::Cylinder, ShapeKind::Cone, ShapeKind::Stairs, ShapeKind::SpiralStairs}) {
        const ShapeBuild build = buildShape(kind, {6, {12, 16, 12, 20}}, kMin, flat);
        EXPECT_FALSE(build.ok()) << shapeName(kind);
        EXPECT_TRUE(build.brushes.empty());
    }
    EXPECT_FALSE(buildCylinder(8, {kNan, 0, 0}, kMax, {}).ok());
}

TEST(ShapeFields, ReadsTheCountWholeAndTheSizesAsNumbers) {
    // The first text is the count and the rest are the numbers. Reading stops at the first
    // character that does not fit: " 7x" gives 7, "abc" and "" give 0, and the count "6.9" is cut
    // to 6.
    const std::array<std::string, 5> typed = {"6.9", "12.5", "abc", "", " 7x"};
    const ShapeValues stairs = readShapeFields(ShapeKind::Stairs, typed);
    EXPECT_EQ(stairs.count, 6);
    EXPECT_FLOAT_EQ(stairs.numbers[0], 12.5f);
    EXPECT_FLOAT_EQ(stairs.numbers[1], 0.0f);
    EXPECT_FLOAT_EQ(stairs.numbers[2], 0.0f);
    EXPECT_FLOAT_EQ(stairs.numbers[3], 7.0f);
    // Every spiral-stairs field is a whole number.
    const ShapeValues spiral = readShapeFields(ShapeKind::SpiralStairs, typed);
    // The same text "12.5" gave 12.5 for the straight stairs.
    EXPECT_FLOAT_EQ(spiral.numbers[0], 12.0f);
}

TEST(ShapeFields, EveryShapeLabelsTheFieldsItUsesAndOffersUsableDefaults) {
    // Indexed by the enum's value, so reordering ShapeKind fails here.
    const char* const order[] = {"Ark", "Doner Merdiven", "Koni", "Merdiven", "Silindir"};
    for (int kind = 0; kind < kShapeKindCount; ++kind) {
        const ShapeKind k = static_cast<ShapeKind>(kind);
        EXPECT_STREQ(shapeName(k), order[kind]);
        const ShapeFieldLayout& layout = shapeFieldLayout(k);
        ASSERT_NE(layout.labels[0], nullptr);
        // Such a layout is checked only for its name and first label; its defaults are not built.
        if (layout.keepsValues) continue;
        std::array<std::string, 5> texts;
        for (size_t i = 0; i < 5; ++i) {
            // A label and its default come as a pair: both present or both null.
            EXPECT_EQ(layout.labels[i] == nullptr, layout.defaults[i] == nullptr) << shapeName(k) << " " << i;
            if (layout.defaults[i]) texts[i] = layout.defaults[i];
        }
        // The defaults take the same path as typed text; an unused field stays empty and reads as
        // 0.
        const ShapeBuild build = buildShape(k, readShapeFields(k, texts), kMin, kMax);
        EXPECT_TRUE(build.ok()) << shapeName(k) << ": " << build.refusal;
        EXPECT_FALSE(build.brushes.empty()) << shapeName(k);
    }
}

}  // namespace
