/*
 * Sends menu commands and keys to a started shell and checks what they do to the map, the
 * selection, the region and the status fields. Dialogs, file choosers and message boxes are
 * answered by the test platform: a test queues the answers first, runs the command, then reads the
 * recorded events or requests. Objects are put straight into the global document, mostly already
 * selected, because the commands work on the selection. Tests that loop over cases reset the map
 * or the event list between rounds, since all rounds share one shell.
 */
#include <QAction>
#include <QLineEdit>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "edit/Transforms.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"

namespace {

class CommandsTest : public ShellTest {
protected:
    // The button bar is switched on because importantText() reads its message field. Events from
    // starting up are dropped so that front() in a test is the first event of its own command.
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 1\ndlgbaron 0\n");
        start();
        takeEvents();
    }
    // Takes the first menu item of the command. The command must be in the menu, because front()
    // on an empty list is undefined.
    QAction* action(int command) { return shell->menu().actions(command).front(); }
    std::string importantText() const {
        QLineEdit* field = importantMessageField(shell->state.buttonBar);
        // The marker text keeps a missing field apart from an empty one, so a test expecting ""
        // fails when the bar is absent.
        return field ? field->text().toStdString() : "<no field>";
    }
    // Counts the world's own brushes; those inside brush entities are left out.
    int worldBrushes() { return static_cast<int>(globals->document.world().brushes.size()); }
    Vector3 selectionMin() {
        Vector3 min, max;
        // With nothing selected this records a failure, but the test goes on with the returned
        // vector.
        EXPECT_TRUE(globals->selection.bounds(min, max));
        return min;
    }
};

TEST_F(CommandsTest, ItemsAreEnabledExactlyWhereTheirOperationExists) {
    const int enabled[] = {kCmdCopy,         kCmdPaste,           kCmdDelete,          kCmdObjectProperties,
                           kCmdWorldSpawn,   kCmdMapStatistics,   kCmdCarve,           kCmdHollow,
                           kCmdSmooth,       kCmdSnapToGrid,      kCmdLinkToEntity,    kCmdToWorld,
                           kCmdAdjustSelection, kCmdMakeDetail,   kCmdMakeStructural,  kCmdBackground,
                           kCmdEntityHtml,   kCmdMapInspector,    kCmdShaderGenerator, kCmdAbout,
                           kCmdGameCompile,  kCmdTryLev,          kCmdSettings,        kCmdShapeBuilder,
                           kCmdTextureBrowser, kCmdTextureReplace, kCmdImportStm,      kCmdImport3ds,
                           kCmdExportCrb,    kCmdExportStm,       kCmdExport3ds,       kCmdMeshTurnEdge,
                           kCmdMeshSeparate, kCmdMeshFlip,        kCmdMeshExtrude,     kCmdMeshMakeTriangle,
                           kCmdTerrainEditor};
    // Grayed by design, or waiting for dialogs and tools not built yet.
    const int disabled[] = {kCmdUndo,           kCmdRedo,         kCmdGroup,          kCmdUngroup,
                            kCmdHideSelected,   kCmdHideUnselected, kCmdShowAll,      kCmdGameKavak};
    // A command can have several menu items, and each of them must be enabled.
    for (int command : enabled)
        for (QAction* a : shell->menu().actions(command)) EXPECT_TRUE(a->isEnabled()) << command;
    for (int command : disabled) EXPECT_FALSE(action(command)->isEnabled()) << command;
}

TEST_F(CommandsTest, PastingTwicePutsBothCopiesCentredOnTheXYView) {
    addBox({0, 0, 0}, {32, 16, 8}, true);
    // The XY view supplies x and y of the paste position and the YZ view supplies z. The fractions
    // are there to show the truncation.
    shell->viewXY()->camera.centre = {100.7f, -52.5f, 0.0f};
    shell->viewYZ()->camera.centre = {0.0f, 0.0f, 40.9f};
    shell->HandleCommand(kCmdCopy);
    shell->HandleCommand(kCmdPaste);
    // Centre (100, -52, 40) truncated toward zero, minus half the size, snapped to the grid of 8
    // (without truncating, y would snap to -64).
    const Vector3 expected{88, -56, 40};
    // Half the size is (16, 8, 4), which gives (84, -60, 36) before snapping. Each value lies
    // midway between two grid lines and goes to the upper one: 88, -56 and 40.
    EXPECT_EQ(selectionMin(), expected);
    shell->HandleCommand(kCmdPaste);
    // The bounds would be the same if both copies were selected, as they lie on top of each other,
    // so the selection count is checked separately below.
    EXPECT_EQ(selectionMin(), expected);
    // The original and two copies.
    ASSERT_EQ(worldBrushes(), 3);
    globals->selection.recount();
    EXPECT_EQ(globals->selection.brushCount, 1) << "only the last copy stays selected";
    EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
    EXPECT_EQ(statusField(1102), "Buyukluk: 32x16x8");
    // The original stays where it was.
    Vector3 min = globals->document.world().brushes[0].bounds.min;
    // The original was added first, so it is still at index 0.
    EXPECT_EQ(min, (Vector3{0, 0, 0}));
}

