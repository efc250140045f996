/*
 * Checks the functions that write texture coordinates into a patch's control points: natural
 * texturing, cap projection, fitting, flipping and scaling. Most tests edit a copy and work out
 * the expected s and t from the untouched patch or from a table. Results must be finite, and an
 * edit that would break this reports failure and leaves the points unchanged. Patches without area
 * are tried as well, since a plane cannot be found for them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "patch/PatchPrimitives.h"
#include "patch/PatchTexture.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::allFinite;
using patchfix::flatPatch;

// Distances along the surface are divided by the texture size, s along the columns and t along the
// rows.
TEST(PatchTexture, NaturalTexturingIsOneTexelPerUnitAlongTheEdges) {
    // 128 long in x (across the rows), 64 in y (across the columns), a 64 x 64 texture.
    Patch p = buildPatchPrimitive(PatchPrimitive::Planar, {0, 0, 0}, {128, 64, 16});
    ASSERT_TRUE(naturalTexture(p, 64, 64));
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            // The 64 units across are one texture width, so s runs 0, 0.5, 1. The 128 units down
            // are two heights, so t runs 0, 1, 2.
            EXPECT_FLOAT_EQ(p.at(r, k).s, 0.5f * k) << r << "," << k;
            EXPECT_FLOAT_EQ(p.at(r, k).t, 1.0f * r) << r << "," << k;
        }
    // A wider texture halves s; a curved edge is measured along the curve.
    Patch arch = buildPatchPrimitive(PatchPrimitive::Arch, {0, 0, 0}, {64, 64, 32});
    ASSERT_TRUE(naturalTexture(arch, 128, 64));
    float lu = 0, lv = 0;
    arch.edgeLengths(lu, lv);
    // The arch spans 64 in a straight line but rises on the way, so its measured length has to be
    // greater.
    EXPECT_GT(lu, 64.0f);
    EXPECT_FLOAT_EQ(arch.at(2, 4).s, lu / 128.0f);
    EXPECT_FLOAT_EQ(arch.at(2, 4).t, 1.0f);
    EXPECT_FLOAT_EQ(arch.at(0, 2).s, 0.5f * lu / 128.0f);
}

// Projection works from world coordinates divided by the texture size, not from the patch's own
// corner.
TEST(PatchTexture, CapProjectionAlongEachAxis) {
    Patch horizontal = flatPatch(3, 3);  // z = 0, x = 8k, y = 8r
    // The shift makes x and y of the checked point differ and moves the patch off the origin, so
    // exchanged axes or a start at the first point would show.
    for (PatchPoint& p : horizontal.points) p.setPosition(p.position() + Vector3{4, 12, 0});
    const struct {
        CapProjection projection;
        float s, t;  // of point (2, 2) at (20, 28, 0)
    } cases[] = {
        {CapProjection::Z, 20.0f / 64, -28.0f / 32},
        // Along y: a = (1, 0, 0), b = (0, 0, -1): t follows z, zero on this patch.
        {CapProjection::Y, 20.0f / 64, 0.0f},
        // Along x: a = (0, -1, 0).
        {CapProjection::X, -28.0f / 64, 0.0f},
        // The plane of the points themselves is the xy plane; its normal points down here.
        {CapProjection::Automatic, 20.0f / 64, 28.0f / 32},
    };
    for (const auto& c : cases) {
        Patch p = horizontal;
        // Width 64 and height 32 differ, so a swap of the two is noticed. Along z, the point (20,
        // 28) gives s = 20 / 64 = 0.3125 and t = -28 / 32 = -0.875.
        ASSERT_EQ(capTexture(p, c.projection, 64, 32), CapTextureOutcome::Done);
        EXPECT_FLOAT_EQ(p.at(2, 2).s, c.s) << static_cast<int>(c.projection);
        EXPECT_FLOAT_EQ(p.at(2, 2).t, c.t) << static_cast<int>(c.projection);
    }
    // Mode Z: x maps to s and y to -t for every point, one texel per unit.
    Patch p = horizontal;
    capTexture(p, CapProjection::Z, 64, 64);
    for (const PatchPoint& pt : p.points) {
        EXPECT_FLOAT_EQ(pt.s * 64, pt.x);
        EXPECT_FLOAT_EQ(-pt.t * 64, pt.y);
    }
}

// Automatic projection must refuse patches that define no plane and say why. The fixed axes need
// no plane, so they succeed on the same points.
TEST(PatchTexture, DegeneratePatchesNeverGiveNonFiniteCoordinates) {
    Patch allEqual = flatPatch(3, 3);
    for (PatchPoint& p : allEqual.points) p.setPosition({3, 3, 3});
    Patch collinear = flatPatch(3, 5);
    // The 15 points of the 3 by 5 grid run on along x, 8 units apart, so they are spread out but
    // define no plane.
    for (int i = 0; i < 15; ++i) collinear.points[size_t(i)].setPosition({8.0f * i, 0, 0});
    Patch nearlyEqual = allEqual;
    // Moving one point by 1.5 units is still too little spread, so the outcome equals that of
    // identical points.
    nearlyEqual.at(2, 2).x += 1.5f;  // within the spread of the first point
    const struct {
        const char* what;
        Patch patch;
        CapTextureOutcome automatic;
    } cases[] = {
        {"all points equal", allEqual, CapTextureOutcome::NoSpread},
        {"within two units", nearlyEqual, CapTextureOutcome::NoSpread},
        {"collinear", collinear, CapTextureOutcome::Collinear},
    };
    for (const auto& c : cases) {
        // Works on a copy so that the case keeps its coordinates for the comparison after the
        // refusal.
        Patch p = c.patch;
        EXPECT_EQ(capTexture(p, CapProjection::Automatic, 64, 64), c.automatic) << c.what;
        for (size_t i = 0; i < p.points.size(); ++i) {  // a refused cap leaves the coordinates
            EXPECT_EQ(p.points[i].s, c.patch.points[i].s) << c.what;
            EXPECT_EQ(p.points[i].t, c.patch.points[i].t) << c.what;
        }
        for (CapProjection axis : {CapProjection::X, CapProjection::Y, CapProjection::Z})
            EXPECT_EQ(capTexture(p, axis, 64, 64), CapTextureOutcome::Done) << c.what;
        // Zero edge lengths still count as success here, unlike the zero texture sizes tested
        // below.
        EXPECT_TRUE(naturalTexture(p, 64, 64)) << c.what;
        p.tessellate(6, 6);
        EXPECT_TRUE(allFinite(p)) << c.what;
        for (const MeshTriangle& t : p.mesh.triangles)
            for (const TexPair& st : t.st) EXPECT_TRUE(std::isfinite(st.s) && std::isfinite(st.t)) << c.what;
    }
    // Natural texturing of a patch without extent puts every point at the texture's origin.
    Patch p = allEqual;
    naturalTexture(p, 64, 64);
    for (const PatchPoint& pt : p.points) EXPECT_EQ(pt.s + pt.t, 0.0f);
}

// Each edit has to fail as a whole. Comparing every point shows that no coordinates were written
// before the bad result was met.
TEST(PatchTexture, NonFiniteResultsLeaveThePatchAlone) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Patch before = flatPatch(3, 3);
    const struct {
        const char* what;
        // One form for all edits: true means the patch was changed. The capTexture case turns its
        // outcome into that form by comparing it with Done.
        std::function<bool(Patch&)> edit;
    } cases[] = {
        {"infinite scale", [&](Patch& p) { return scalePatchTexture(p, inf, 1, 0, 0); }},
        {"nan offset", [&](Patch& p) { return scalePatchTexture(p, 1, 1, 0, nan); }},
        {"overflowing scale", [](Patch& p) { return scalePatchTexture(p, 3e38f, 3e38f, 3e38f, 0); }},
        {"zero texture width", [](Patch& p) { return naturalTexture(p, 0, 64); }},
        {"zero texture height", [](Patch& p) {
             return capTexture(p, CapProjection::Z, 64, 0) == CapTextureOutcome::Done;
         }},
    };
    for (const auto& c : cases) {
        Patch p = before;
        EXPECT_FALSE(c.edit(p)) << c.what;
        for (size_t i = 0; i < p.points.size(); ++i) EXPECT_TRUE(patchfix::samePoint(p.points[i], before.points[i]));
    }
}

// Fitting, flipping and scaling change s and t and leave the positions alone. Each expected value
// is computed from the untouched patch.
TEST(PatchTexture, FitFlipAndScale) {
    Patch base = flatPatch(3, 5);
    for (PatchPoint& p : base.points) {
        // The starting values lie off the 0 to 1 range and t falls as y grows, so a fit that left
        // them in place would not pass.
        p.s = p.x * 0.3f + 1.0f;
        p.t = p.y * -0.2f + 2.0f;
    }
    const struct {
        const char* what;
        std::function<bool(Patch&)> edit;
        // Receives the patch before the edit. Flipping s, for instance, gives column k the old
        // value of column 4 - k, and scaling turns s = 1 into 0.25 + 2 * 1 = 2.25.
        std::function<TexPair(const Patch& before, int r, int k)> expected;
    } cases[] = {
        {"fit both", [](Patch& p) { return fitPatchTexture(p, true, true); },
         [](const Patch&, int r, int k) { return TexPair{k / 4.0f, r / 2.0f}; }},
        {"fit u", [](Patch& p) { return fitPatchTexture(p, true, false); },
         [](const Patch& b, int r, int k) { return TexPair{k / 4.0f, b.at(r, k).t}; }},
        {"fit v", [](Patch& p) { return fitPatchTexture(p, false, true); },
         [](const Patch& b, int r, int k) { return TexPair{b.at(r, k).s, r / 2.0f}; }},
        {"flip s", flipPatchTextureS,
         [](const Patch& b, int r, int k) { return TexPair{b.at(r, 4 - k).s, b.at(r, k).t}; }},
        {"flip t", flipPatchTextureT,
         [](const Patch& b, int r, int k) { return TexPair{b.at(r, k).s, b.at(2 - r, k).t}; }},
        {"scale and offset", [](Patch& p) { return scalePatchTexture(p, 2.0f, 0.5f, 0.25f, -1.0f); },
         [](const Patch& b, int r, int k) { return TexPair{0.25f + 2.0f * b.at(r, k).s, -1.0f + 0.5f * b.at(r, k).t}; }},
    };
    for (const auto& c : cases) {
        Patch p = base;
        ASSERT_TRUE(c.edit(p)) << c.what;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 5; ++k) {
                // Taken from base, because p already holds the edited values.
                const TexPair want = c.expected(base, r, k);
                EXPECT_FLOAT_EQ(p.at(r, k).s, want.s) << c.what << " " << r << "," << k;
                EXPECT_FLOAT_EQ(p.at(r, k).t, want.t) << c.what << " " << r << "," << k;
                EXPECT_EQ(p.at(r, k).position(), base.at(r, k).position()) << c.what;
            }
    }
    Patch p = base;
    // With neither direction asked for there is nothing to fit, and the call reports no change.
    EXPECT_FALSE(fitPatchTexture(p, false, false));
}

}  // namespace
