/*
 * Exercises the entity properties dialog against a small set of class definitions held in a
 * string. The fixture parses those definitions, and each test fills the shared keys, opens a
 * dialog on them and acts through the real child widgets. The dialog works on that same entity, so
 * the tests read results both from the widgets and straight from keys. Refusals are read from the
 * messages the headless platform records. Most tests drive an unshown dialog directly; the last
 * two go through RunEntityDialog, where driveModal has to press a button from inside the modal
 * loop.
 */
#include <string>
#include <vector>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/EntityDialog.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"

namespace {

// "misc_item_basit" comes before "misc_item" so a prefix lookup would pick the wrong one.
const char* kDefinitions = R"(classworldspawn worldspawn
{
classdesc "Dunyanin kendisi"
str message = "merhaba";
int gravity = "800";
}
classbase isik_temel
{
int _light = "300";
desc _light "Isik gucu"
}
classentity isik_lamba ("clr 1 1 0")
{
classdesc "Nokta isik$$ikinci satir"
class isik_temel
choices stil = "0"
[
"0" "Normal"
"1" "Titrek"
"1" "Titrek iki"
"2" "Yavas"
]
desc stil "Isik stili"
str target;
}
classentity misc_item_basit
{
str model = "a.stm";
}
classentity misc_item
{
str model = "b.stm";
int spin = "1";
}
classbrush func_kapi
{
classdesc "Kapi"
int speed = "100";
}
classbrush func_grup
{
str grup = "g1";
}
)";

// Sets the pairs in the order given, which matters because the key list and several comparisons
// depend on key order.
Entity keysOf(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Entity entity;
    for (const auto& [key, value] : pairs) entity.setKey(key, value);
    return entity;
}

std::string valueOf(const Entity& entity, const std::string& key) {
    std::string value = "<none>";
    entity.getKey(key, &value);
    return value;
}

// googletest builds a new fixture for each test, so definitions, keys and recorded messages never
// carry over between tests. Within one test they do: a loop over cases has to assign keys again
// before it opens the next dialog.
class EntityDialogTest : public testing::Test {
protected:
    EntityDialogTest() { defs.loadFromText(kDefinitions); }

    // The dialog is given the fixture's own keys, and its edits show up there. A test that wants
    // to compare with the earlier state must copy keys before calling this.
    std::unique_ptr<EntityDialog> open(int mode) { return std::make_unique<EntityDialog>(mode, keys, defs, platform); }

    static QStringList comboEntries(const QComboBox* combo) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        return entries;
    }
    // Returns column 0 (key) and column 1 (value) from top to bottom, so comparing the result
    // checks the order of the rows as well as their content.
    static std::vector<std::pair<std::string, std::string>> rows(const EntityDialog& dialog) {
        std::vector<std::pair<std::string, std::string>> out;
        auto* list = control<QTreeWidget>(&dialog, kEntKeyList);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.emplace_back(list->topLevelItem(i)->text(0).toStdString(), list->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    // Focuses the row of key (as a click does) and runs the click action.
    static void clickKey(EntityDialog& dialog, const std::string& key) {
        // Setting the current item moves the focus but is not a mouse click, so the click action
        // has to be called separately afterwards. When no row has the key, the focus stays where
        // it was and the assertion below reports it.
        auto* list = control<QTreeWidget>(&dialog, kEntKeyList);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).toStdString() == key) list->setCurrentItem(list->topLevelItem(i));
        // A fatal googletest assertion only returns from the function it stands in, which must
        // therefore return void. On failure the click is skipped, but the calling test carries on.
        ASSERT_EQ(dialog.currentKey(), key);
        dialog.keyClicked();
    }
    // Looks the control up as a plain QWidget so that one helper serves buttons, edits and combo
    // boxes alike.
    static bool enabled(const EntityDialog& dialog, int id) { return control<QWidget>(&dialog, id)->isEnabled(); }

    EntDefs defs;
    Entity keys;
    HeadlessPlatform platform;
};

