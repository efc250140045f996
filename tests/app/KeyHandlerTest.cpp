/*
 * Checks what key chords do in the shell: commands, dialogs, grid size, bars, selection kind and
 * drawing mode. SetUp starts a shell with both bars off and gives the map a name with no file
 * behind it, so the existence of that file tells whether a save ran. Tests send chords with press
 * and read the effect from the shell, the document, the menu marks or the platform's events.
 * Events pile up, so takeEvents empties them before a chord whose events are compared.
 */
#include <QAction>

#include <iterator>
#include <limits>

#include "ShellFixture.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "views/KeyCodes.h"

namespace {

class KeyHandlerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
        mapPath = (dir / "titled.map").string();
        // Set directly instead of opening a map. With a title Ctrl+S writes without a chooser, and
        // nothing exists at mapPath until it does.
        shell->state.currentFileName = mapPath;
    }
    bool saved() const { return std::filesystem::exists(mapPath); }
    std::string mapPath;
};

TEST_F(KeyHandlerTest, CtrlSSavesTheTitledMapButNotWhileCtrlTIsHeld) {
    // Ctrl+T matches first and does nothing, which must keep the save further down from acting
    // while S is pressed too.
    press({kVkControl, 'T', 'S'});
    EXPECT_FALSE(saved());
    press({kVkControl, 'S'});
    EXPECT_TRUE(saved());
}

TEST_F(KeyHandlerTest, FunctionKeyActsAndTheHeldRowsStillApply) {
    shell->SetWorkMode(kWorkCut);
    // The keys are marked as held by hand and HandleKey is called once, for F1 alone. Both effects
    // must come from that call: F1 leaves the cut mode, and the held Ctrl+S still saves.
    shell->state.keyDown[kVkControl] = 1;
    shell->state.keyDown['S'] = 1;
    shell->state.keyDown[kVkF1] = 1;
    shell->HandleKey(kVkF1);
    EXPECT_EQ(shell->state.view.workMode, kWorkModify);
    EXPECT_TRUE(saved());
}

TEST_F(KeyHandlerTest, GridKeysStopAtTheirLimits) {
    const struct {
        float start;
        int key;
        float result;
        // Kept apart from result because the two can differ: the cases that start outside the
        // limits, 0.1 and 100, are pulled to 0.125 and 64 while the mark is expected on 8.
        int marked;
    } cases[] = {
        {8.0f, kVkOpenBracket, 4.0f, kCmdGrid4},     {8.0f, kVkCloseBracket, 16.0f, kCmdGrid16},
        {0.125f, kVkOpenBracket, 0.125f, kCmdGrid0125}, {64.0f, kVkCloseBracket, 64.0f, kCmdGrid64},
        {0.1f, kVkOpenBracket, 0.125f, kCmdGrid8},   {100.0f, kVkCloseBracket, 64.0f, kCmdGrid8},
    };
    for (const auto& c : cases) {
        shell->SetGridSize(c.start);
        press({c.key});
        EXPECT_FLOAT_EQ(globals->options.smallgrid, c.result) << c.start;
        EXPECT_TRUE(shell->menu().isChecked(c.marked)) << c.start;
    }
}

TEST_F(KeyHandlerTest, F7AndF8ToggleTheBars) {
    // The F keys have consecutive codes, so kVkF1 + 7 is F8 and kVkF1 + 6 is F7. The last press of
    // F8 must hide its own bar and leave the other shown.
    press({kVkF1 + 7});
    EXPECT_TRUE(shell->IsButtonBarShown());
    press({kVkF1 + 6});
    EXPECT_TRUE(shell->IsToolBarShown());
    press({kVkF1 + 7});
    EXPECT_FALSE(shell->IsButtonBarShown());
    EXPECT_TRUE(shell->IsToolBarShown());
}

TEST_F(KeyHandlerTest, F6CyclesTheSelectionKinds) {
    // Four presses of F6 go through the kinds in this order, ending at kSelectObjects.
    const int expected[] = {kSelectVertices, kSelectTriangles, kSelectEdges, kSelectObjects};
    for (int kind : expected) {
        press({kVkF1 + 5});
        EXPECT_EQ(shell->state.view.selectionKind, kind);
    }
}

TEST_F(KeyHandlerTest, EachShortcutReachesItsDialogOrChooser) {
    const struct {
        std::initializer_list<int> keys;
        std::vector<std::string> events;
    } cases[] = {
        {{kVkControl, 'H'}, {"dialog:190"}},
        {{kVkControl, 'P'}, {"dialog:207"}},
        {{kVkControl, 'A'}, {"dialog:182"}},
        {{kVkControl, 'W'}, {"dialog:175"}},
        {{kVkControl, 'B'}, {"dialog:183"}},
        {{kVkControl, 'R'}, {"save:DivuDire: Kaydedilecek Dosya Sec"}},
        {{kVkControl, 'O'}, {"open:DivuDire: Acilacak Dosya Sec"}},
        {{kVkControl, 'E'}, {"message:Hic bi brush secili degil"}},
        {{kVkControl, 'K'}, {"dialog:180"}},
        // Rows that match and do nothing: no later row (save, grid) may act.
        {{kVkControl, 'T'}, {}},
        {{kVkControl, kVkShift, 'G'}, {}},
    };
    for (const auto& c : cases) {
        // Discards what earlier rounds and the start of the shell logged, so the comparison sees
        // this chord only.
        takeEvents();
        press(c.keys);
        EXPECT_EQ(takeEvents(), c.events) << *std::prev(c.keys.end());
    }
    // Covers the whole table: even the chord that opens the save chooser writes nothing, since no
    // file name was queued for it.
    EXPECT_FALSE(saved());
}