TEST_F(CommandsTest, DeleteActsOnlyWhileTheRegionShowsTheSelectionBounds) {
    const struct {
        int mode;
        bool showBounds;
        bool deleted;
    } cases[] = {
        {kWorkModify, false, false},
        {kWorkModify, true, true},
        {kWorkPlaceBrush, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts with exactly one world brush, whether or not the previous one deleted
        // its own.
        globals->document.world().brushes.clear();
        addBox({0, 0, 0}, {8, 8, 8}, true);
        shell->SetWorkMode(c.mode);
        // The bounds are shown after the mode is set, so the region is in its final state when the
        // key arrives. The third case shows that in brush placing mode even this does not let
        // Delete through.
        if (c.showBounds) shell->ShowBounds();
        press({kVkDelete});
        EXPECT_EQ(worldBrushes(), c.deleted ? 0 : 1) << c.mode << c.showBounds;
        // The menu item does what the key does.
        shell->HandleCommand(kCmdDelete);
        // Where the key already deleted the box, the command finds nothing and the count stays 0.
        // In the other cases the command must refuse just as the key did.
        EXPECT_EQ(worldBrushes(), c.deleted ? 0 : 1) << c.mode << c.showBounds;
        if (c.deleted) {
            // With the brush gone there are no bounds left to show, so the region has to be reset.
            EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionNone);
        }
    }
}

TEST_F(CommandsTest, ObjectPropertiesOpensTheDialogOfTheOneSelectedObject) {
    const struct {
        const char* name;
        // Run after NewMap(), so each case selects its objects in a fresh map.
        std::function<void()> select;
        const char* event;  // the dialog opened, or none
        const char* message;
    } cases[] = {
        {"nothing: world keys", [] {}, "dialog:175", ""},
        {"one light", [this] { addPoint("isik_lamba", {0, 0, 0}, true); }, "dialog:175", ""},
        {"one brush", [this] { addBox({0, 0, 0}, {8, 8, 8}, true); }, "dialog:232", ""},
        {"brush of a brush entity",
         [this] { addBrushEntity("func_kapi", {0, 0, 0}, {8, 8, 8}, true); }, "dialog:232", ""},
        {"one mesh",
         [this] {
             Mesh mesh;
             mesh.addVertex({0, 0, 0});
             // The flag is set before addMesh() so that the mesh enters the world already
             // selected. A single vertex without triangles is enough for this test.
             mesh.selected = 1;
             globals->document.world().addMesh(mesh);
         },
         "dialog:231", ""},
        {"two brushes",
         [this] {
             addBox({0, 0, 0}, {8, 8, 8}, true);
             addBox({16, 0, 0}, {24, 8, 8}, true);
         },
         nullptr, "Sadece 1 tane obje seciniz!"},
        {"a light and a brush",
         [this] {
             addPoint("isik_lamba", {0, 0, 0}, true);
             addBox({16, 0, 0}, {24, 8, 8}, true);
         },
         nullptr, "Sadece 1 tane obje seciniz!"},
    };
    for (const auto& c : cases) {
        shell->NewMap();
        // Clears the text of the previous case; otherwise the second refusal would pass on the
        // message left by the first.
        if (QLineEdit* field = importantMessageField(shell->state.buttonBar)) field->clear();
        c.select();
        // Drops the events of the setup, so the first one left belongs to the command.
        takeEvents();
        shell->HandleCommand(kCmdObjectProperties);
        const std::vector<std::string> events = takeEvents();
        // Compares the first event alone, because a refusal records a timer after its sound.
        if (c.event) EXPECT_EQ(events.front(), c.event) << c.name;
        else EXPECT_EQ(events.front(), "sound:SystemExclamation") << c.name;
        EXPECT_EQ(importantText(), c.message) << c.name;
    }
}

TEST_F(CommandsTest, HollowAndSmoothAskForASizeAndDoNothingOnCancel) {
    const struct {
        int command;
        const char* dialog;
        // The result the dialog hands back: 0 is a cancel, anything else is the size entered.
        int answer;
        bool changed;
    } cases[] = {
        {kCmdHollow, "dialog:190", 0, false},
        {kCmdHollow, "dialog:190", 16, true},
        {kCmdSmooth, "dialog:207", 0, false},
        {kCmdSmooth, "dialog:207", 8, true},
    };
    for (const auto& c : cases) {
        globals->document.world().brushes.clear();
        addBox({0, 0, 0}, {128, 128, 128}, true);
        // The saved text covers the whole map, so a change to any saved value shows up without
        // naming it.
        const std::string before = globals->document.saveToText();
        // Queued before the command, which opens the dialog and takes the answer in the same call.
        platform.dialogResults.push_back(c.answer);
        takeEvents();
        shell->HandleCommand(c.command);
        EXPECT_EQ(takeEvents().front(), c.dialog);
        EXPECT_EQ(globals->document.saveToText() != before, c.changed) << c.dialog << " " << c.answer;
    }
    // Hollow by 16 makes six walls.
    globals->document.world().brushes.clear();
    addBox({0, 0, 0}, {128, 128, 128}, true);
    platform.dialogResults.push_back(16);
    shell->HandleCommand(kCmdHollow);
    // One wall for each side of the box. The solid original must be gone, or the count would be 7.
    EXPECT_EQ(worldBrushes(), 6);
}