TEST_F(EntityDialogTest, EachModeOffersItsKindOfClassesAndItsEditing) {
    struct Case {
        int mode;
        QStringList classes;
        bool comboEnabled;
        bool editing;  // "Ekle", "Uygula", "Sil" and the new-key edits
    };
    const Case cases[] = {
        {kEntityNewBrush, {"func_kapi", "func_grup"}, true, false},
        {kEntityNewPoint, {"isik_lamba", "misc_item_basit", "misc_item"}, true, false},
        {kEntityEditBrush, {"func_kapi", "func_grup"}, true, true},
        {kEntityEditPoint, {"isik_lamba", "misc_item_basit", "misc_item"}, true, true},
        {kEntitySeveral, {"<Coklu Secim>"}, false, false},
        {kEntityWorld, {"worldspawn"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The entity gets the first expected class as its classname, so index 0 is the right
        // selection both in the modes that look the class up and in those that begin with the
        // first one.
        keys = keysOf({{"classname", c.classes.front().toUtf8().constData()}});
        auto dialog = open(c.mode);
        auto* combo = control<QComboBox>(dialog.get(), kEntClassCombo);
        EXPECT_EQ(comboEntries(combo), c.classes);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->isEnabled(), c.comboEnabled);
        // The id is streamed into the failure text because SCOPED_TRACE only names the mode, not
        // which of the five controls was wrong.
        for (int id : {kEntAdd, kEntApply, kEntDelete, kEntNewKey, kEntNewValue}) EXPECT_EQ(enabled(*dialog, id), c.editing) << id;
        // The value edit and the choice list wait for a key in every mode.
        EXPECT_FALSE(enabled(*dialog, kEntValue));
        EXPECT_FALSE(enabled(*dialog, kEntChoices));
        EXPECT_EQ(dialog->objectName(), "dlg175");
        EXPECT_EQ(dialog->windowTitle(), "Entity Ozellikleri");
    }
}

TEST_F(EntityDialogTest, EditingAPointEntityListsItsKeysCompletedByTheClassWithEmptyValues) {
    keys = keysOf({{"classname", "isik_lamba"}, {"origin", "1 2 3"}, {"_light", "200"}});
    auto dialog = open(kEntityEditPoint);
    // classname and origin stay out of the list; the class's missing keys arrive empty, not defaulted.
    EXPECT_EQ(rows(*dialog), (std::vector<std::pair<std::string, std::string>>{
                                 {"_light", "200"}, {"stil", ""}, {"target", ""}}));
    // Keys hidden from the list must still be in the entity, otherwise opening the dialog would
    // lose the position and the class.
    EXPECT_EQ(valueOf(keys, "origin"), "1 2 3");
    EXPECT_EQ(valueOf(keys, "classname"), "isik_lamba");
    EXPECT_EQ(valueOf(keys, "stil"), "");
    // The "$$" in the class description comes out as a line break, so "Nokta isik$$ikinci satir"
    // becomes two lines.
    EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntClassDescription)->toPlainText(), "Nokta isik\nikinci satir");
    EXPECT_TRUE(control<QPlainTextEdit>(dialog.get(), kEntKeyDescription)->toPlainText().isEmpty());
}