TEST_F(KeyHandlerTest, CtrlGSnapsButCtrlShiftGDoesNot) {
    Mesh mesh;
    mesh.addVertex({3.0f, 0.0f, 0.0f});
    mesh.selected = 1;
    globals->document.world().addMesh(mesh);
    // A reference into the document, so each check reads the position as it stands after the key
    // press.
    const Vector3& vertex = globals->document.world().meshes[0].vertices[0].position;
    press({kVkControl, kVkShift, 'G'});
    EXPECT_EQ(vertex.x, 3.0f);
    press({kVkControl, 'G'});
    // On a grid of 8, for example, 3 is less than half a step from 0 and goes there.
    EXPECT_EQ(vertex.x, 0.0f);
}

TEST_F(KeyHandlerTest, CtrlShiftCCarvesWhereCtrlCOnlyCopies) {
    addBox({0, 0, 0}, {64, 64, 64});
    // Overlaps the large box and sticks out of its top by 16, from z 64 to 80, so carving has to
    // split the large box into pieces.
    addBox({16, 16, 16}, {48, 48, 80}, true);
    press({kVkControl, 'C'});
    EXPECT_EQ(globals->document.world().brushes.size(), 2u);
    EXPECT_EQ(globals->clipboard.brushes.size(), 1u);
    press({kVkControl, kVkShift, 'C'});
    EXPECT_GT(globals->document.world().brushes.size(), 2u);
    // Ctrl+V pastes the copy back in.
    const size_t before = globals->document.world().brushes.size();
    press({kVkControl, 'V'});
    // One more brush, as the clipboard still holds the single copy from Ctrl+C; carving did not
    // replace it.
    EXPECT_EQ(globals->document.world().brushes.size(), before + 1);
}

TEST_F(KeyHandlerTest, CtrlDAndCtrlNChangeTheDocument) {
    addBrushEntity("func_kapi", {0, 0, 0}, {8, 8, 8}, true);
    press({kVkControl, 'D'});
    // The emptied entity is gone and only the world is left, which now owns the brush.
    EXPECT_EQ(globals->document.entities.size(), 1u);
    EXPECT_EQ(globals->document.world().brushes.size(), 1u);
    press({kVkControl, 'N'});
    EXPECT_TRUE(globals->document.world().brushes.empty());
    EXPECT_EQ(shell->state.currentFileName, kUntitledMap);
}

TEST_F(KeyHandlerTest, CtrlEnterOpensTheEntityDialogForTheSelectedEntity) {
    addPoint("isik_lamba", {0, 0, 0}, true);
    // Empties the log so that the comparison below can demand exactly one event.
    takeEvents();
    press({kVkControl, kVkReturn});
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"dialog:175"});
    EXPECT_EQ(statusField(1100), "[isik_lamba]");
}

TEST_F(KeyHandlerTest, F10ToF12SetThePerspectiveDrawingMode) {
    // Indexed by mode, and the key is F10 plus the mode, so the mode constants must run 0, 1, 2 in
    // the order of these marks.
    const int marks[] = {kCmdPerspWire, kCmdPerspFlat, kCmdPerspTextured};
    for (int mode : {kPerspectiveFlat, kPerspectiveWire, kPerspectiveTextured}) {
        press({kVkF1 + 9 + mode});
        EXPECT_EQ(shell->state.view.perspectiveMode, mode);
        for (int m = 0; m < 3; ++m) EXPECT_EQ(shell->menu().isChecked(marks[m]), m == mode) << mode;
    }
}

TEST_F(KeyHandlerTest, TheGridNeverBecomesZeroNegativeOrEndless) {
    // Infinity passes a test for positive numbers, and NaN makes every ordered comparison false,
    // so both need a check of their own. All four values must end as 8.
    for (float bad : {0.0f, -4.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        shell->SetGridSize(bad);
        EXPECT_EQ(globals->options.smallgrid, 8.0f) << bad;
        // The grid is held in the options and in the selection settings; both must get the
        // replacement, or snapping and the menu would disagree.
        EXPECT_EQ(globals->selection.settings.grid(), 8.0f) << bad;
        EXPECT_TRUE(shell->menu().isChecked(kCmdGrid8)) << bad;
    }
    // Halving many times stops at the smallest size.
    for (int i = 0; i < 20; ++i) press({kVkOpenBracket});
    // Six halvings lead from 8 to 0.125; the other fourteen presses must leave it there.
    EXPECT_EQ(globals->options.smallgrid, 0.125f);
}

TEST_F(KeyHandlerTest, CtrlXClosesTheEditor) {
    press({kVkControl, 'X'});
    // The shell object outlives the closing, so its state can still be asked afterwards.
    EXPECT_TRUE(shell->isShutDown());
    EXPECT_TRUE(std::filesystem::exists(dir / "divudire.ini"));
}

}  // namespace
