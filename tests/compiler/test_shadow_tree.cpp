// The shadow tree against the ray grid's segment_clear: the same answer for every segment, of the
// kinds lighting makes and those on the tolerances the tree's boxes are grown for, and for the
// segments it leaves to the grid.
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/ShadowTree.h"
#include "tests/compiler/ShadowSegments.h"

namespace {

// The answers are compared per map, and only the document is moved out of the case, so its name
// and segment count stay usable after the scene is built.
TEST(ShadowTree, AnswersAsTheRayGridOnMillionsOfSegments) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        ShadowTree tree(scene.grid);
        tree.build();
        ASSERT_TRUE(tree.built()) << c.name;
        shadowtest::expectAnswersOfTheGrid(c.name, scene, tree, c.segments);
    }
}

TEST(ShadowTree, SegmentsItWasNotMadeForAnswerAsTheGrid) {
    shadowtest::Scene scene(testmap::rooms(40, 3), 2);
    ShadowTree tree(scene.grid);
    tree.build();
    ASSERT_TRUE(tree.built());
    const float nan = std::nanf("");
    const Vector3 room{256, 256, 128};
    // No answers are listed: each row is held to whatever the ray grid says, so the rows only have
    // to reach unusual inputs, such as huge coordinates, a NaN start, a segment of no length or an
    // end 0.01 above z = 0.
    struct {
        const char* what;
        Vector3 from, to;
    } cases[] = {
        {"longer than the tree's reach, through walls", room, room + Vector3{3000, 40, 0}},
        {"far outside the map", {1e7f, 0, 0}, {1e7f + 50, 0, 0}},
        {"from far outside into the map", {-1e6f, 256, 128}, room},
        {"not a number", {nan, 0, 0}, room},
        {"a point", room, room},
        {"under a unit", room, room + Vector3{0, 0, 0.5f}},
        {"through the floor", room, {256, 256, -40}},
        {"onto the floor", room, {256, 256, 0.01f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.segmentClear(c.from, c.to, kNoGroup), segment_clear(scene.grid, c.from, c.to, kNoGroup)) << c.what;
    // Agreement would also hold if both said clear, so this pins one answer: going from z = 128 to
    // z = -40 crosses the floor.
    EXPECT_FALSE(tree.segmentClear(room, {256, 256, -40}, kNoGroup)) << "the floor blocks";
}

TEST(ShadowTree, GroupNumbersAreThoseOfTheBuildAndAnEmptyWorldIsClear) {
    MapDocument empty;
    shadowtest::Scene none(empty, 1);
    ShadowTree nothing(none.grid);
    nothing.build();
    EXPECT_FALSE(nothing.built());
    EXPECT_TRUE(nothing.segmentClear({0, 0, 0}, {100, 0, 0}, kNoGroup));

    shadowtest::Scene box(testmap::worldWith({testmap::box({0, 0, 0}, {64, 64, 64})}), 1);
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 4;
    ShadowTree tree(box.grid);
    tree.build();
    // Renumbering after the build must not reach the tree. Skipping 4 still drops the wall at x =
    // 0, so x = -10 to 32 is clear; skipping 5 drops nothing and the wall blocks.
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 5;
    EXPECT_TRUE(tree.segmentClear({-10, 32, 32}, {32, 32, 32}, 4)) << "the built number";
    EXPECT_FALSE(tree.segmentClear({-10, 32, 32}, {32, 32, 32}, 5));
    EXPECT_FALSE(tree.segmentClear({-10, 32, 32}, {32, 32, 32}, kNoGroup));
    // Ends one unit short of the wall at x = 0, so it is clear with no group skipped.
    EXPECT_TRUE(tree.segmentClear({-10, 32, 32}, {-1, 32, 32}, kNoGroup));
}

}  // namespace