// Three rules are covered: case is ignored, a full match beats a prefix match, and a prefix is
// accepted when nothing matches fully. "isik" thus finds isik_lamba, while "misc_item" must not
// stop at misc_item_basit, which is listed first.
TEST_F(EntityDialogTest, TheEntitysClassIsFoundWithoutLetterCaseAndAnExactNameWinsOverAPrefix) {
    struct Case {
        const char* className;
        const char* shown;
        int entries;  // an unknown name is added to the list
    };
    const Case cases[] = {
        {"misc_item", "misc_item", 3},
        {"MISC_ITEM_BASIT", "misc_item_basit", 3},
        {"Isik_Lamba", "isik_lamba", 3},
        {"isik", "isik_lamba", 3},
        {"yok_boyle", "yok_boyle", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        keys = keysOf({{"classname", c.className}});
        auto dialog = open(kEntityEditPoint);
        auto* combo = control<QComboBox>(dialog.get(), kEntClassCombo);
        EXPECT_EQ(combo->currentText().toStdString(), c.shown);
        // The definitions hold three point classes. The count stays 3 when one of them is found
        // and becomes 4 when the unknown name is added as an entry of its own.
        EXPECT_EQ(combo->count(), c.entries);
    }
}

// Without a definition there is nothing to complete the keys from, so only renk is listed. It has
// no choices either, which leaves the value edit as the way to change it.
TEST_F(EntityDialogTest, AnUnknownClassIsKeptAndItsKeysEditAsFreeText) {
    keys = keysOf({{"classname", "yok_boyle"}, {"renk", "kirmizi"}});
    auto dialog = open(kEntityEditPoint);
    EXPECT_EQ(rows(*dialog), (std::vector<std::pair<std::string, std::string>>{{"renk", "kirmizi"}}));
    EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntClassDescription)->toPlainText(), kNoDescription);
    clickKey(*dialog, "renk");
    EXPECT_TRUE(enabled(*dialog, kEntValue));
    EXPECT_FALSE(enabled(*dialog, kEntChoices));
    EXPECT_EQ(control<QLineEdit>(dialog.get(), kEntValue)->text(), "kirmizi");
    EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntKeyDescription)->toPlainText(), kNoDescription);
}

TEST_F(EntityDialogTest, ChangingTheClassReplacesEveryKeyByTheNewClassDefaults) {
    keys = keysOf({{"classname", "isik_lamba"}, {"origin", "8 8 8"}, {"_light", "50"}});
    auto dialog = open(kEntityEditPoint);
    // Picking another entry is enough to trigger the replacement; no button is pressed. Both
    // origin and the edited _light value are dropped.
    control<QComboBox>(dialog.get(), kEntClassCombo)->setCurrentText("misc_item");
    Entity expected;
    // The expected entity comes from applyClass itself, so the loop checks that the dialog gives
    // the same keys in the same order. The literal rows further down pin the actual values.
    defs.applyClass("misc_item", expected);
    ASSERT_EQ(keys.keys.size(), expected.keys.size());
    for (size_t i = 0; i < expected.keys.size(); ++i) {
        EXPECT_EQ(keys.keys[i].key, expected.keys[i].key);
        EXPECT_EQ(keys.keys[i].value, expected.keys[i].value);
    }
    EXPECT_EQ(rows(*dialog), (std::vector<std::pair<std::string, std::string>>{{"model", "b.stm"}, {"spin", "1"}}));
    // misc_item has no classdesc, so the placeholder must replace the text left by isik_lamba.
    EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntClassDescription)->toPlainText(), kNoDescription);
}

// The value "1" belongs to two labels, and the later one, "Titrek iki", is selected. The value "9"
// belongs to none, so the list falls back to "Normal" while the value edit still shows "9".
TEST_F(EntityDialogTest, AChoiceKeyShowsItsLabelsAndAChoiceReachesTheKeyOnlyThroughApply) {
    struct Case {
        const char* value;
        const char* selectedLabel;  // the last choice with the value, the first when none has it
    };
    const Case cases[] = {{"2", "Yavas"}, {"1", "Titrek iki"}, {"9", "Normal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        keys = keysOf({{"classname", "isik_lamba"}, {"stil", c.value}});
        auto dialog = open(kEntityEditPoint);
        clickKey(*dialog, "stil");
        auto* choices = control<QComboBox>(dialog.get(), kEntChoices);
        auto* value = control<QLineEdit>(dialog.get(), kEntValue);
        EXPECT_TRUE(choices->isEnabled());
        EXPECT_FALSE(value->isEnabled());
        // Choices sharing a value are both kept, in definition order.
        EXPECT_EQ(comboEntries(choices), (QStringList{"Normal", "Titrek", "Titrek iki", "Yavas"}));
        EXPECT_EQ(choices->currentText().toStdString(), c.selectedLabel);
        EXPECT_EQ(value->text().toStdString(), c.value);
        EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntKeyDescription)->toPlainText(), "Isik stili");

        // Selecting "Titrek" puts its value "1" in the disabled edit, but the entity keeps the old
        // value until Apply. The cases starting from "2" and "9" make that delay visible.
        choices->setCurrentText("Titrek");
        EXPECT_EQ(value->text(), "1");
        EXPECT_EQ(valueOf(keys, "stil"), c.value);
        control<QPushButton>(dialog.get(), kEntApply)->click();
        EXPECT_EQ(valueOf(keys, "stil"), "1");
    }
}

