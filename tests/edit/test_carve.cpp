/*
 * Checks brush subtraction on single pairs with subtractBrush(), then on whole scenes with
 * carveSelection() and hollowSelection(). Pieces are judged by count and by total volume, since
 * overlapping or lost parts change the sum even when the count is right. The scene tests also
 * follow selected flags and texture slots, because cutting replaces brushes and the faces that go
 * must give their slots back.
 */
#include <gtest/gtest.h>

#include "brushtools_fixtures.h"
#include "edit/Carve.h"

using namespace fixtures;

namespace {

const Vector3 kCubeMin{-32, -32, -32}, kCubeMax{32, 32, 32};

TEST(SubtractBrush, LeavesThePartsOutsideTheCutterOnePerCutterFace) {
    struct Case {
        const char* name;
        Vector3 min, max;
        size_t pieces;
        float volume;
    };
    // A piece arises for each cutter face with target material beyond it. The corner box passes
    // +x, +y and +z, so three pieces share 64^3 - 32^3 = 229376. The bar passes two faces and
    // leaves ends of 32 * 16 * 16 each.
    const Case cases[] = {
        {"around the cutter", {-64, -64, -64}, {64, 64, 64}, 6, 128.0f * 128 * 128 - 64.0f * 64 * 64},
        {"bar through it", {-64, -8, -8}, {64, 8, 8}, 2, 64.0f * 16 * 16},
        {"corner overlap", {0, 0, 0}, {64, 64, 64}, 3, 64.0f * 64 * 64 - 32.0f * 32 * 32},
        {"apart", {100, 100, 100}, {110, 110, 110}, 1, 1000.0f},
        {"inside", {-8, -8, -8}, {8, 8, 8}, 0, 0.0f},
    };
    const Brush cutter = box(kCubeMin, kCubeMax, "tex/cutter");
    for (const Case& c : cases) {
        Brush target = box(c.min, c.max);
        target.selected = 1;
        target.colour = {0.5f, 0.25f, 0.125f};
        std::vector<Brush> pieces;
        // True means the subtraction was done, even when no piece is left. The target is emptied
        // each time, also when the cutter lies apart and the single piece is the whole target.
        ASSERT_TRUE(subtractBrush(cutter, target, pieces)) << c.name;
        EXPECT_TRUE(target.faces.empty()) << c.name;
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        EXPECT_NEAR(totalVolume(pieces), c.volume, 1.0f) << c.name;
        for (const Brush& p : pieces) {
            EXPECT_EQ(p.selected, 0) << c.name;
            EXPECT_EQ(p.colour, Vector3(0.5f, 0.25f, 0.125f)) << c.name;
            // New faces take the target's first texture, never the cutter's.
            for (const Face& f : p.faces) EXPECT_EQ(f.texture.textureName.rfind("tex/wall", 0), 0u) << c.name;
        }
    }
}

TEST(SubtractBrush, CutterWithoutFacesIsRefusedAndKeepsTheTarget) {
    Brush target = box(kCubeMin, kCubeMax);
    const std::string before = worldWith({target}).saveToText();
    std::vector<Brush> pieces;
    // False with no pieces means the target still stands; true with no pieces means it was
    // swallowed. A caller that looked only at the empty list would delete the wrong brush.
    EXPECT_FALSE(subtractBrush(Brush(), target, pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(worldWith({target}).saveToText(), before);
}

TEST(Carve, CutsUnselectedBrushesAndKeepsTheCutterSelected) {
    Scene s({box(kCubeMin, kCubeMax, "tex/cutter"), box({-64, -8, -8}, {64, 8, 8}), box({200, 0, 0}, {216, 16, 16}, "tex/far")});
    carveSelection(s.selection);
    // The cutter, the far box and the two ends of the bar.
    ASSERT_EQ(s.world().size(), 4u);
    int cutters = 0, pieces = 0;
    for (const Brush& b : s.world()) {
        if (b.selected) {
            ++cutters;
            EXPECT_NEAR(volume(b), 64.0f * 64 * 64, 1.0f);
        } else if (b.faces[0].texture.textureName.rfind("tex/wall", 0) == 0) {
            ++pieces;
            EXPECT_NEAR(volume(b), 32.0f * 16 * 16, 1.0f);
            // Volume does not show where a piece lies, so each must also sit wholly beyond one x
            // side of the cutter.
            EXPECT_TRUE(b.bounds.min.x >= 32.0f - 0.01f || b.bounds.max.x <= -32.0f + 0.01f);
        }
    }
    EXPECT_EQ(cutters, 1);
    EXPECT_EQ(pieces, 2);
    ASSERT_NE(s.findByTexture("tex/far0"), nullptr);
    EXPECT_EQ(s.findByTexture("tex/far0")->faces.size(), 6u);
    EXPECT_EQ(s.selection.brushCount, 1);
    EXPECT_TRUE(s.slotsBalanced());
}

// The overlap must exceed 0.02 on every axis; brushes that only touch are left alone.
TEST(Carve, TouchingBrushesAndTheCutterItselfAreNotCut) {
    const float overlaps[] = {0.0f, 0.01f};
    for (float overlap : overlaps) {
        Scene s({box(kCubeMin, kCubeMax), box({32 - overlap, -8, -8}, {64, 8, 8}, "tex/touch")});
        const std::string before = s.doc.saveToText();
        carveSelection(s.selection);
        EXPECT_EQ(s.doc.saveToText(), before) << overlap;
    }
    // Both boxes are selected, so although one lies inside the other, neither is a target.
    Scene inside({box({-64, -64, -64}, {64, 64, 64}), box(kCubeMin, kCubeMax)}, 2);
    const std::string before = inside.doc.saveToText();
    carveSelection(inside.selection);
    EXPECT_EQ(inside.doc.saveToText(), before);
}

TEST(Carve, PiecesAreCarvedAgainByLaterCuttersAndSwallowedBrushesVanish) {
    // World: a brush swallowed by the first cutter, then two cutters. Entity 1: a bar crossing the
    // second cutter. Removing the swallowed brush moves the second cutter forward in the list; it
    // must still carve.
    Scene s({box({-8, -8, -8}, {8, 8, 8}, "tex/swallowed"), box(kCubeMin, kCubeMax, "tex/c1"),
             box({100, -32, -32}, {164, 32, 32}, "tex/c2")},
            0);
    s.world()[1].selected = s.world()[2].selected = 1;
    Entity door;
    door.setKey("classname", "func_door");
    door.addBrush(box({-64, -8, -8}, {200, 8, 8}));
    // This brush was not there when the constructor loaded the textures, so its faces take their
    // references here; slotsBalanced() below expects one per face.
    for (Face& f : door.brushes[0].faces) f.textureSlot = s.resolver.load(f.texture.texturePath);
    s.doc.appendEntity(door);
    s.selection.recount();

    carveSelection(s.selection);
    EXPECT_EQ(s.findByTexture("tex/swallowed0"), nullptr);
    EXPECT_EQ(s.world().size(), 2u);
    // The first cutter leaves -64 .. -32 and 32 .. 200; the second splits the latter into 32 ..
    // 100 and 164 .. 200. The lengths are 32, 68 and 36.
    const std::vector<Brush>& bar = s.doc.entities[1].brushes;
    ASSERT_EQ(bar.size(), 3u);  // left of c1, between c1 and c2, right of c2
    EXPECT_NEAR(totalVolume(bar), (32.0f + 68.0f + 36.0f) * 16 * 16, 2.0f);
    for (const Brush& b : bar) EXPECT_EQ(b.selected, 0);
    EXPECT_TRUE(s.slotsBalanced());
}

TEST(Carve, NothingSelectedChangesNothing) {
    Scene s({box(kCubeMin, kCubeMax), box({-64, -8, -8}, {64, 8, 8})}, 0);
    const std::string before = s.doc.saveToText();
    carveSelection(s.selection);
    EXPECT_EQ(s.doc.saveToText(), before);
}

TEST(Hollow, CubeBecomesSixWallsInsideItsFaces) {
    Scene s({box(kCubeMin, kCubeMax), box({100, 100, 100}, {116, 116, 116}, "tex/other")});
    s.world()[0].colour = {0.5f, 0.5f, 0.5f};
    hollowSelection(s.selection, 16.0f);
    ASSERT_EQ(s.world().size(), 7u);
    std::vector<Brush> walls;
    for (const Brush& b : s.world())
        if (b.faces[0].texture.textureName != "tex/other0") walls.push_back(b);
    ASSERT_EQ(walls.size(), 6u);
    // The cavity is 64 - 2 * 16 = 32 wide. A larger sum would mean that walls overlap along the
    // edges.
    EXPECT_NEAR(totalVolume(walls), 64.0f * 64 * 64 - 32.0f * 32 * 32, 2.0f);
    for (const Brush& w : walls) {
        EXPECT_EQ(w.selected, 0);
        EXPECT_EQ(w.colour, Vector3(0.5f, 0.5f, 0.5f));
    }
    // Each inner side (normal pointing inwards) lies 16 units inside the original face.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // For sign +1 on x the wall spans 16 .. 32 and its inner side faces -x, so the plane
            // distance is -1 * 16 = -16. The mirrored wall gives the same value, so one distance
            // serves all six.
            Vector3 inward;
            inward[axis] = -sign;
            int found = 0;
            for (const Brush& w : walls) found += hasFaceOnPlane(w, inward, -16.0f) ? 1 : 0;
            EXPECT_EQ(found, 1) << axis << " " << sign;
        }
    EXPECT_EQ(s.selection.brushCount, 0);
    EXPECT_TRUE(s.slotsBalanced());
}

TEST(Hollow, ThicknessTheBrushCannotHoldChangesNothing) {
    struct Case {
        const char* name;
        Vector3 min, max;
        float thickness;
    };
    // At 32 opposite inner planes meet in the centre and leave no cavity. The slab has room in x
    // and y, but 16 - 2 * 8 = 0 in z, so the thinnest direction decides.
    const Case cases[] = {
        {"thicker than half the cube", kCubeMin, kCubeMax, 40.0f},
        {"exactly half the cube", kCubeMin, kCubeMax, 32.0f},
        {"thin slab", {-32, -32, 0}, {32, 32, 16}, 8.0f},
        {"zero", kCubeMin, kCubeMax, 0.0f},
        {"negative", kCubeMin, kCubeMax, -16.0f},
        {"not a number", kCubeMin, kCubeMax, std::nanf("")},
    };
    for (const Case& c : cases) {
        Scene s({box(c.min, c.max)});
        const std::string before = s.doc.saveToText();
        hollowSelection(s.selection, c.thickness);
        EXPECT_EQ(s.doc.saveToText(), before) << c.name;
        // A brush that could not be hollowed stays selected, whereas a successful hollow leaves
        // nothing selected.
        EXPECT_EQ(s.selection.brushCount, 1) << c.name;
        EXPECT_TRUE(s.slotsBalanced()) << c.name;
    }
}

}  // namespace
