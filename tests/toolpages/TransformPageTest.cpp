/*
 * Types amounts into the transform page, presses its buttons and compares the bounding box of the
 * selected brush with the expected one. Most cases start from a box of 64 x 32 x 16, and in
 * several tests each case continues from the result of the one before, so the order of their rows
 * matters. Others put the document back after each case. The last test adds an Editor and follows
 * a move through undo and redo.
 */
#include <QCheckBox>
#include <QRadioButton>

#include "PageFixture.h"
#include "app/toolpages/TransformPage.h"
#include "core/MapFile.h"
#include "edit/Editor.h"

namespace {

::testing::AssertionResult near(const Vector3& got, const Vector3& want) {
    // Compares axis by axis with an absolute tolerance of 0.01, so the rounding of rotated or
    // scaled coordinates does not fail a test.
    for (int a = 0; a < 3; ++a)
        if (std::fabs(got[a] - want[a]) > 0.01f)
            return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                                 << want.x << ", " << want.y << ", " << want.z << ")";
    return ::testing::AssertionSuccess();
}

// PageFixture is constructed before these members, so its context is ready when the page is built
// from it.
struct TransformPageTest : PageFixture {
    TransformPage page{context, nullptr};
    // A copy taken before any button is pressed; after() compares the unselected box with it each
    // time.
    Bounds otherStart = other().bounds;