TEST_F(EntityDialogTest, ApplyDeleteAndAddChangeTheKeysAndTheList) {
    keys = keysOf({{"classname", "misc_item"}, {"origin", "0 0 0"}, {"model", "b.stm"}, {"spin", "1"}});
    auto dialog = open(kEntityEditPoint);
    auto* value = control<QLineEdit>(dialog.get(), kEntValue);

    clickKey(*dialog, "model");
    value->setText("c.stm");
    control<QPushButton>(dialog.get(), kEntApply)->click();
    EXPECT_EQ(valueOf(keys, "model"), "c.stm");

    // Apply and Delete act on the focused row, so each needs its own click on a key first.
    clickKey(*dialog, "spin");
    control<QPushButton>(dialog.get(), kEntDelete)->click();
    EXPECT_EQ(valueOf(keys, "spin"), "<none>");

    // A new key is appended; a name already present only gets the new value.
    control<QLineEdit>(dialog.get(), kEntNewKey)->setText("hiz");
    control<QLineEdit>(dialog.get(), kEntNewValue)->setText("5");
    control<QPushButton>(dialog.get(), kEntAdd)->click();
    control<QLineEdit>(dialog.get(), kEntNewKey)->setText("model");
    control<QLineEdit>(dialog.get(), kEntNewValue)->setText("d.stm");
    control<QPushButton>(dialog.get(), kEntAdd)->click();
    // spin is gone, hiz comes after model, and model keeps its place although it was added again
    // with "d.stm".
    EXPECT_EQ(rows(*dialog), (std::vector<std::pair<std::string, std::string>>{{"model", "d.stm"}, {"hiz", "5"}}));
    // After an add no key is being edited any more, so both value controls are disabled again.
    EXPECT_FALSE(value->isEnabled());
    EXPECT_FALSE(enabled(*dialog, kEntChoices));
    EXPECT_EQ(valueOf(keys, "origin"), "0 0 0");
    EXPECT_EQ(valueOf(keys, "classname"), "misc_item");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EntityDialogTest, EnterInTheValueEditsAppliesOrAddsWithoutEndingTheDialog) {
    keys = keysOf({{"classname", "misc_item"}, {"model", "b.stm"}});
    auto dialog = open(kEntityEditPoint);
    // The dialog has to be shown here, because the visibility check at the end would fail on a
    // dialog that was never open.
    dialog->show();
    auto pressEnter = [](QWidget* target) {
        target->setFocus();
        // sendEvent delivers the event at once and does not take ownership, so it can live on the
        // stack. In a QDialog, a Return press that the edit leaves unhandled travels up to the
        // dialog and can press its default button.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    clickKey(*dialog, "model");
    control<QLineEdit>(dialog.get(), kEntValue)->setText("e.stm");
    pressEnter(control<QLineEdit>(dialog.get(), kEntValue));
    control<QLineEdit>(dialog.get(), kEntNewKey)->setText("renk");
    control<QLineEdit>(dialog.get(), kEntNewValue)->setText("mavi");
    pressEnter(control<QLineEdit>(dialog.get(), kEntNewValue));
    EXPECT_EQ(valueOf(keys, "model"), "e.stm");
    EXPECT_EQ(valueOf(keys, "renk"), "mavi");
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the result a QDialog starts with. Together with the visibility check it
    // shows that Enter did not accept the dialog.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(EntityDialogTest, ActionsNeedingAKeyRefuseWithoutAFocusedRow) {
    keys = keysOf({{"classname", "misc_item"}, {"model", "b.stm"}, {"spin", "1"}});
    // The entity already has both keys of misc_item, so opening the dialog completes nothing and
    // this copy can be compared by size and index afterwards.
    const Entity before = keys;
    auto dialog = open(kEntityEditPoint);
    ASSERT_EQ(dialog->currentKey(), "");
    control<QPushButton>(dialog.get(), kEntDelete)->click();
    control<QPushButton>(dialog.get(), kEntApply)->click();
    // The choice list is disabled while no key is focused, so its handler is called directly. It
    // makes the third of the three expected messages.
    dialog->choiceChanged();
    ASSERT_EQ(platform.messages.size(), 3u);
    for (const auto& shown : platform.messages) {
        EXPECT_EQ(shown.text, "Item secili degil");
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.icon, MessageIcon::Information);
    }
    ASSERT_EQ(keys.keys.size(), before.keys.size());
    for (size_t i = 0; i < keys.keys.size(); ++i) EXPECT_EQ(keys.keys[i].value, before.keys[i].value);
}

