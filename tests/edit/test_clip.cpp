/*
 * Cuts brushes with clipSelection() along a plane given by two points and a view's depth axis, and
 * checks what remains. halves() picks out the results and sorts them, so the side-mode test does
 * not depend on the order in which the tool adds them. A clip replaces the selected brushes with
 * unselected, recoloured ones; a refused drag must leave text and selection alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "brushtools_fixtures.h"
#include "edit/Clip.h"

using namespace fixtures;

namespace {

// Scene selects only the first brush by default, so the other box stays out of the cut; its
// texture name is how it is recognised.
std::vector<Brush> cubeAndOther() {
    return {box({-32, -32, -32}, {32, 32, 32}), box({100, 100, 0}, {116, 116, 16}, "tex/other")};
}

// The brushes the clip added: every one that is not the untouched second brush.
std::vector<const Brush*> halves(const Scene& s) {
    // The pointers lead into the scene's own brush vector and hold only until brushes are added or
    // removed.
    std::vector<const Brush*> out;
    // The empty check comes first because faces[0] needs a face. A leftover brush without faces is
    // thus listed too and upsets the expected count.
    for (const Brush& b : s.doc.entities[0].brushes)
        if (b.faces.empty() || b.faces[0].texture.textureName != "tex/other0") out.push_back(&b);
    std::sort(out.begin(), out.end(), [](const Brush* a, const Brush* b) { return a->bounds.min.x < b->bounds.min.x; });
    return out;
}

TEST(CutSide, ClickCyclesThroughTheThreeModes) {
    EXPECT_EQ(nextCutSide(CutSide::Both), CutSide::Front);
    EXPECT_EQ(nextCutSide(CutSide::Front), CutSide::Back);
    EXPECT_EQ(nextCutSide(CutSide::Back), CutSide::Both);
}

// A line through the cube's middle in the top view; for a drag towards +y the plane's front is +x.
TEST(Clip, LineThroughTheMiddleKeepsTheHalvesTheSideModeAsksFor) {
    struct Case {
        CutSide side;
        std::vector<float> keptMinX;
    };
    // Each value is the lowest x of a kept half, in sorted order: the back half starts at -32, the
    // front half at 0.
    const Case cases[] = {{CutSide::Both, {-32, 0}}, {CutSide::Front, {0}}, {CutSide::Back, {-32}}};
    for (const Case& c : cases) {
        Scene s(cubeAndOther());
        ASSERT_TRUE(clipSelection(s.selection, {0, -100, 0}, {0, 100, 0}, 2, c.side, s.prompt));
        ASSERT_EQ(s.world().size(), 1 + c.keptMinX.size()) << static_cast<int>(c.side);
        ASSERT_NE(s.findByTexture("tex/other0"), nullptr);
        EXPECT_EQ(s.findByTexture("tex/other0")->faces.size(), 6u);
        std::vector<const Brush*> kept = halves(s);
        ASSERT_EQ(kept.size(), c.keptMinX.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            const Brush& half = *kept[k];
            EXPECT_FLOAT_EQ(half.bounds.min.x, c.keptMinX[k]);
            EXPECT_NEAR(volume(half), 32.0f * 64 * 64, 1.0f);
            EXPECT_EQ(half.selected, 0);
            EXPECT_NE(half.colour, Vector3(9, 9, 9));
            // The new face on x = 0 carries the texture of the cube's first face.
            const Vector3 n = c.keptMinX[k] < 0 ? Vector3{1, 0, 0} : Vector3{-1, 0, 0};
            // The cut face looks out of its half, so its normal is +x on the left and -x on the
            // right, with plane distance 0 for both.
            int found = 0;
            for (const Face& f : half.faces) {
                if (length(f.normal - n) > 0.001f || std::fabs(f.planeDistance()) > 0.01f) continue;
                ++found;
                EXPECT_EQ(f.texture.textureName, "tex/wall0");
                // The resolver has one slot per path, so the new face shares the slot of the
                // cube's first face but needs its own reference, which slotsBalanced() counts.
                EXPECT_EQ(f.textureSlot, s.resolver.slotOf("tex/wall0"));
                EXPECT_EQ(f.texCoords.size(), f.points.size());
            }
            EXPECT_EQ(found, 1);
        }
        EXPECT_EQ(s.selection.brushCount, 0);
        EXPECT_TRUE(s.prompt.messages.empty());
        EXPECT_TRUE(s.slotsBalanced());
    }
}

TEST(Clip, LineMissingTheBrushKeepsOneWholeCopyInModeBoth) {
    Scene s(cubeAndOther());
    // The line runs at x = 200, beyond the cube's side at 32. The empty side must leave no brush
    // behind, and the whole cube still comes back as an unselected brush with a new colour.
    ASSERT_TRUE(clipSelection(s.selection, {200, -100, 0}, {200, 100, 0}, 2, CutSide::Both, s.prompt));
    std::vector<const Brush*> kept = halves(s);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->faces.size(), 6u);
    EXPECT_NEAR(volume(*kept[0]), 64.0f * 64 * 64, 1.0f);
    EXPECT_EQ(kept[0]->selected, 0);
    EXPECT_NE(kept[0]->colour, Vector3(9, 9, 9));
    EXPECT_TRUE(s.slotsBalanced());
}

// The plane holds the depth axis, so in each view the cut runs across the view's own axes.
TEST(Clip, ClipsInEachViewAxis) {
    for (int axis = 0; axis < 3; ++axis) {
        Scene s({box({-32, -32, -32}, {32, 32, 32})});
        // For axis 2 this gives across = x and along = y; for axis 0 it gives y and z.
        const int across = (axis + 1) % 3, along = (axis + 2) % 3;
        Vector3 p1, p2;
        p1[along] = -100;
        p2[along] = 100;
        p1[across] = p2[across] = 8;
        ASSERT_TRUE(clipSelection(s.selection, p1, p2, axis, CutSide::Both, s.prompt));
        ASSERT_EQ(s.world().size(), 2u) << axis;
        // The lower half ends at the cut, 8, and the upper one at 32, so the smaller maximum is
        // the cut whichever half comes first.
        const float split = std::min(s.world()[0].bounds.max[across], s.world()[1].bounds.max[across]);
        EXPECT_NEAR(split, 8.0f, 0.01f) << axis;
        EXPECT_NEAR(totalVolume(s.world()), 64.0f * 64 * 64, 1.0f) << axis;
    }
}

TEST(Clip, ShortOrInvalidDragsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        Vector3 p1, p2;
        int axis;
        bool message;
    };
    const float nan = std::nanf("");
    // Length is measured without the depth axis: the first drag is 0.71 long, and the second spans
    // 1000 units in depth but only 0.3 in the view. A bad axis or NaN is refused without a
    // message.
    const Case cases[] = {
        {"half a unit", {0, 0, 0}, {0.5f, 0.5f, 0}, 2, true},
        {"long only along the depth", {0, 0, -500}, {0.3f, 0, 500}, 2, true},
        {"same point", {5, 5, 5}, {5, 5, 5}, 0, true},
        {"bad view axis", {0, -100, 0}, {0, 100, 0}, 3, false},
        {"not a number", {nan, 0, 0}, {0, 100, 0}, 2, false},
    };
    for (const Case& c : cases) {
        Scene s(cubeAndOther());
        const std::string before = s.doc.saveToText();
        EXPECT_FALSE(clipSelection(s.selection, c.p1, c.p2, c.axis, CutSide::Both, s.prompt)) << c.name;
        EXPECT_EQ(s.doc.saveToText(), before) << c.name;
        EXPECT_EQ(s.selection.brushCount, 1) << c.name;
        if (!c.message) {
            EXPECT_TRUE(s.prompt.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(s.prompt.messages.size(), 1u) << c.name;
        EXPECT_EQ(s.prompt.messages[0].text, "Clip aleti icin secim araligi\nen az 1 birim olmalidir");
        EXPECT_EQ(s.prompt.messages[0].caption, "Hata");
        EXPECT_EQ(s.prompt.messages[0].icon, Prompt::Icon::Warning);
    }
}

TEST(Clip, EmptySelectionAndEmptyBrushesAreHarmless) {
    Scene s(cubeAndOther(), 0);
    Brush empty;
    empty.selected = 1;
    s.doc.world().addBrush(empty);
    // The flag was set without a recount(), yet the brush must be found: it has nothing to cut and
    // is dropped, so three brushes become two, and the call still returns true.
    ASSERT_TRUE(clipSelection(s.selection, {0, -100, 0}, {0, 100, 0}, 2, CutSide::Both, s.prompt));
    ASSERT_EQ(s.world().size(), 2u);
    for (const Brush& b : s.world()) EXPECT_EQ(b.faces.size(), 6u);
    EXPECT_TRUE(s.slotsBalanced());
    MapDocument again;
    ASSERT_TRUE(again.loadFromText(s.doc.saveToText()));
    EXPECT_EQ(again.statistics().brushes, 2u);
}

}  // namespace
