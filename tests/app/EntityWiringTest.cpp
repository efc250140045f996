// The entity dialog as the commands and the place-entity mode use it: the real dialog runs and the
// test plays the user.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ShellFixture.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/dialogs/EntityDialog.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tools/Region.h"
#include "tools/WorkModeActions.h"
#include "views/Cameras.h"
#include "views/KeyCodes.h"

namespace {

std::string valueOf(const Entity& entity, const std::string& key) {
    std::string value = "<none>";
    entity.getKey(key, &value);
    return value;
}

// The user adds a key with "Ekle", then ends the dialog with the button.
std::function<void(QDialog&)> addKeyThen(const char* key, const char* value, int button = kEntOk) {
    // Captures by copy because the returned function runs after addKeyThen has returned. For key
    // and value only the pointers are copied, so their text must still exist while the dialog
    // runs; string literals do.
    return [=](QDialog& d) {
        control<QLineEdit>(&d, kEntNewKey)->setText(key);
        control<QLineEdit>(&d, kEntNewValue)->setText(value);
        // The pair is added before the last button is pressed, so with kEntCancel the dialog
        // closes holding an edit that it has to drop.
        control<QPushButton>(&d, kEntAdd)->click();
        control<QPushButton>(&d, button)->click();
    };
}

class EntityWiringTest : public ShellTest {
protected:
    // The options are written before the shell starts. The extra text is appended as it is, so a
    // caller passes whole "name value" lines, each ending in a newline.
    void start(const std::string& options = "") {
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n" + options);
        ShellTest::start();
        // The test needs the real dialog here because drive clicks its controls; where realDialogs
        // is not set, as in KeyHandlerTest, the request is only recorded as an event.
        platform.realDialogs = {kEntityDialog};
        // Only the dialog needs to be on screen; the views behind it would be painted on every show.
        shell->mainWindow()->hide();
    }
    // Runs action; drive plays the user in the dialog. The dialog's object name, "" when none showed.
    QString withDialog(const std::function<void(QDialog&)>& drive, const std::function<void()>& action) {
        return driveModal(drive, action);
    }
};

TEST_F(EntityWiringTest, PointEntityKeysReachEverySelectedPointEntityWithItsOwnOrigin) {
    start();
    const size_t light = addPoint("isik_lamba", {8, 16, 24}, true);
    // The returned object name shows that Ctrl+Enter opened this dialog and no other.
    EXPECT_EQ(withDialog(addKeyThen("_light", "450"), [&] { press({kVkControl, kVkReturn}); }), "dlg175");
    EXPECT_EQ(valueOf(entity(light), "_light"), "450");
    Vector3 origin;
    ASSERT_TRUE(entity(light).getOrigin(origin));
    // The driver touches only _light, so the origin and the classname must come out of OK as they
    // went in.
    EXPECT_EQ(origin, (Vector3{8, 16, 24}));
    EXPECT_EQ(valueOf(entity(light), "classname"), "isik_lamba");
}

TEST_F(EntityWiringTest, CancelChangesNothing) {
    start();
    const size_t light = addPoint("isik_lamba", {0, 0, 0}, true);
    const size_t keys = entity(light).keys.size();
    const std::string power = valueOf(entity(light), "_light");
    withDialog(addKeyThen("_light", "1", kEntCancel), [&] { press({kVkControl, kVkReturn}); });
    EXPECT_EQ(entity(light).keys.size(), keys);
    EXPECT_EQ(valueOf(entity(light), "_light"), power);
    // Guards the comparison above: had the lamp started with a _light of "1", an applied edit
    // would look the same as a cancelled one.
    EXPECT_NE(power, "1");
}

TEST_F(EntityWiringTest, BrushEntityKeysGoToTheOwnerOfTheSelectedBrush) {
    start();
    // The brush is what is selected, while door refers to the entity that owns it, and the new key
    // is looked for on that owner.
    const size_t door = addBrushEntity("func_kapi", {0, 0, 0}, {8, 8, 8}, true);
    withDialog(addKeyThen("hiz", "120"), [&] { press({kVkControl, kVkReturn}); });
    EXPECT_EQ(valueOf(entity(door), "hiz"), "120");
    EXPECT_EQ(valueOf(entity(door), "classname"), "func_kapi");
}

TEST_F(EntityWiringTest, SeveralEntitiesShowTheMultipleChoiceAndApplyNothing) {
    start();
    const size_t a = addPoint("isik_lamba", {0, 0, 0}, true);
    addPoint("isik_spot", {32, 0, 0}, true);
    QString combo;
    withDialog(
        [&](QDialog& d) {
            // The text is copied out while the dialog is open, since the combo must not be read
            // after the dialog has ended.
            combo = control<QComboBox>(&d, kEntClassCombo)->currentText();
            // OK rather than Cancel is what matters: the placeholder shown in the class combo must
            // not be written back as a classname.
            control<QPushButton>(&d, kEntOk)->click();
        },
        [&] { press({kVkControl, kVkReturn}); });
    EXPECT_EQ(combo, "<Coklu Secim>");
    EXPECT_EQ(valueOf(entity(a), "classname"), "isik_lamba");
    EXPECT_EQ(statusField(1100), "[<birden fazla>]");
}

TEST_F(EntityWiringTest, WorldSpawnEditsTheWorldEntity) {
    start();
    withDialog(addKeyThen("message", "yeni oda"), [&] { press({kVkControl, 'W'}); });
    EXPECT_EQ(valueOf(globals->document.world(), "message"), "yeni oda");
    EXPECT_EQ(valueOf(globals->document.world(), "classname"), "worldspawn");
    // Nothing selected: object properties edits the world too.
    withDialog(addKeyThen("message", "ikinci"), [&] { shell->HandleCommand(kCmdObjectProperties); });
    EXPECT_EQ(valueOf(globals->document.world(), "message"), "ikinci");
}

TEST_F(EntityWiringTest, PlacingAnEntityTakesTheChosenClassAtTheRegionPoint) {
    start();
    shell->SetWorkMode(kWorkPlaceEntity);
    ToolContext& tools = shell->state.view.tools;
    // Press and release at one point give a region without extent, so the expected origin is that
    // point itself, {40, 24, 8}.
    UpdateRegion(tools, ToolState::kRegionPress, {40, 24, 8}, kViewXY);
    UpdateRegion(tools, ToolState::kRegionRelease, {40, 24, 8}, kViewXY);
    const size_t before = globals->document.entities.size();
    withDialog(
        [](QDialog& d) {
            QComboBox* classes = control<QComboBox>(&d, kEntClassCombo);
            // findText gives -1 for a class the combo lacks, which would leave no class chosen and
            // make the classname check below fail.
            classes->setCurrentIndex(classes->findText("isik_spot"));
            control<QPushButton>(&d, kEntOk)->click();
        },
        [&] { CommitRegion(tools, kViewXY, {}); });
    // Stops the test when nothing was added, because back() would then be an older entity and the
    // checks below would judge the wrong one.
    ASSERT_EQ(globals->document.entities.size(), before + 1);
    const Entity& placed = globals->document.entities.back();
    EXPECT_EQ(valueOf(placed, "classname"), "isik_spot");
    // The driver never types yon_z, so finding it shows that placing fills in more than the
    // classname and the origin.
    EXPECT_EQ(valueOf(placed, "yon_z"), "-1");
    Vector3 origin;
    ASSERT_TRUE(placed.getOrigin(origin));
    EXPECT_EQ(origin, (Vector3{40, 24, 8}));

    // Cancel places nothing.
    withDialog([](QDialog& d) { control<QPushButton>(&d, kEntCancel)->click(); },
               [&] { CommitRegion(tools, kViewXY, {}); });
    // Still before + 1: the entity from the first commit stays and the cancelled one adds nothing.
    EXPECT_EQ(globals->document.entities.size(), before + 1);
}

TEST_F(EntityWiringTest, AutomaticDefaultClassesSkipTheDialog) {
    // Each kind of entity has a switch and a class name: the first pair serves the placed point
    // entity, the second the brush entity made with Ctrl+E.
    start("autodefentity 1\ndefentity isik_spot\nautodefbrush 1\ndefbrush func_kapi\n");
    shell->SetWorkMode(kWorkPlaceEntity);
    ToolContext& tools = shell->state.view.tools;
    UpdateRegion(tools, ToolState::kRegionPress, {0, 0, 0}, kViewXY);
    UpdateRegion(tools, ToolState::kRegionRelease, {16, 0, 0}, kViewXY);
    // The empty driver would click nothing; the "" result is what proves that no dialog appeared.
    EXPECT_EQ(withDialog([](QDialog&) {}, [&] { CommitRegion(tools, kViewXY, {}); }), "");
    EXPECT_EQ(valueOf(globals->document.entities.back(), "classname"), "isik_spot");

    // Linking a world brush makes a new brush entity of the default brush class at once.
    shell->SetWorkMode(kWorkModify);
    addBox({0, 0, 0}, {8, 8, 8}, true);
    // Counted afresh, since the commit above has already added the isik_spot.
    const size_t before = globals->document.entities.size();
    EXPECT_EQ(withDialog([](QDialog&) {}, [&] { press({kVkControl, 'E'}); }), "");
    ASSERT_EQ(globals->document.entities.size(), before + 1);
    EXPECT_EQ(valueOf(globals->document.entities.back(), "classname"), "func_kapi");
    EXPECT_EQ(globals->document.entities.back().brushes.size(), 1u);
    // Together with the single brush in the new entity this shows that the box was moved out of
    // the world and not copied.
    EXPECT_TRUE(globals->document.world().brushes.empty());
    EXPECT_TRUE(globals->dialogEntity.keys.empty());
}

TEST_F(EntityWiringTest, LinkingWorldBrushesToTheSelectedEntityAsksFirst) {
    start();
    const size_t door = addBrushEntity("func_kapi", {0, 0, 0}, {8, 8, 8}, true);
    addBox({16, 0, 0}, {24, 8, 8}, true);
    // The answer has to be waiting before the key press, because the question is asked while the
    // press is being handled.
    platform.messageAnswers = {MessageAnswer::Yes};
    press({kVkControl, 'E'});
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    // One brush the door was made with plus the box linked from the world.
    EXPECT_EQ(entity(door).brushes.size(), 2u);
    EXPECT_TRUE(globals->document.world().brushes.empty());
}

}  // namespace