TEST_F(EntityDialogTest, AKeyWithBlanksIsEditedWhole) {
    // One key is the first word of the other. Reading the row's key only up to the blank would
    // change "iki" instead of "iki kelime".
    keys = keysOf({{"classname", "misc_item"}, {"iki kelime", "a"}, {"iki", "b"}});
    auto dialog = open(kEntityEditPoint);
    clickKey(*dialog, "iki kelime");
    control<QLineEdit>(dialog.get(), kEntValue)->setText("yeni");
    control<QPushButton>(dialog.get(), kEntApply)->click();
    EXPECT_EQ(valueOf(keys, "iki kelime"), "yeni");
    EXPECT_EQ(valueOf(keys, "iki"), "b");
}

TEST_F(EntityDialogTest, NewKeysAreCutToTheirFieldsAndRefusedBeyondTheKeyLimit) {
    keys = keysOf({{"classname", "misc_item"}});
    auto dialog = open(kEntityEditPoint);
    auto* newKey = control<QLineEdit>(dialog.get(), kEntNewKey);
    auto* newValue = control<QLineEdit>(dialog.get(), kEntNewValue);
    newKey->setText(QString(80, 'k'));
    newValue->setText(QString(80, 'v'));
    control<QPushButton>(dialog.get(), kEntAdd)->click();
    // Both the 80 character name and the 80 character value are cut to 63. Finding the value under
    // the 63 character name proves both cuts at once.
    EXPECT_EQ(valueOf(keys, std::string(63, 'k')), std::string(63, 'v'));

    // Nameless keys are not added.
    const size_t count = keys.keys.size();
    newKey->clear();
    control<QPushButton>(dialog.get(), kEntAdd)->click();
    EXPECT_EQ(keys.keys.size(), count);

    while (keys.keys.size() < Entity::kMaxKeys) keys.setKey("k" + std::to_string(keys.keys.size()), "x");
    // The loop above fills the entity directly, past the dialog. Each name carries the current key
    // count, so it is new and the loop gains one key per round until the limit.
    newKey->setText("fazla");
    control<QPushButton>(dialog.get(), kEntAdd)->click();
    EXPECT_EQ(valueOf(keys, "fazla"), "<none>");
    // Exactly one message: the add over the limit reports an error, while the earlier add without
    // a name was ignored silently.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Error");
}

TEST_F(EntityDialogTest, NewEntityModesStartFromTheFirstClassAndDoNotLetValuesChange) {
    // "eski" is not a defined class. Unlike the edit modes, which keep an unknown class, a new
    // entity discards it together with the other old keys.
    keys = keysOf({{"classname", "eski"}, {"origin", "1 1 1"}});
    auto dialog = open(kEntityNewBrush);
    EXPECT_EQ(valueOf(keys, "classname"), "func_kapi");
    EXPECT_EQ(valueOf(keys, "speed"), "100");
    EXPECT_EQ(valueOf(keys, "origin"), "<none>");
    EXPECT_EQ(control<QPlainTextEdit>(dialog.get(), kEntClassDescription)->toPlainText(), "Kapi");
    // The class may still be changed; its keys and descriptions can be looked at.
    control<QComboBox>(dialog.get(), kEntClassCombo)->setCurrentText("func_grup");
    EXPECT_EQ(valueOf(keys, "grup"), "g1");
    EXPECT_EQ(valueOf(keys, "speed"), "<none>");
    clickKey(*dialog, "grup");
    EXPECT_EQ(control<QLineEdit>(dialog.get(), kEntValue)->text(), "g1");
    // The row can be focused and its value read, but Apply stays disabled even with a key
    // selected.
    EXPECT_FALSE(enabled(*dialog, kEntApply));
}

