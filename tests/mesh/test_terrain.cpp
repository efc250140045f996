/*
 * Follows a height picture from brush to mesh: painting dabs, filling with noise, halving images
 * and building the terrain from the result. Rows are counted from the top when painting but stored
 * from the bottom, and the tests pin both views. Each stage is also given settings or sizes just
 * outside what it accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "MeshFixtures.h"
#include "mesh/Terrain.h"

using namespace meshfix;

namespace {

// Converts a row counted from the top to the storage order, where the bottom row comes first; the
// top row is therefore the last one in the array.
uint8_t pixel(const HeightMap& map, int column, int rowFromTop) {
    return map[static_cast<size_t>(kHeightMapSide - 1 - rowFromTop) * kHeightMapSide + column];
}

TEST(PaintHeightDab, WeightsInsideTheRadius) {
    const struct {
        int radius, opacity, height;
        bool antiAliased;
        uint8_t centre, rim, outside;
    } cases[] = {
        {0, 100, 255, false, 0, 0, 0},      // radius 0 paints nothing
        {4, 100, 200, false, 200, 200, 0},  // full opacity: exactly the height within the radius
        {4, 100, 255, true, 254, 0, 0},     // soft: centre weight 254, rim weight 0
        {4, 50, 255, false, 127, 127, 0},   // weight 50 * 255 / 100 = 127
    };
    for (const auto& c : cases) {
        HeightMap map = emptyHeightMap();
        ASSERT_TRUE(PaintHeightDab(map, 100, 50, c.radius, c.opacity, c.height, c.antiAliased));
        EXPECT_EQ(pixel(map, 100, 50), c.centre) << c.radius << c.antiAliased;
        // With radius 0 this pixel is the centre itself, so it has to stay 0 whatever the rim
        // column says.
        EXPECT_EQ(pixel(map, 100 + c.radius, 50), c.radius ? c.rim : 0);
        EXPECT_EQ(pixel(map, 100 + c.radius + 1, 50), c.outside);
        // At (r, r) the distance is r * sqrt(2), beyond the radius; a square brush would fail
        // here.
        EXPECT_EQ(pixel(map, 100 + c.radius, 50 + c.radius), 0) << "the corner lies outside the circle";
    }
}

TEST(PaintHeightDab, NearTheBorderChangesOnlyPixelsInside) {
    HeightMap map = emptyHeightMap();
    // Column by column the quarter circle holds 4 + 3 + 3 + 1 = 11 pixels. A dab that wrapped to a
    // neighbouring row would raise that count.
    ASSERT_TRUE(PaintHeightDab(map, 0, 255, 3, 100, 90, false));
    EXPECT_EQ(map.size(), static_cast<size_t>(kHeightMapSide * kHeightMapSide));
    // Quarter circle of radius 3 around the bottom-left corner: 11 pixels (x, y >= 0, x^2 + y^2 <= 9).
    EXPECT_EQ(std::count(map.begin(), map.end(), 90), 11);
    EXPECT_EQ(map[0], 90) << "the picture's bottom row is stored first";
}

TEST(PaintHeightDab, RefusesOutOfRangeSettings) {
    // Each setting is one step beyond its limit while the other two are valid, so every check is
    // exercised alone.
    for (auto [radius, opacity, height] : {std::tuple{kMaxBrushRadius + 1, 100, 255}, {-1, 100, 255}, {4, 101, 255}, {4, 100, 256}}) {
        HeightMap map = emptyHeightMap();
        EXPECT_FALSE(PaintHeightDab(map, 10, 10, radius, opacity, height, false));
        EXPECT_EQ(std::count(map.begin(), map.end(), 0), kHeightMapSide * kHeightMapSide);
    }
}

TEST(FractalNoise, ScaledToFullRangeAndSeeded) {
    std::vector<uint8_t> a, b, c;
    // Equal seeds must repeat the picture exactly; only the third call changes the seed.
    FillFractalNoise(a, 256, 256, 1);
    FillFractalNoise(b, 256, 256, 1);
    FillFractalNoise(c, 256, 256, 2);
    ASSERT_EQ(a.size(), 65536u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 255);
    // Smooth: neighbours differ far less than random bytes would.
    long jump = 0;
    for (size_t i = 1; i < a.size(); ++i) jump += std::abs(a[i] - a[i - 1]);
    EXPECT_LT(jump / static_cast<long>(a.size()), 10);
}

TEST(HalveImage, RoundsTheBoxAverage) {
    const std::vector<uint8_t> source = {0, 1, 10, 20, 2, 1, 30, 40, 255, 255, 7, 7, 255, 254, 7, 8};
    std::vector<uint8_t> half;
    HalveImage(source, 4, 4, 1, half);
    // Adding 2 before the shift rounds to nearest: 1019 / 4 = 254.75 becomes 255, while 29 / 4 =
    // 7.25 becomes 7.
    EXPECT_EQ(half, (std::vector<uint8_t>{1, 25, 255, 7}));
    // The same bytes now read as two interleaved channels, which must be averaged separately and
    // never mixed.
    HalveImage(source, 2, 4, 2, half);  // two channels: 1 x 2 pixels
    EXPECT_EQ(half, (std::vector<uint8_t>{(0 + 10 + 2 + 30 + 2) >> 2, (1 + 20 + 1 + 40 + 2) >> 2,
                                          (255 + 7 + 255 + 7 + 2) >> 2, (255 + 7 + 254 + 8 + 2) >> 2}));
}

TEST(TerrainMesh, DetailEightSizeSixtyFour) {
    HeightMap map = emptyHeightMap();
    ASSERT_TRUE(PaintHeightDab(map, 240, 16, 32, 100, 255, false));  // covers the top-right 32 x 32 block
    const HeightMap painted = map;
    Mesh m;
    ASSERT_TRUE(terrainMeshFromHeightMap(m, map, 8, 64));
    EXPECT_EQ(map, painted) << "the painted picture is left as it was";
    // Detail 8 means 8 x 8 points, so 7 x 7 cells of two triangles each, 98 in all.
    EXPECT_EQ(m.vertices.size(), 64u);
    EXPECT_EQ(m.triangles.size(), 98u);
    EXPECT_TRUE(m.edges.empty());
    expectSound(m);
    EXPECT_EQ(countFacing(m, {0, 0, 1}), 98 - static_cast<int>(std::count_if(m.triangles.begin(), m.triangles.end(),
        [](const MeshTriangle& t) { return t.normal.z < 0.99f; })));
    for (const MeshTriangle& t : m.triangles) EXPECT_GT(t.normal.z, 0.0f) << "every triangle faces up";
    EXPECT_FLOAT_EQ(m.bounds.min.x, 0);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 64);
    EXPECT_FLOAT_EQ(m.bounds.max.y, 64);
    EXPECT_EQ(m.vertices[63].position.z, 255.0f) << "the top-right corner is last";
    EXPECT_EQ(m.vertices[0].position.z, 0.0f);
    float highest = 0;
    for (const MeshTriangle& t : m.triangles)
        for (const TexPair& st : t.st) highest = std::max({highest, st.s, st.t});
    EXPECT_FLOAT_EQ(highest, 0.765625f);
    // Vertices run eight to a row, so 8 lies directly above 0 and the order 8, 0, 1 is
    // counter-clockwise seen from above, which makes the triangle face up.
    EXPECT_EQ(m.triangles[0].v[0], 8u);
    EXPECT_EQ(m.triangles[0].v[1], 0u);
    EXPECT_EQ(m.triangles[0].v[2], 1u);
}

TEST(TerrainMesh, RefusesSizesOutsideTheRange) {
    const HeightMap map = emptyHeightMap();
    // Detail 1 has no cell to fill; the other pairs exceed the detail limit or leave the size
    // range at either end.
    for (auto [detail, size] : {std::pair{1, 64}, {512, 64}, {8, 0}, {8, 1 << 20}}) {
        Mesh m;
        EXPECT_FALSE(terrainMeshFromHeightMap(m, map, detail, size)) << detail << " " << size;
        EXPECT_TRUE(m.triangles.empty());
    }
    Mesh m;
    // Four points a side need 16 bytes, so 15 is one short.
    EXPECT_FALSE(BuildTerrainMesh(m, std::vector<uint8_t>(15), 4, 1.0f)) << "image smaller than n x n";
}

}  // namespace
