/*
 * Tests the dialog that narrows down the current selection and the small dialogs that ask for a
 * size. Selected items are written as text lines, the user marks some of them, and the marked
 * lines are parsed back into a selection, so writer and parser must agree on the format. One
 * sample document with known selected items supplies the expected lines for these tests. The size
 * dialogs are run through driveModal and judged by the value they return.
 */
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/dialogs/AdjustSelectionDialog.h"
#include "app/dialogs/SizeChoiceDialog.h"
#include "edit/Selection.h"

namespace {

Brush boxBrush(const Vector3& min, const Vector3& max, bool selected) {
    Brush brush;
    brush.bounds.min = min;
    brush.bounds.max = max;
    brush.selected = selected;
    return brush;
}

Entity entityOf(const char* className, bool selected) {
    Entity entity;
    entity.setKey("classname", className);
    entity.selected = selected;
    return entity;
}

// World with a selected and an unselected brush, a selected point entity, and a brush entity with a
// selected brush, mesh and second patch.
MapDocument sampleDocument() {
    MapDocument document;
    // The world entity is marked as selected on purpose, yet it gets no line of its own in the
    // expected output. Each entity is filled before it is added, since push_back stores a copy.
    Entity world = entityOf("worldspawn", true);
    world.brushes.push_back(boxBrush({0, 0, 0}, {8, 8, 8}, false));
    world.brushes.push_back(boxBrush({0, 0, 0}, {64, 32, 8}, true));
    document.entities.push_back(world);
    document.entities.push_back(entityOf("isik_lamba", true));
    Entity door = entityOf("func_kapi", false);
    door.brushes.push_back(boxBrush({-8, -8, -8}, {8, 8, 8}, true));
    door.meshes.emplace_back().selected = 1;
    door.patches.emplace_back();
    door.patches.emplace_back().selected = 1;
    document.entities.push_back(door);
    return document;
}

// Numbers are positions in the entity's own lists, not a count of selected items: the world's
// selected brush is 1 because an unselected one precedes it. Within an entity, brushes come first,
// then meshes, then patches. The size is max minus min, so -8 to 8 gives 16.0.
const std::vector<std::string> kSampleLines = {
    "entity 0 brush 1 [worldspawn], [64.0x32.0x8.0]", "entity 1 [isik_lamba]",
    "entity 2 brush 0 [func_kapi], [16.0x16.0x16.0]", "entity 2 mesh 0 [func_kapi]",
    "entity 2 patch 1 [func_kapi]"};

TEST(AdjustSelection, ListsEverySelectedItemEntityByEntity) {
    EXPECT_EQ(selectionLines(sampleDocument()), kSampleLines);
}

TEST(AdjustSelection, ReselectingReadsEachLineBackAndSkipsWhatDoesNotExist) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> selected;  // as selectionLines lists them afterwards
    };
    // The numbers identify an item and the kind word is read in any letter case, while the name in
    // brackets may be wrong, as "[x]" shows. Out-of-range or negative numbers, unknown kinds and
    // incomplete lines such as "entity 1" select nothing.
    const Case cases[] = {
        {kSampleLines, kSampleLines},
        {{"entity 2 BRUSH 0 [x]", "entity 2 Patch 0 [x]"},
         {"entity 2 brush 0 [func_kapi], [16.0x16.0x16.0]", "entity 2 patch 0 [func_kapi]"}},
        {{"entity 0 [worldspawn]"}, {}},  // the world entity itself is never selected
        {{"entity 9 [x]", "entity 2 brush 7 [x]", "entity 2 mesh -1", "entity -3 [x]", "garbage", "", "entity 1"},
         {}},
        {{"entity 2 wheel 0 [x]"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "" : c.lines.front());
        MapDocument document = sampleDocument();
        Selection selection(document);
        reselectLines(selection, c.lines);
        // Comparing the full list also proves that the old selection was cleared: an item that had
        // been selected but is not named in the lines would show up here.
        EXPECT_EQ(selectionLines(document), c.selected);
        // The sample starts with this flag set, so reselecting has to clear it.
        EXPECT_FALSE(document.entities[0].selected);
    }
}

