// The packed shadow test against the ray grid's segment_clear: the same answer for every segment,
// random, grazing faces, ending at the one-unit limit, along the axes, with and without skipped
// groups, and group numbers taken when packed.
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/ShadowGrid.h"
#include "tests/compiler/ShadowSegments.h"

namespace {

TEST(ShadowGrid, AnswersAsTheRayGridOnMillionsOfSegments) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        ShadowGrid shadows(scene.grid);
        shadows.pack();
        ASSERT_TRUE(shadows.packed()) << c.name;
        shadowtest::expectAnswersOfTheGrid(c.name, scene, shadows, c.segments);
    }
}

TEST(ShadowGrid, GroupNumbersAreThoseOfThePackAndAnEmptyWorldIsClear) {
    MapDocument empty;
    shadowtest::Scene none(empty, 1);
    ShadowGrid nothing(none.grid);
    nothing.pack();
    EXPECT_FALSE(nothing.packed());
    EXPECT_TRUE(nothing.segmentClear({0, 0, 0}, {100, 0, 0}, kNoGroup));

    shadowtest::Scene box(testmap::worldWith({testmap::box({0, 0, 0}, {64, 64, 64})}), 1);
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 4;
    ShadowGrid shadows(box.grid);
    // Unpacked, the faces' numbers of the moment count.
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 4));
    // The blocker named is the face the segment meets, packed or not.
    const auto blockerNormal = [&] {
        const uint32_t id = shadows.firstBlocker({-10, 32, 32}, {32, 32, 32}, kNoGroup);
        return id == ShadowGrid::kNoBlocker ? Vector3{} : shadows.grid().cells.faces()[id]->normal;
    };
    EXPECT_EQ(blockerNormal(), (Vector3{-1, 0, 0}));
    shadows.pack();
    EXPECT_EQ(blockerNormal(), (Vector3{-1, 0, 0}));
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 5;
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 4)) << "the packed number";
    EXPECT_FALSE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 5));
    EXPECT_FALSE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, kNoGroup));
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {-1, 32, 32}, kNoGroup));
    const float nan = std::nanf("");
    EXPECT_TRUE(shadows.segmentClear({nan, 0, 0}, {10, 10, 10}, kNoGroup));
}

}  // namespace
