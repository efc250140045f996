/*
 * Checks the shape preview in its two steps: values are built into brushes scaled for the preview,
 * and these are projected into flat polygons for a picture of a given size. The building tests
 * look at refusals and at the bounds of the result. The projection tests look at drawing order,
 * centring, the effect of distance and pitch, and clipping near the camera.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "shapes/ShapePreview.h"

namespace {

TEST(ShapePreview, ArchSizeChecksComeInOrderAndDrawNothing) {
    struct Case {
        ShapeValues values;
        const char* line;
    };
    // The first row has equal first and third sizes, the second equal second and fourth sizes, so
    // equality is already refused. The third row passes both comparisons with negative numbers,
    // since -10 > -20 and -5 > -30, and is stopped by the next check although its last two sizes
    // are negative as well. Zero counts as too small in the fourth row.
    const Case cases[] = {
        {{4, {200, 256, 200, 240}}, "Sucky adjustment1"},
        {{4, {256, 240, 200, 240}}, "Sucky adjustment2"},
        {{4, {-10, -5, -20, -30}}, "Sucky adjustment3"},
        {{4, {256, 256, 0, 240}}, "Sucky adjustment4"},
        {{4, {256, 256, 200, -1}}, "Sucky adjustment4"},
    };
    for (const Case& c : cases) {
        const ShapeBuild build = buildPreviewShape(ShapeKind::Arch, c.values);
        EXPECT_EQ(build.refusal, c.line);
        // A refusal must leave nothing half built that a caller could draw.
        EXPECT_TRUE(build.brushes.empty());
    }
}

TEST(ShapePreview, ArchIsShrunkToFitAndOtherShapesFillTheSmallBox) {
    const ShapeBuild arch = buildPreviewShape(ShapeKind::Arch, {4, {256, 128, 200, 100}});
    ASSERT_TRUE(arch.ok()) << arch.refusal;
    float widest = 0, highest = 0;
    for (const Brush& b : arch.brushes) {
        widest = std::max(widest, b.bounds.max.x);
        highest = std::max(highest, b.bounds.max.z);
    }
    // 90 / 256 scales every size, so the frame is 90 wide and 45 high.
    EXPECT_NEAR(widest, 45.0f, 0.05f);
    // The arch is centred in x, so 45 above is half of the 90 width. Here 45 is the whole height,
    // 128 * 90 / 256, measured up from zero.
    EXPECT_NEAR(highest, 45.0f, 0.05f);

    const ShapeBuild small = buildPreviewShape(ShapeKind::Arch, {4, {80, 60, 40, 30}});
    ASSERT_TRUE(small.ok());
    // 80 is already below 90, so the arch keeps its size and reaches 40 on each side; stretched to
    // the full frame it would reach 45.
    for (const Brush& b : small.brushes) EXPECT_LE(b.bounds.max.x, 40.01f);

    const ShapeBuild cylinder = buildPreviewShape(ShapeKind::Cylinder, {16});
    ASSERT_EQ(cylinder.brushes.size(), 1u);
    EXPECT_NEAR(cylinder.brushes[0].bounds.max.z, kPreviewHalfSize, 0.01f);
    EXPECT_NEAR(cylinder.brushes[0].bounds.min.x, -kPreviewHalfSize, 0.01f);
}

TEST(ShapePreview, ProjectsAroundThePictureCentreFarFacesFirst) {
    const ShapeBuild cylinder = buildPreviewShape(ShapeKind::Cylinder, {16});
    for (const PreviewCamera camera : {PreviewCamera{}, PreviewCamera{120, 20, 500}, PreviewCamera{300, 89, 60}}) {
        const auto polygons = projectPreview(cylinder.brushes, camera, 200, 100);
        // 16 sides plus top and bottom. No face is dropped for pointing away from the camera.
        ASSERT_EQ(polygons.size(), 18u);
        float sumX = 0, sumY = 0;
        size_t n = 0;
        for (size_t i = 0; i < polygons.size(); ++i) {
            if (i > 0) {
                // Polygons are painted in list order, so a nearer one must come later to cover
                // those behind it.
                EXPECT_GE(polygons[i - 1].depth, polygons[i].depth);
            }
            for (const auto& [x, y] : polygons[i].points) sumX += x, sumY += y, ++n;
        }
        // The shape sits on the origin, which the camera looks at.
        EXPECT_NEAR(sumX / n, 100.0f, 10.0f);
        EXPECT_NEAR(sumY / n, 50.0f, 10.0f);
    }
}

TEST(ShapePreview, NearerCameraDrawsBiggerAndHighPitchShowsTheTopAbove) {
    const ShapeBuild stairs = buildPreviewShape(ShapeKind::Stairs, {1, {64, 64}});
    auto spread = [&](float distance) {
        float lo = 1e9f, hi = -1e9f;
        for (const PreviewPolygon& p : projectPreview(stairs.brushes, {45, 330, distance}, 300, 300))
            for (const auto& pt : p.points) lo = std::min(lo, pt.first), hi = std::max(hi, pt.first);
        return hi - lo;
    };
    // Size on the picture grows roughly with one over the distance, so four times nearer gives
    // about four times the spread; a factor of 3 leaves slack.
    EXPECT_GT(spread(100), spread(400) * 3.0f);
    // Looking steeply down (pitch 280), the top face is the nearest and is drawn last; looking up
    // (pitch 80) the bottom one is.
    auto last = [&](float pitch) { return projectPreview(stairs.brushes, {180, pitch, 200}, 300, 300).back().normal.z; };
    EXPECT_GT(last(280), 0.9f);
    EXPECT_LT(last(80), -0.9f);
    // World up is up in the picture (smaller y) for the default camera.
    float topY = 0, bottomY = 0;
    // If either face were missing, its height would stay 0 and the comparison after the loop would
    // most likely fail.
    for (const PreviewPolygon& p : projectPreview(stairs.brushes, {}, 300, 300)) {
        float y = 0;
        // Adds up the average height of the polygon's corners.
        for (const auto& pt : p.points) y += pt.second / static_cast<float>(p.points.size());
        if (p.normal.z > 0.9f) topY = y;
        if (p.normal.z < -0.9f) bottomY = y;
    }
    EXPECT_LT(topY, bottomY - 20.0f);
}

TEST(ShapePreview, CutsOffWhatLiesBehindTheNearPlane) {
    // The camera inside the box sees only parts of the faces in front of it.
    const ShapeBuild stairs = buildPreviewShape(ShapeKind::Stairs, {1, {64, 64}});
    // At distance 5 the camera is closer than the near plane at depth 10, so faces reach behind
    // it. Without clipping, such corners would be divided by a tiny or negative depth and land far
    // off or mirrored.
    const auto polygons = projectPreview(stairs.brushes, {0, 0, 5}, 100, 100);
    EXPECT_FALSE(polygons.empty());
    for (const PreviewPolygon& p : polygons) EXPECT_GT(p.depth, 10.0f - 1e-3f);
    // A picture without width yields no polygons.
    EXPECT_TRUE(projectPreview(stairs.brushes, {}, 0, 100).empty());
}

}  // namespace