TEST(AdjustSelection, OkKeepsOnlyTheMarkedLinesAndCancelKeepsEverything) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        MapDocument document = sampleDocument();
        Selection selection(document);
        // Starts as the opposite of the expected answer so that an unassigned result is noticed.
        bool result = !ok;
        QStringList shownOrder;
        QString shown = driveModal(
            [&](QDialog& dialog) {
                auto* list = control<QListWidget>(&dialog, kAdjustSelectionList);
                for (int row = 0; row < list->count(); ++row) {
                    shownOrder << list->item(row)->text();
                    QString text = list->item(row)->text();
                    // Rows are marked by their text, so the test does not depend on their order.
                    // Only the isik_lamba line starts with "entity 1" in this sample.
                    list->item(row)->setSelected(text.startsWith("entity 1") || text.contains("mesh"));
                }
                control<QPushButton>(&dialog, ok ? 1092 : 1093)->click();
            },
            [&] { result = RunAdjustSelectionDialog(nullptr, selection); });
        EXPECT_EQ(shown, "dlg182");
        EXPECT_EQ(result, ok);
        QStringList sorted = shownOrder;
        sorted.sort();
        // The dialog must show its lines in sorted order, so sorting a copy may not change
        // anything.
        EXPECT_EQ(shownOrder, sorted);
        if (ok) {
            EXPECT_EQ(selectionLines(document),
                      (std::vector<std::string>{"entity 1 [isik_lamba]", "entity 2 mesh 0 [func_kapi]"}));
            // The counters kept in the selection must follow the flags in the document; the two
            // brushes selected at first no longer count.
            EXPECT_EQ(selection.entityCount, 1);
            EXPECT_EQ(selection.meshCount, 1);
            EXPECT_EQ(selection.brushCount, 0);
        } else {
            EXPECT_EQ(selectionLines(document), kSampleLines);
        }
    }
}

// A cancelled dialog returns 0 even though another entry was picked before, as with "64" and "48".
// When nothing is picked, OK returns the preselected 16.
TEST(SizeChoice, ReturnsTheChosenSizeAndZeroWhenCancelled) {
    struct Case {
        int (*run)(QWidget*);
        const char* dialogName;
        const char* label;
        const char* choose;  // nullptr: keep the preselected entry
        int button;
        int expected;
    };
    const Case cases[] = {
        {RunThicknessDialog, "dlg190", "Duvar buyuklugu:", "32", kControlOk, 32},
        {RunThicknessDialog, "dlg190", "Duvar buyuklugu:", nullptr, kControlOk, 16},
        {RunThicknessDialog, "dlg190", "Duvar buyuklugu:", "64", kControlCancel, 0},
        {RunSizeDialog, "dlg207", "Kesik buyuklugu:", "2", kControlOk, 2},
        {RunSizeDialog, "dlg207", "Kesik buyuklugu:", "48", kControlCancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogName);
        // -1 is neither a size nor the cancel value, so it would reveal a result that was never
        // assigned.
        int result = -1;
        QStringList entries;
        QString label;
        QString shown = driveModal(
            [&](QDialog& dialog) {
                // The combo box is searched by type alone, without an id, so this takes the first
                // one found in the dialog.
                auto* list = dialog.findChild<QComboBox*>();
                for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
                label = dialog.findChild<QLabel*>()->text();
                if (c.choose) list->setCurrentText(c.choose);
                control<QPushButton>(&dialog, c.button)->click();
            },
            [&] { result = c.run(nullptr); });
        EXPECT_EQ(shown, c.dialogName);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(entries, (QStringList{"2", "4", "8", "12", "16", "24", "32", "40", "48", "64"}));
        EXPECT_EQ(result, c.expected);
    }
}

TEST(SizeChoice, TheGenericFormGivesTheChosenTextOrNothing) {
    for (bool ok : {true, false}) {
        // Preset to a text that is not on offer, so that both "3" and the empty result must come
        // from the dialog.
        std::optional<std::string> chosen = "unset";
        driveModal(
            [&](QDialog& dialog) {
                // Entry 0 is picked in both rounds. Accepting returns its text "3", and rejecting
                // returns no value despite the pick.
                dialog.findChild<QComboBox*>()->setCurrentIndex(0);
                if (ok) dialog.accept();
                else dialog.reject();
            },
            [&] { chosen = RunSizeChoiceDialog(nullptr, "Kesik buyuklugu:", {"3", "5"}, 1); });
        EXPECT_EQ(chosen, ok ? std::optional<std::string>("3") : std::nullopt);
    }
}

}  // namespace