TEST_F(CommandsTest, BrushCommandsActOnTheSelectedBrushes) {
    // Detail, then structural again.
    Brush& box = addBox({0, 0, 0}, {8, 8, 8}, true);
    shell->HandleCommand(kCmdMakeDetail);
    EXPECT_TRUE(globals->document.world().brushes[0].isDetail());
    shell->HandleCommand(kCmdMakeStructural);
    EXPECT_FALSE(box.isDetail());

    // Carve: the selected cutter splits the unselected brush it overlaps.
    shell->NewMap();
    addBox({0, 0, 0}, {64, 64, 64}, false);
    // The cutter stands 16 units above the other box, whose top is at 64, so it opens a pit in the
    // top instead of a closed hole.
    addBox({16, 16, 16}, {48, 48, 80}, true);
    shell->HandleCommand(kCmdCarve);
    // Two brushes would mean that nothing was split. The exact number of pieces is left open.
    EXPECT_GT(worldBrushes(), 2);

    // To world: the brush leaves its entity, which is removed once empty.
    shell->NewMap();
    addBrushEntity("func_kapi", {0, 0, 0}, {8, 8, 8}, true);
    shell->HandleCommand(kCmdToWorld);
    // The one entity left is the world, which now holds the brush.
    EXPECT_EQ(globals->document.entities.size(), 1u);
    EXPECT_EQ(worldBrushes(), 1);
}

TEST_F(CommandsTest, SnapToGridRoundsTheSelectedMeshVerticesAndShowsTheBounds) {
    Mesh mesh;
    mesh.addVertex({3.2f, 12.9f, -5.0f});
    mesh.selected = 1;
    globals->document.world().addMesh(mesh);
    shell->HandleCommand(kCmdSnapToGrid);
    // On the grid of 8, 3.2 is nearest to 0, 12.9 to 16 and -5 to -8, so negative values round to
    // the nearest line and are not cut toward zero.
    EXPECT_EQ(globals->document.world().meshes[0].vertices[0].position, (Vector3{0, 16, -8}));
    EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
}

TEST_F(CommandsTest, EntityHtmlGoesToTheChosenFileAndAFailedWriteIsReported) {
    const std::string good = (dir / "classes.html").string();
    // The folder "missing" is not created here, so the file cannot be opened for writing.
    const std::string bad = (dir / "missing" / "classes.html").string();
    // Used in order: the first export gets the good path, the second the bad one.
    platform.fileAnswers = {good, bad};
    shell->HandleCommand(kCmdEntityHtml);
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].title, "DivuDire:  HTML kaydet");
    EXPECT_EQ(platform.fileRequests[0].filterText, "HTML Dosyalari(*.HTML)");
    EXPECT_EQ(platform.fileRequests[0].pattern, "*.HTML");
    // A class name in the file shows that the entity classes were written, not just an empty page.
    EXPECT_NE(readWholeFile(good).find("isik_lamba"), std::string::npos);
    // A successful export stays silent, so the single message counted below must come from the
    // failed one.
    EXPECT_TRUE(platform.messages.empty());

    shell->HandleCommand(kCmdEntityHtml);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Dosya kaydedilemedi: " + bad);
}

TEST_F(CommandsTest, ToolDialogsOpenUnderTheirNumbers) {
    const struct {
        int command;
        const char* event;
    } cases[] = {
        {kCmdMapStatistics, "dialog:183"}, {kCmdMapInspector, "dialog:178"}, {kCmdShaderGenerator, "dialog:222"},
        {kCmdBackground, "dialog:223"},    {kCmdAbout, "dialog:177"},        {kCmdAdjustSelection, "dialog:182"},
        {kCmdWorldSpawn, "dialog:175"},
    };
    for (const auto& c : cases) {
        shell->HandleCommand(c.command);
        // Comparing the whole list proves that the command opened one dialog and recorded nothing
        // else. Taking the events also empties the list for the next case.
        EXPECT_EQ(takeEvents(), std::vector<std::string>{c.event}) << c.command;
    }
}

TEST_F(CommandsTest, AdjustSelectionShowsTheBoundsOnlyWhenAccepted) {
    addBox({0, 0, 0}, {8, 8, 8}, true);
    // The first call is cancelled with 0 and the second accepted with 1.
    platform.dialogResults = {0, 1};
    shell->HandleCommand(kCmdAdjustSelection);
    // The box is selected all along, so the region state shows that cancelling did not bring up
    // the bounds.
    EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionNone);
    shell->HandleCommand(kCmdAdjustSelection);
    EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
}

}  // namespace