TEST_F(EntityDialogTest, SeveralEntitiesShowNothingToEditAndLeaveTheKeys) {
    keys = keysOf({{"classname", "misc_item"}, {"model", "x"}});
    auto dialog = open(kEntitySeveral);
    EXPECT_TRUE(rows(*dialog).empty());
    // The placeholder shown as the class must not replace the real keys.
    EXPECT_EQ(valueOf(keys, "model"), "x");
    EXPECT_EQ(control<QComboBox>(dialog.get(), kEntClassCombo)->currentText(), "<Coklu Secim>");
}

TEST_F(EntityDialogTest, TheAutomaticDefaultClassFillsTheKeysWithoutShowingTheDialog) {
    struct Case {
        int mode;
        bool autoPoint, autoBrush;
        const char* defaultClass;
        const char* expectedClass;  // nullptr: the dialog is shown
    };
    const Case cases[] = {
        {kEntityNewPoint, true, false, "misc_item", "misc_item"},
        {kEntityNewPoint, true, false, "bilinmeyen", "isik_lamba"},  // none matches: the first class
        {kEntityNewBrush, false, true, "func_grup", "func_grup"},
        {kEntityNewPoint, false, true, "misc_item", nullptr},        // the brush option does not count
        {kEntityNewBrush, true, false, "func_grup", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultClass);
        Options options;
        options.autodefentity = c.autoPoint;
        options.autodefbrush = c.autoBrush;
        // Both default class options get the same name, so only the two flags and the mode decide
        // whether the dialog is skipped.
        options.defentity = options.defbrush = c.defaultClass;
        keys = keysOf({{"classname", "eski"}, {"origin", "4 4 4"}});
        bool ok = false;
        // driveModal returns "" when no modal dialog came up, which is how the automatic cases are
        // recognised. In the other cases the callback presses OK, so ok is expected to be true
        // either way.
        QString shown = driveModal([](QDialog& d) { control<QPushButton>(&d, kEntOk)->click(); },
                                   [&] { ok = RunEntityDialog(nullptr, c.mode, keys, defs, options, platform); });
        EXPECT_TRUE(ok);
        if (c.expectedClass) {
            EXPECT_EQ(shown, "");
            Entity expected;
            defs.applyClass(c.expectedClass, expected);
            EXPECT_EQ(keys.keys.size(), expected.keys.size());
            EXPECT_EQ(valueOf(keys, "classname"), c.expectedClass);
            EXPECT_EQ(valueOf(keys, "origin"), "<none>");
        } else {
            EXPECT_EQ(shown, "dlg175");
        }
    }
}

TEST_F(EntityDialogTest, RunEntityDialogTellsOkFromCancel) {
    Options options;
    for (int button : {kEntOk, kEntCancel}) {
        keys = keysOf({{"classname", "worldspawn"}, {"message", "a"}});
        // Starts as the opposite of the expected answer, so a run that never assigned it would
        // fail the check.
        bool ok = !(button == kEntOk);
        driveModal([&](QDialog& d) { control<QPushButton>(&d, button)->click(); },
                   [&] { ok = RunEntityDialog(nullptr, kEntityWorld, keys, defs, options, platform); });
        EXPECT_EQ(ok, button == kEntOk);
        // The missing gravity key is added empty when the dialog opens, not with its default
        // "800", and Cancel does not take it out again.
        EXPECT_EQ(valueOf(keys, "gravity"), "");  // completed either way
    }
}

}  // namespace
