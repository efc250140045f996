/*
 * Checks the settings dialog first by itself and then inside a running editor. The first fixture
 * builds the dialog from an Options object, a small set of class definitions, a headless platform
 * and a group of callbacks that only record calls, so a test can edit controls, press a button and
 * compare options, callback counts and messages. The second fixture writes an ini file into a
 * scratch directory, starts the real shell on it and follows a choice through menu, selection and
 * texture scripts back into the saved file. Modal runs go through driveModal, whose callback has
 * to finish its checks on the open dialog before the run returns.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/SettingsDialog.h"
#include "core/Console.h"
#include "core/MapFile.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"
#include "resources/TextLines.h"

namespace {

// Classes of both kinds, listed out of order and in mixed case, with a base class that is offered
// nowhere.
const char* kDefinitions = R"(classbase temel
{
}
classentity misc_item
{
}
classentity Isik_lamba
{
}
classentity isik_spot
{
}
classbrush func_kapi
{
}
classbrush func_detay
{
}
)";

// Compared as a whole with a recorded "message:" event in the start-up test, so a change of
// wording in the warning has to be made here too.
const char* kOtdWarning = "Lutfen OTD dosyasini dogru secin";

// Uses EXPECT and not ASSERT because a gtest ASSERT cannot return from a function that yields a
// value. When reading fails the test is marked as failed, but the caller still gets a string and
// goes on.
std::string readWholeFile(const std::filesystem::path& path) {
    std::string text;
    EXPECT_TRUE(readTextFile(path.string(), text)) << path;
    return text;
}

// Keeps the order of the combo box, so comparing the result with a list checks sorting as well as
// content.
QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Has the signature that run() takes, so a test that changes nothing can pass it directly, as in
// run(clickApply).
void clickApply(QDialog& dialog) { control<QPushButton>(&dialog, kSetApply)->click(); }

// Holds what the dialog works on and what it causes. The options outlive each dialog, so a test
// can apply in one run and look at the stored values afterwards, or open a second dialog on the
// changed options.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture itself and only record: two counters, and a list that
    // keeps each chosen grid size in order. A test that runs the dialog more than once therefore
    // sees totals unless it clears them.
    void SetUp() override {
        defs.loadFromText(kDefinitions);
        effects.reloadShaders = [this] { ++reloads; };
        effects.refresh = [this] { ++refreshes; };
        effects.gridChosen = [this](float size) { grids.push_back(size); };
    }

    // Builds the dialog without running it, for tests that only look at controls or press buttons
    // that do not close it. Options have to be set before this call, because the fields are
    // expected to show the values found at construction.
    std::unique_ptr<SettingsDialog> open() {
        return std::make_unique<SettingsDialog>(options, defs, platform, effects);
    }
    // Runs the dialog modally, lets drive work on it, and returns RunSettingsDialog's result.
    int run(const std::function<void(QDialog&)>& drive) {
        // Starts at a value the dialog does not return in these tests (1 after applying, 0
        // otherwise), so a run that never took place cannot pass for a cancelled one.
        int result = -1;
        driveModal(drive, [&] { result = RunSettingsDialog(nullptr, options, defs, platform, effects); });
        return result;
    }

    Options options;
    EntDefs defs;
    HeadlessPlatform platform;
    SettingsEffects effects;
    // Kept apart because they follow different rules: a reload is expected only when the base
    // directory changed, a refresh after each successful apply.
    int reloads = 0, refreshes = 0;
    std::vector<float> grids;
};

TEST_F(SettingsDialogTest, OpeningShowsEveryOption) {
    options.basepath = "/oyun/taban";
    options.otdfile = "/oyun/tanim.otd";
    options.texcache = 24000000;  // not one of the offered sizes
    options.smallgrid = 0.25f;   // shown truncated
    options.gridspertick = 6;
    options.colorscheme = 2;
    // Upper case on purpose, and a prefix of two classes, Isik_lamba and isik_spot. It tests both
    // the case-blind match and which of the two wins.
    options.defentity = "ISIK";
    options.defbrush = "";
    options.showgridvalues = false;
    options.autodefentity = true;
    options.autoselect = false;
    options.handleskew = true;
    auto dialog = open();

    EXPECT_EQ(dialog->objectName(), "dlg129");
    EXPECT_EQ(dialog->windowTitle(), "Ayarlar");
    EXPECT_EQ(control<QLineEdit>(dialog.get(), kSetBasePath)->text(), "/oyun/taban");
    EXPECT_EQ(control<QLineEdit>(dialog.get(), kSetOtdFile)->text(), "/oyun/tanim.otd");
    // The shown text need not be one of the offered entries, which is why the fields are editable.
    // The cache size is shown in millions, so 24000000 gives "24", and the grid size loses its
    // fraction, so 0.25 gives "0".
    const struct {
        int id;
        QStringList offered;
        QString shown;
    } numberFields[] = {
        {kSetTexCache, {"8", "16", "32", "48", "64"}, "24"},
        {kSetGridSize, {"1", "2", "4", "8", "16", "32", "48", "64"}, "0"},
        {kSetGridsPerTick, {"4", "6", "8", "10"}, "6"},
    };
    for (const auto& field : numberFields) {
        auto* combo = control<QComboBox>(dialog.get(), field.id);
        ASSERT_NE(combo, nullptr) << field.id;
        EXPECT_TRUE(combo->isEditable()) << field.id;
        EXPECT_EQ(entries(combo), field.offered) << field.id;
        EXPECT_EQ(combo->currentText(), field.shown) << field.id;
    }
    auto* schemes = control<QComboBox>(dialog.get(), kSetColorScheme);
    EXPECT_EQ(entries(schemes), QStringList({"Klasik", "Siyah Ustune", "Beyaz Ustune", "Sert Zitlik"}));
    EXPECT_EQ(schemes->currentIndex(), 2);

    // Sorted without regard to case; the first class beginning with the option (any case) is chosen,
    // the first entry when the option is empty.
    auto* entityClasses = control<QComboBox>(dialog.get(), kSetDefEntity);
    // The definitions list misc_item first, so this order can only come from sorting. The
    // classbase temel is missing here and in the brush list below, since a base class is not meant
    // to be placed.
    EXPECT_EQ(entries(entityClasses), QStringList({"Isik_lamba", "isik_spot", "misc_item"}));
    EXPECT_EQ(entityClasses->currentText(), "Isik_lamba");
    auto* brushClasses = control<QComboBox>(dialog.get(), kSetDefBrush);
    EXPECT_EQ(entries(brushClasses), QStringList({"func_detay", "func_kapi"}));
    EXPECT_EQ(brushClasses->currentText(), "func_detay");

    // Values come partly from the options set above and partly from defaults the test leaves
    // alone, such as locktex. The five disabled boxes must still show their option truthfully, as
    // autoselect (false) and handleskew (true) prove.
    const struct {
        int id;
        bool checked, enabled;
    } checks[] = {
        {kSetShowGridValues, false, true}, {kSetAutoDefEntity, true, true}, {kSetShowEntNames, true, true},
        {kSetAutoDefBrush, false, true},   {kSetAutoSelect, false, false},  {kSetGrabFromCenter, false, false},
        {kSetLockTex, true, false},        {kSetHandleSkew, true, false},   {kSetSnapToGrid, false, false},
    };
    for (const auto& check : checks) {
        auto* box = control<QCheckBox>(dialog.get(), check.id);
        // Stops the test on a missing control, since the next lines would dereference a null
        // pointer.
        ASSERT_NE(box, nullptr) << check.id;
        EXPECT_EQ(box->isChecked(), check.checked) << check.id;
        EXPECT_EQ(box->isEnabled(), check.enabled) << check.id;
    }
    ASSERT_NE(control<QSlider>(dialog.get(), kSetGridBrightness), nullptr);
    EXPECT_FALSE(control<QSlider>(dialog.get(), kSetGridBrightness)->isEnabled());

    // A second class with the same prefix does not win over the first.
    options.defentity = "misc";
    // The temporary dialog lives until the end of the full expression, so the combo box pointer is
    // still valid when its text is read. Storing the pointer in a variable first would leave it
    // dangling.
    EXPECT_EQ(control<QComboBox>(open().get(), kSetDefEntity)->currentText(), "misc_item");
}

TEST_F(SettingsDialogTest, ApplyingUnchangedFieldsKeepsEveryOption) {
    // Some of these values cannot be rebuilt from what the field shows. 0.125 appears as "0",
    // which would be refused if typed, and 16500000 is not a whole number of millions, so writing
    // it back as such would lose 500000. An untouched field must therefore leave its option alone
    // and not be parsed again.
    const struct {
        float grid;
        int texcache;
    } cases[] = {{8.0f, 16000000}, {0.125f, 16000000}, {0.5f, 16500000}, {48.0f, 8000000}};
    for (const auto& c : cases) {
        options.smallgrid = c.grid;
        options.texcache = c.texcache;
        // A full class name, the second in the sorted list. If the dialog fell back to the first
        // entry, applying would silently turn it into Isik_lamba.
        options.defentity = "isik_spot";
        options.defbrush = "func_kapi";
        // Comparing the saved text covers each option that is written to disk, including those
        // this test does not name.
        const std::string before = options.saveToText();
        grids.clear();
        EXPECT_EQ(run(clickApply), 1);
        EXPECT_EQ(options.saveToText(), before) << c.grid;
        // The grid callback runs with the exact stored size, 0.125 and not the shown 0, and it
        // runs even though nothing changed.
        EXPECT_EQ(grids, std::vector<float>{c.grid});
    }
    EXPECT_EQ(reloads, 0) << "an unchanged base directory does not read the scripts again";
    // The counters are not reset between cases, so this total means one refresh for each of the
    // four runs.
    EXPECT_EQ(refreshes, static_cast<int>(std::size(cases)));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SettingsDialogTest, ApplyStoresTheEditedFields) {
    options.basepath = "/oyun/taban";
    EXPECT_EQ(run([](QDialog& d) {
                  // Differs from the stored path only in letter case. That is a different
                  // directory on a case-sensitive file system, so it has to trigger a reload.
                  control<QLineEdit>(&d, kSetBasePath)->setText("/oyun/TABAN");
                  control<QLineEdit>(&d, kSetOtdFile)->setText("/yeni/tanim.otd");
                  // Typed freely, not picked from the list. It is stored in bytes' scale as 24 *
                  // 1000000 = 24000000.
                  control<QComboBox>(&d, kSetTexCache)->setEditText("24");
                  control<QComboBox>(&d, kSetGridSize)->setCurrentIndex(6);  // "48"
                  // Blanks around a number are accepted, so this reads as 10, while trailing
                  // letters as in "4x" are refused in the next test.
                  control<QComboBox>(&d, kSetGridsPerTick)->setEditText(" 10 ");
                  control<QComboBox>(&d, kSetColorScheme)->setCurrentIndex(3);
                  // Indexes count in the sorted list: entry 2 is misc_item, and entry 1 of the
                  // brush classes is func_kapi.
                  control<QComboBox>(&d, kSetDefEntity)->setCurrentIndex(2);
                  control<QComboBox>(&d, kSetDefBrush)->setCurrentIndex(1);
                  // Toggling starts from the defaults, so the results expected below are the
                  // opposite of them: showgridvalues and showentnames go from true to false, the
                  // two automatic ones from false to true.
                  for (int id : {kSetShowGridValues, kSetAutoDefEntity, kSetShowEntNames, kSetAutoDefBrush})
                      control<QCheckBox>(&d, id)->toggle();
                  clickApply(d);
              }),
              1);
    EXPECT_EQ(options.basepath, "/oyun/TABAN");
    EXPECT_EQ(reloads, 1) << "a change of letter case alone counts";
    EXPECT_EQ(options.otdfile, "/yeni/tanim.otd");
    EXPECT_EQ(options.texcache, 24000000);
    EXPECT_EQ(options.smallgrid, 48.0f);
    EXPECT_EQ(options.gridspertick, 10);
    EXPECT_EQ(options.colorscheme, 3);
    EXPECT_EQ(options.defentity, "misc_item");
    EXPECT_EQ(options.defbrush, "func_kapi");
    EXPECT_FALSE(options.showgridvalues);
    EXPECT_TRUE(options.autodefentity);
    EXPECT_FALSE(options.showentnames);
    EXPECT_TRUE(options.autodefbrush);
    // The switches shown disabled are written back as they were.
    EXPECT_TRUE(options.autoselect);
    EXPECT_FALSE(options.grabfromcenter);
    EXPECT_TRUE(options.locktex);
    EXPECT_FALSE(options.handleskew);
    // One apply gives one refresh and one grid call, however many fields were edited.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(grids, std::vector<float>{48.0f});
}

TEST_F(SettingsDialogTest, NumbersThatDoNotReadAreRefusedAndChangeNothing) {
    // Each row breaks one rule: not a number, zero, negative, empty, a fraction, trailing text, or
    // too large. "2148" is the first cache size that overflows, since 2148 * 1000000 = 2148000000
    // exceeds the largest 32-bit int, 2147483647, while 2147 would still fit. "99999999999" does
    // not fit an int at all.
    const struct {
        int id;
        const char* typed;
    } cases[] = {
        {kSetTexCache, "abc"},   {kSetTexCache, "0"},       {kSetTexCache, "-16"}, {kSetTexCache, "2148"},
        {kSetTexCache, ""},      {kSetGridSize, "0"},       {kSetGridSize, "-8"},  {kSetGridSize, "0.5"},
        {kSetGridSize, "sekiz"}, {kSetGridSize, "99999999999"}, {kSetGridsPerTick, "0"},
        {kSetGridsPerTick, "4x"},
    };
    // Makes a typed "0" a real edit. With a grid below 1 the field would already show "0", and an
    // unedited field is kept instead of refused.
    options.smallgrid = 16.0f;
    const std::string before = options.saveToText();
    for (const auto& c : cases) {
        platform.messages.clear();
        bool stayedOpen = false;
        // Whether the dialog stayed open has to be noted inside the callback, right after the
        // click, because run() returns only once the dialog is gone.
        const int result = run([&](QDialog& d) {
            // Two valid edits go in along with the bad one. If the dialog stored fields one by one
            // before checking them all, these would show up in the saved text, so the comparison
            // proves that a refused apply stores nothing.
            control<QLineEdit>(&d, kSetBasePath)->setText("/baska");
            control<QComboBox>(&d, kSetColorScheme)->setCurrentIndex(1);
            control<QComboBox>(&d, c.id)->setEditText(QString::fromLatin1(c.typed));
            clickApply(d);
            stayedOpen = d.isVisible();
        });
        EXPECT_TRUE(stayedOpen) << c.id << " " << c.typed;
        EXPECT_EQ(result, 0) << c.id << " " << c.typed;
        // Exactly one warning per refusal. ASSERT guards the access to the first element on the
        // next line.
        ASSERT_EQ(platform.messages.size(), 1u) << c.id << " " << c.typed;
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(options.saveToText(), before) << c.id << " " << c.typed;
    }
    // Neither counter can be negative, so a sum of zero means that neither callback ran in any of
    // the cases.
    EXPECT_EQ(reloads + refreshes, 0);
    EXPECT_TRUE(grids.empty());
}

TEST_F(SettingsDialogTest, CancelAndEscapeLeaveTheOptions) {
    const std::string before = options.saveToText();
    // Pressing Escape in a QDialog ends in reject(), so calling it stands for the key without
    // needing keyboard focus.
    const std::function<void(QDialog&)> closers[] = {
        [](QDialog& d) { control<QPushButton>(&d, kSetCancel)->click(); },
        [](QDialog& d) { d.reject(); },
    };
    for (const auto& close : closers) {
        // The edits are all acceptable values, so nothing but the way of closing keeps them from
        // being stored.
        EXPECT_EQ(run([&](QDialog& d) {
                      control<QLineEdit>(&d, kSetBasePath)->setText("/baska");
                      control<QComboBox>(&d, kSetGridSize)->setEditText("64");
                      control<QCheckBox>(&d, kSetShowEntNames)->toggle();
                      close(d);
                  }),
                  0);
        EXPECT_EQ(options.saveToText(), before);
    }
    EXPECT_EQ(reloads + refreshes, 0);
    EXPECT_TRUE(grids.empty());
}

TEST_F(SettingsDialogTest, BrowseButtonsFillTheirFields) {
    auto dialog = open();
    auto* base = control<QLineEdit>(dialog.get(), kSetBasePath);
    auto* otd = control<QLineEdit>(dialog.get(), kSetOtdFile);
    const QString baseBefore = base->text(), otdBefore = otd->text();
    // Cancelled choosers leave the fields.
    control<QPushButton>(dialog.get(), kSetBasePathBrowse)->click();
    // The platform has no queued answers yet, which counts as the user cancelling the chooser.
    control<QPushButton>(dialog.get(), kSetOtdFileBrowse)->click();
    EXPECT_EQ(base->text(), baseBefore);
    EXPECT_EQ(otd->text(), otdBefore);

    // One answer is queued for each chooser, and the next click on the matching button uses it.
    platform.folderAnswers.push_back("/secilen/dizin");
    platform.fileAnswers.push_back("/secilen/tanim.otd");
    control<QPushButton>(dialog.get(), kSetBasePathBrowse)->click();
    control<QPushButton>(dialog.get(), kSetOtdFileBrowse)->click();
    EXPECT_EQ(base->text(), "/secilen/dizin");
    EXPECT_EQ(otd->text(), "/secilen/tanim.otd");
    // The first event comes from the cancelled click, since choosers are recorded whether or not
    // they are answered. For the same reason there are two file requests below, and the answered
    // one has index 1.
    EXPECT_EQ(platform.events[0], "folder:DivuDire: Desen ana dizinini sec:");
    ASSERT_EQ(platform.fileRequests.size(), 2u);
    EXPECT_EQ(platform.fileRequests[1].pattern, "*.OTD");
    EXPECT_TRUE(platform.fileRequests[1].mustExist);
    EXPECT_EQ(options.basepath, "data") << "nothing is stored before Uygula";
}

TEST_F(SettingsDialogTest, OverlongPathsAreRefusedRatherThanCut) {
    const std::string before = options.saveToText();
    // One character longer than kPathLength: the slash plus kPathLength letters.
    const std::string longPath = "/" + std::string(Options::kPathLength, 'a');
    platform.folderAnswers.push_back(longPath);
    bool stayedOpen = false;
    EXPECT_EQ(run([&](QDialog& d) {
                  // The path arrives through the chooser, not by typing, so a length limit on
                  // keyboard input alone would not be enough. The check has to happen when
                  // applying.
                  control<QPushButton>(&d, kSetBasePathBrowse)->click();
                  clickApply(d);
                  stayedOpen = d.isVisible();
              }),
              0);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(options.saveToText(), before);
}

TEST_F(SettingsDialogTest, WithoutDefinitionsOrAKnownSchemeTheOptionsAreKept) {
    // Undoes the loading in SetUp, so both class lists are empty and have no current entry to
    // store.
    defs.clear();
    options.defentity = "isik_lamba";
    options.defbrush = "func_kapi";
    // Outside the four offered schemes, 0 to 3. The combo box then has no selection (-1), and
    // applying must keep the 7 and not store the -1.
    options.colorscheme = 7;
    auto dialog = open();
    EXPECT_EQ(control<QComboBox>(dialog.get(), kSetDefEntity)->count(), 0);
    EXPECT_EQ(control<QComboBox>(dialog.get(), kSetColorScheme)->currentIndex(), -1);
    EXPECT_EQ(run(clickApply), 1);
    EXPECT_EQ(options.defentity, "isik_lamba");
    EXPECT_EQ(options.defbrush, "func_kapi");
    EXPECT_EQ(options.colorscheme, 7);
}

// The dialog inside the editor: a working directory, the headless platform, the real shell.
class SettingsInShellTest : public ::testing::Test {
protected:
    // The directory name joins test name and process id, so tests running in parallel do not share
    // files. Leftovers of an earlier run with the same name are removed first. The "bos" folder
    // stays empty and serves as a base directory without scripts.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("divudire_settings_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "bos");
        setConsoleSink([](const std::string&) {});
        platform.realDialogs.insert(kSettingsDialog);
    }
    // The shell was built on a reference to the globals, so it has to go first. The directory is
    // removed last, once nothing in the editor can still write to it. A test may have reset the
    // shell itself; resetting an empty pointer does no harm.
    void TearDown() override {
        shell.reset();
        globals.reset();
        setConsoleSink({});
        std::filesystem::remove_all(dir);
    }
    // Writes the ini file before start-up, which reads it, and then runs start-up under the
    // current drive callback, so a test that wants its own callback must set it before calling
    // this. A failing ASSERT in here leaves only this function, not the test that called it.
    void start(const std::string& basePath, const std::string& otdFile) {
        ASSERT_TRUE(writeFileAtomically((dir / "divudire.ini").string(),
                                        "basepath " + basePath + "\notdfile " + otdFile + "\n"));
        globals = std::make_unique<EditorGlobals>();
        shell = std::make_unique<Shell>(*globals, platform);
        // Only the dialog needs to be on screen: without a display the views cannot be painted.
        const DialogTable::Runner* settings = shell->dialogs.find(kSettingsDialog);
        ASSERT_NE(settings, nullptr);
        // The existing runner is copied into the lambda before add() replaces the entry under the
        // same id, because the pointer from find() may no longer lead to the old runner
        // afterwards.
        shell->dialogs.add(kSettingsDialog, [original = *settings](Shell& s) {
            s.mainWindow()->hide();
            return original(s);
        });
        driveModal(drive, [&] { shell->startUp(dir.string()); });
    }
    // Opens the dialog from the menu and drives it.
    void openFromMenu(const std::function<void(QDialog&)>& driveIt) {
        driveModal(driveIt, [&] { shell->HandleCommand(kCmdSettings); });
    }
    // Closing the main window is what writes the options, so the file is read only after that. The
    // shell object still exists when this returns.
    std::string closeAndReadOptions() {
        shell->closeMainWindow();
        // Shutdown ends every event loop until the application's own loop runs once: let it run
        // and stop, so that later modal dialogs run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // Returns because the zero timer was queued beforehand; without it this loop would have
        // nothing to end it.
        QCoreApplication::exec();
        return readWholeFile(dir / "divudire.ini");
    }

    // Joined while compiling, so the macro has to expand to a string literal.
    const std::string data = DIVUDIRE_SOURCE_DIR "/data";
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<EditorGlobals> globals;
    std::unique_ptr<Shell> shell;
    // What start-up's dialog, if one opens, is given to do.
    std::function<void(QDialog&)> drive = [](QDialog& d) { d.reject(); };
};

TEST_F(SettingsInShellTest, MissingDefinitionsWarnThenTheDialogRunsAndItsChoiceIsSaved) {
    const std::string otd = data + "/divudire.otd";
    // Captures locals by reference, which works because start() below runs it while they are still
    // in scope.
    drive = [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "dlg129");
        // Nothing is loaded, so there are no classes to offer.
        EXPECT_EQ(control<QComboBox>(&d, kSetDefEntity)->count(), 0);
        control<QLineEdit>(&d, kSetOtdFile)->setText(QString::fromStdString(otd));
        clickApply(d);
    };
    start(data, (dir / "yok.otd").string());
    ASSERT_GE(platform.events.size(), 2u);
    // Events are recorded in the order they happen, so comparing two positions in the list tells
    // which came first. The warning must precede the dialog, or the user would not know why it
    // opened.
    const auto warning = std::find(platform.events.begin(), platform.events.end(), std::string("message:") + kOtdWarning);
    const auto dialog = std::find(platform.events.begin(), platform.events.end(), "dialog:129");
    ASSERT_NE(warning, platform.events.end());
    ASSERT_NE(dialog, platform.events.end());
    EXPECT_LT(warning, dialog);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    // The new definition file is for the next run; this one goes on without classes.
    EXPECT_EQ(globals->entDefs.classCount(), 0u);
    EXPECT_EQ(globals->options.otdfile, otd);
    ASSERT_NE(shell->mainWindow(), nullptr);
    // The trailing newline makes the search match the full path and not a longer one that begins
    // the same way.
    EXPECT_NE(closeAndReadOptions().find("otdfile " + otd + "\n"), std::string::npos);

    // The next run reads the chosen file without asking.
    platform.events.clear();
    // The old shell has to be destroyed before the assignment below frees the globals it refers
    // to.
    shell.reset();
    globals = std::make_unique<EditorGlobals>();
    shell = std::make_unique<Shell>(*globals, platform);
    // Runs outside driveModal because no dialog is expected this time.
    shell->startUp(dir.string());
    EXPECT_EQ(std::find(platform.events.begin(), platform.events.end(), "dialog:129"), platform.events.end());
    EXPECT_GT(globals->entDefs.classCount(), 0u);
}

TEST_F(SettingsInShellTest, MenuItemOpensTheDialogAndItsChoicesTakeEffect) {
    // The definition file is valid, so start-up has no reason to open the dialog. Only the base
    // directory is without content.
    start((dir / "bos").string(), data + "/divudire.otd");
    shell->mainWindow()->hide();
    EXPECT_EQ(std::find(platform.events.begin(), platform.events.end(), "dialog:129"), platform.events.end());
    std::string image;
    // Establishes that the texture is unknown before the change, so finding it later can only come
    // from the reload.
    ASSERT_FALSE(globals->texDir.find(std::nullopt, "res_yok", image)) << "no scripts in the empty folder";
    ASSERT_FALSE(shell->menu().actions(kCmdSettings).empty());
    EXPECT_TRUE(shell->menu().actions(kCmdSettings).front()->isEnabled());

    openFromMenu([&](QDialog& d) {
        control<QLineEdit>(&d, kSetBasePath)->setText(QString::fromStdString(data));
        control<QComboBox>(&d, kSetGridSize)->setEditText("16");
        control<QComboBox>(&d, kSetColorScheme)->setCurrentIndex(2);
        control<QComboBox>(&d, kSetTexCache)->setEditText("32");
        control<QComboBox>(&d, kSetDefEntity)->setCurrentText("isik_spot");
        clickApply(d);
    });
    // The scripts under the new base directory were read; grid, mark and selection follow at once.
    EXPECT_TRUE(globals->texDir.find(std::nullopt, "res_yok", image));
    EXPECT_EQ(globals->options.smallgrid, 16.0f);
    EXPECT_TRUE(shell->menu().isChecked(kCmdGrid16));
    // The grid marks exclude one another, so the mark on 8 must be gone and not merely joined by
    // one on 16.
    EXPECT_FALSE(shell->menu().isChecked(kCmdGrid8));
    // The option and the selection are checked separately, as an updated option alone would leave
    // editing on the old grid.
    EXPECT_EQ(globals->selection.settings.grid(), 16.0f);
    EXPECT_EQ(globals->options.colorscheme, 2);
    EXPECT_EQ(globals->options.texcache, 32000000);

    // A cancelled dialog changes nothing, the grid mark included.
    openFromMenu([](QDialog& d) {
        control<QComboBox>(&d, kSetGridSize)->setEditText("2");
        control<QPushButton>(&d, kSetCancel)->click();
    });
    EXPECT_TRUE(shell->menu().isChecked(kCmdGrid16));

    const std::string saved = closeAndReadOptions();
    // Every element must be a std::string for the brace list to have one element type, hence the
    // explicit conversions. The grid is saved with six decimals, so 16 becomes "16.000000".
    for (const std::string& line : {"basepath " + data + "\n", std::string("smallgrid 16.000000\n"),
                                    std::string("colorscheme 2\n"), std::string("texcache 32000000\n"),
                                    std::string("defentity isik_spot\n")})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

}  // namespace