    // The selected box's bounds after the button, with the unselected box unmoved.
    Bounds after(int button) {
        press(page, button);
        EXPECT_TRUE(near(other().bounds.min, otherStart.min) && near(other().bounds.max, otherStart.max));
        return chosen().bounds;
    }
};

TEST_F(TransformPageTest, MoveGoesByTheCheckedAxesAndAnUnreadableCheckedAxisCancels) {
    const struct {
        const char* x;
        const char* y;
        const char* z;
        bool checkY;
        Vector3 offset;
    } cases[] = {
        {"0", "0", "12", true, {0, 0, 12}},       // the initial distances
        {"8", "-4", "2", false, {8, 0, 2}},       // Y unchecked
        {"8", "abc", "2", false, {8, 0, 2}},      // an unchecked axis may hold anything
        {"8", "abc", "2", true, {0, 0, 0}},       // a checked one cancels the move
        {"nan", "0", "0", true, {0, 0, 0}},
    };
    // The document is not put back between the cases, so the start is read anew and each offset
    // counts from where the last move left the box.
    for (const auto& c : cases) {
        const Bounds start = chosen().bounds;
        const int refreshes = refreshed;
        type(page, kTrMoveX, c.x), type(page, kTrMoveY, c.y), type(page, kTrMoveZ, c.z);
        // The check boxes have consecutive numbers, X first, so + 1 is the one for Y.
        control<QCheckBox>(page, kTrMoveCheckX + 1)->setChecked(c.checkY);
        const Bounds moved = after(kTrMoveApply);
        EXPECT_TRUE(near(moved.min, start.min + c.offset)) << c.x << " " << c.y << " " << c.z;
        EXPECT_TRUE(near(moved.max, start.max + c.offset));
        // A zero offset stands for a cancelled move, which must not refresh the views.
        EXPECT_EQ(refreshed, refreshes + (c.offset == Vector3{} ? 0 : 1));
    }
}

TEST_F(TransformPageTest, ScaleUsesPercentagesWithATenPercentFloor) {
    const struct {
        const char* x;
        const char* y;
        const char* z;
        Vector3 size;  // of the 64 x 32 x 16 box
    } cases[] = {
        {"50", "50", "50", {32, 16, 8}},   // the initial percentages
        {"5", "200", "100", {3.2f, 32, 8}}, // below 10 counts as 10
        {"50", "?", "50", {3.2f, 32, 8}},  // a checked axis that does not read cancels
    };
    // Sizes carry over: 50 percent makes 64 x 32 x 16 into 32 x 16 x 8. Then 5 counts as 10
    // percent and gives 3.2, 200 percent gives 32 and 100 percent keeps 8. The last case cancels,
    // so it expects the same size again.
    for (const auto& c : cases) {
        type(page, kTrScaleX, c.x), type(page, kTrScaleY, c.y), type(page, kTrScaleZ, c.z);
        const Bounds scaled = after(kTrScaleApply);
        EXPECT_TRUE(near(scaled.max - scaled.min, c.size)) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(TransformPageTest, RotateButtonsTurnAboutTheirAxesAndIgnoreAnUnreadableAngle) {
    const struct {
        int button;
        const char* angle;
        Vector3 size;  // of the 64 x 32 x 16 box, turned in sequence
    } steps[] = {
        {kTrRotateXY, "90", {32, 64, 16}},  // about Z
        {kTrRotateYZ, "90", {32, 16, 64}},  // about X
        {kTrRotateXZ, "90", {64, 16, 32}},  // about Y
        {kTrRotateXY, "x", {64, 16, 32}},
    };
    // Each quarter turn swaps the two sizes across its axis: about Z 64 x 32 x 16 becomes 32 x 64
    // x 16, about X that becomes 32 x 16 x 64, and about Y 64 x 16 x 32. The unreadable angle
    // leaves the last size as it is.
    for (const auto& step : steps) {
        type(page, kTrAngle, step.angle);
        const Bounds turned = after(step.button);
        EXPECT_TRUE(near(turned.max - turned.min, step.size)) << step.button << " by " << step.angle;
    }
}

TEST_F(TransformPageTest, SkewMovesTheNamedSideAlongTheChosenDirection) {
    const struct {
        int button;
        int direction;  // skew direction radio: 0 X, 1 Y, 2 Z
        Vector3 growth;  // of the box's size
    } cases[] = {
        {kTrSkewPlusX, 1, {0, 12, 0}},
        {kTrSkewMinusY, 2, {0, 0, 12}},
        {kTrSkewPlusZ, 0, {12, 0, 0}},
        {kTrSkewPlusX, 0, {0, 0, 0}},  // along its own axis there is no shear
    };
    for (const auto& c : cases) {
        // Put back after each case, so that shears do not add up.
        MapDocument start = document;
        control<QRadioButton>(page, kTrSkewDirX + c.direction)->setChecked(true);
        const Vector3 size = chosen().bounds.max - chosen().bounds.min;
        // The amount field still holds its initial value, which adds 12 to one size: moving the +X
        // side along Y turns 64 x 32 x 16 into 64 x 44 x 16.
        const Bounds skewed = after(c.button);
        EXPECT_TRUE(near(skewed.max - skewed.min, size + c.growth)) << c.button << " direction " << c.direction;
        document = start;
    }
    type(page, kTrSkewAmount, "many");
    const Bounds start = chosen().bounds;
    const Bounds unchanged = after(kTrSkewPlusX);
    EXPECT_TRUE(near(unchanged.max, start.max));
}

TEST_F(TransformPageTest, MirrorKeepsTheNamedCoordinateAndReflectsTheOthersThroughTheCentre) {
    // Both boxes chosen: the pivot is the middle of (0, 0, 0) .. (248, 32, 24).
    other().selected = 1;
    const struct {
        int button;
        Bounds first;  // the 64 x 32 x 16 box afterwards
    } cases[] = {
        {kTrMirrorX, {{0, 0, 8}, {64, 32, 24}}},
        {kTrMirrorY, {{184, 0, 8}, {248, 32, 24}}},
        {kTrMirrorZ, {{184, 0, 0}, {248, 32, 16}}},
    };
    // With the pivot at (124, 16, 12), a reflected x becomes 248 - x and a reflected z becomes 24
    // - z. Mirror X keeps 0 .. 64 in x and turns 0 .. 16 in z into 8 .. 24; mirror Y also turns 0
    // .. 64 in x into 184 .. 248. In y the range 0 .. 32 maps onto itself.
    for (const auto& c : cases) {
        MapDocument start = document;
        // Pressed directly and not through after(), which requires the other box to stay in place;
        // here it is selected and moves too.
        press(page, c.button);
        EXPECT_TRUE(near(chosen().bounds.min, c.first.min)) << c.button;
        EXPECT_TRUE(near(chosen().bounds.max, c.first.max)) << c.button;
        document = start;
    }
}

TEST_F(TransformPageTest, AMoveIsOneUndoStepThatPutsTheBoxBackExactly) {
    Editor editor(document, selection);
    // Links the editor to the tools, so that the page's move lands in its history.
    tools.editor = &editor;
    // Writes all entities as text, which makes the comparison exact. Moving back by 0.1 could
    // leave a rounding error that near() would accept but the text would show.
    const auto text = [this] {
        std::string out;
        for (const Entity& e : document.entities) writeEntity(e, out, false);
        return out;
    };
    // The first move reads the whole map; the second starts from what the first left known.
    type(page, kTrMoveX, "0.1"), type(page, kTrMoveY, "0"), type(page, kTrMoveZ, "8");
    for (int move = 0; move < 2; ++move) {
        const std::string before = text();
        const Bounds start = chosen().bounds;
        press(page, kTrMoveApply);
        const std::string moved = text();
        ASSERT_NE(moved, before) << move;
        EXPECT_TRUE(near(chosen().bounds.min, start.min + Vector3{0.1f, 0, 8})) << move;
        EXPECT_EQ(editor.undoCaption(), "Tasima");
        // Has to stop the test on failure, since the next line follows this pointer.
        ASSERT_NE(editor.history.undoStep(), nullptr);
        // The first step records no move data and the second does, so undo and redo are tested for
        // both kinds of step.
        EXPECT_EQ(editor.history.undoStep()->move.empty(), move == 0) << move;
        ASSERT_TRUE(editor.undo());
        EXPECT_EQ(text(), before) << move;
        EXPECT_EQ(chosen().selected, 1);
        // Redo leaves the box moved, so the second round starts from there and not from the
        // original place.
        ASSERT_TRUE(editor.redo());
        EXPECT_EQ(text(), moved) << move;
        EXPECT_TRUE(editor.knownHolds());
    }
}

}  // namespace
