/*
 * Runs the compile dialog on a small box map and checks its controls, its lists and the files it
 * writes. A compile begins with start(), the button or the menu item and goes on while events are
 * processed, so a test starts it, checks the locked controls, then calls waitForEnd before reading
 * results. The document is shared with the dialog and may change between compiles. Output goes to
 * a temporary folder that is emptied after each test. File choosers are answered from a queue on
 * the headless platform, and a callback stands in for the LEV preview.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/CompileDialog.h"
#include "compiler/CompileJob.h"
#include "core/MapDocument.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

// Copies the rows into plain strings so that the tests can search and compare them without the
// widget.
std::vector<std::string> items(const QListWidget* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

// Writes the dialog to $DIVUDIRE_SESSION_SHOTS/name.png when that variable is set, so a person
// can look at it.
void snapshot(QWidget& dialog, const char* name) {
    const QByteArray folder = qgetenv("DIVUDIRE_SESSION_SHOTS");
    if (folder.isEmpty()) return;
    // Lets pending layout and paint events run first, so that the picture shows the dialog's
    // current state.
    QCoreApplication::processEvents();
    dialog.grab().save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}

class CompileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        // An ASSERT in SetUp keeps the test body from running at all when the map cannot be
        // loaded.
        ASSERT_TRUE(document.load(DIVUDIRE_SOURCE_DIR "/data/maps/box.map"));
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // With no preview given, the opener is empty and the dialog disables its preview controls. The
    // dialog is shown here so that the later visibility checks mean something.
    std::unique_ptr<CompileDialog> makeDialog(const std::string& levPath, LevPreviewOpener preview = {}) {
        auto dialog = std::make_unique<CompileDialog>(document, platform, levPath, std::move(preview));
        dialog->show();
        return dialog;
    }

    // Lets the dialog's timer run until the compile has ended.
    static bool waitForEnd(CompileDialog& dialog) {
        QElapsedTimer clock;
        clock.start();
        // The compile moves on only while events are processed, so sleeping here would stall it.
        // The 60 second limit turns a compile that never ends into a failed test instead of a
        // hang.
        while (dialog.isCompiling() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks the dialog again instead of the clock, so a compile that ends right at the limit
        // still counts as ended.
        return !dialog.isCompiling();
    }

    // Leaves the preview button out, because whether that is enabled depends on the opener and not
    // on a compile.
    static void expectIdleControls(const CompileDialog& dialog) {
        for (int id : {kCompileStart, kCompileExit})
            EXPECT_TRUE(control<QPushButton>(&dialog, id)->isEnabled()) << id;
        EXPECT_TRUE(dialog.levPath()->isEnabled());
        for (int command : {kCompileMenuChooseLev, kCompileMenuStart, kCompileMenuExit})
            EXPECT_TRUE(dialog.menuAction(command)->isEnabled()) << command;
    }

    testsupport::TempFolder folder;
    fs::path dir;
    MapDocument document;
    HeadlessPlatform platform;
};

// Only the last extension of the file name is replaced, whatever its case: oda.yedek.MAP becomes
// oda.yedek.lev. A dot in a folder name is no extension, so /ma.ps/oda simply gains .lev at its
// end.
TEST(LevPathForMap, TakesTheMapsPlaceWithTheLevExtension) {
    const struct {
        const char* map;
        const char* lev;
    } cases[] = {{"/maps/oda.map", "/maps/oda.lev"},
                 {"/maps/oda", "/maps/oda.lev"},
                 {"/ma.ps/oda", "/ma.ps/oda.lev"},
                 {"/maps/oda.yedek.MAP", "/maps/oda.yedek.lev"},
                 {"c:\\maps\\oda.map", "c:\\maps\\oda.lev"},
                 {"oda.map", "oda.lev"}};
    for (const auto& c : cases) EXPECT_EQ(levPathForMap(c.map), c.lev) << c.map;
}

TEST_F(CompileDialogTest, CompilesTheDocumentIntoTheLevAndEnablesTheControlsAgain) {
    // Kept as text so that the end of the test can show the compile left the editor's document
    // unchanged.
    const std::string before = document.saveToText();
    auto dialog = makeDialog(path("oda.lev"));
    EXPECT_EQ(dialog->objectName(), "dlg205");
    EXPECT_EQ(dialog->windowTitle(), "Haritayi Zenka icin Derle");
    EXPECT_TRUE(control<QPushButton>(dialog.get(), kCompileExit)->isDefault());

    control<QPushButton>(dialog.get(), kCompileStart)->click();
    // Stops the test if the compile is already over, because the locked controls below exist only
    // while it runs.
    ASSERT_TRUE(dialog->isCompiling());
    for (int id : {kCompileStart, kCompileExit})
        EXPECT_FALSE(control<QPushButton>(dialog.get(), id)->isEnabled()) << id;
    EXPECT_FALSE(dialog->levPath()->isEnabled());
    for (int command : {kCompileMenuChooseLev, kCompileMenuStart, kCompileMenuExit})
        EXPECT_FALSE(dialog->menuAction(command)->isEnabled()) << command;
    // Neither the close box, nor Escape, nor the menu's "Cikis" ends the dialog now.
    dialog->close();
    // Qt calls reject() for the Escape key, so calling it directly covers that key.
    dialog->reject();
    dialog->menuAction(kCompileMenuExit)->trigger();
    EXPECT_TRUE(dialog->isVisible());
    snapshot(*dialog, "compile_running");

    ASSERT_TRUE(waitForEnd(*dialog));
    snapshot(*dialog, "compile_done");
    expectIdleControls(*dialog);
    EXPECT_TRUE(dialog->lastCompileWritten());
    EXPECT_EQ(dialog->stageBar()->value(), dialog->stageBar()->maximum());
    EXPECT_TRUE(dialog->stageText()->text().startsWith("Bitti: LEV dosyasi yazildi"));
    // The message after << is built only when the check fails, which means the list has a row.
    // With an empty list front() is never reached.
    EXPECT_EQ(dialog->errorList()->count(), 0) << items(dialog->errorList()).front();

    std::vector<std::string> progress = items(dialog->progressList());
    ASSERT_FALSE(progress.empty());
    // Each line has to end in " @ " and a whole number, with some text before it.
    const std::regex stamped(".+ @ [0-9]+");
    for (const std::string& line : progress) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    // Calling rfind with position 0 can match only at the very start, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(progress.back().rfind("Done LEV @ ", 0), 0u) << progress.back();
    EXPECT_EQ(progress.front().rfind("Starting CSG... @ ", 0), 0u) << progress.front();

    // The LEV file is its parts joined, and the editor's document is as it was.
    std::string joined;
    // The order of the parts matters, since the LEV is compared with their contents joined byte
    // for byte.
    for (const std::string& part : lev_part_order(make_output_paths(path("oda.lev")))) joined += readFile(part);
    // Without this check, an empty LEV would pass as the sum of empty parts.
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(readFile(path("oda.lev")), joined);
    EXPECT_EQ(document.saveToText(), before);
}

TEST_F(CompileDialogTest, BadOutputPathsAreReportedInTheErrorList) {
    // The first path is well formed but its folder does not exist, so the compile starts and fails
    // when writing. The other three give no usable file name: one is empty, one ends in a slash
    // and one is the parent folder.
    const struct {
        std::string levPath;
        bool compiles;       // false: refused before any compile starts
        std::string inError; // a text the error lines must hold
    } cases[] = {
        {path("yok/oda.lev"), true, path("yok/oda")},
        {"", false, "LEV dosyasi adi gecersiz"},
        {path("") + "/", false, "LEV dosyasi adi gecersiz"},
        {path(".."), false, "LEV dosyasi adi gecersiz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levPath);
        auto dialog = makeDialog(c.levPath);
        // Planted so that the test can tell whether start() clears the old lines even when it
        // refuses the path.
        dialog->progressList()->addItem("eski satir");
        dialog->start();
        EXPECT_EQ(dialog->isCompiling(), c.compiles);
        // Returns at once for the refused paths, as no compile is running there.
        ASSERT_TRUE(waitForEnd(*dialog));
        if (c.compiles) snapshot(*dialog, "compile_bad_path");
        expectIdleControls(*dialog);
        EXPECT_FALSE(dialog->lastCompileWritten());
        std::vector<std::string> errors = items(dialog->errorList());
        ASSERT_FALSE(errors.empty());
        bool named = false;
        // The expected text may stand in any row of the list, so one match is enough.
        for (const std::string& line : errors) named = named || line.find(c.inError) != std::string::npos;
        EXPECT_TRUE(named) << errors.front();
        std::vector<std::string> progress = items(dialog->progressList());
        if (c.compiles) {
            ASSERT_FALSE(progress.empty());
            // The closing line appears after a failed compile too. Success has to be read from
            // lastCompileWritten() or the stage text.
            EXPECT_EQ(progress.back().rfind("Done LEV @ ", 0), 0u) << progress.back();
            EXPECT_TRUE(dialog->stageText()->text().startsWith("Bitti: LEV dosyasi yazilamadi"));
        } else {
            EXPECT_TRUE(progress.empty()) << "the old lines go when \"Basla\" is pressed";
        }
        // A failed or refused compile leaves no partial output. The cases share this folder, so a
        // stray file would also fail the ones after it.
        EXPECT_TRUE(fs::is_empty(dir));
    }
}

TEST_F(CompileDialogTest, EveryStartCompilesTheDocumentAsItIsThen) {
    auto dialog = makeDialog(path("oda.lev"));
    const std::string entPath = make_output_paths(path("oda.lev")).ent;
    // A value the box map does not contain, which the first compile confirms. Finding it later
    // proves that the new entity was compiled.
    const std::string marker = "ikinci_derleme";

    dialog->start();
    ASSERT_TRUE(waitForEnd(*dialog));
    ASSERT_TRUE(dialog->lastCompileWritten());
    const std::string firstLev = readFile(path("oda.lev"));
    EXPECT_EQ(readFile(entPath).find(marker), std::string::npos);

    // The document changes between the two compiles; the second one sees the change.
    Entity light;
    light.setKey("classname", "isik_lamba");
    light.setKey("origin", "16 16 16");
    light.setKey("hedef", marker);
    ASSERT_TRUE(document.appendEntity(light));
    // Started from the menu this time, so that both ways of starting are covered.
    dialog->menuAction(kCompileMenuStart)->trigger();
    ASSERT_TRUE(dialog->isCompiling());
    ASSERT_TRUE(waitForEnd(*dialog));
    ASSERT_TRUE(dialog->lastCompileWritten());
    // The entity text is a separate output file, which makes the marker easy to find without
    // reading the LEV's layout.
    EXPECT_NE(readFile(entPath).find(marker), std::string::npos);
    EXPECT_NE(readFile(path("oda.lev")), firstLev);
    EXPECT_EQ(items(dialog->progressList()).back().rfind("Done LEV @ ", 0), 0u);

    // And a third compile of the unchanged document gives the second LEV again.
    const std::string secondLev = readFile(path("oda.lev"));
    dialog->start();
    ASSERT_TRUE(waitForEnd(*dialog));
    // The same document must give the same bytes. A time stamp or another value that differs per
    // run would break this.
    EXPECT_EQ(readFile(path("oda.lev")), secondLev);
}

TEST_F(CompileDialogTest, PreviewGetsThePathInTheBoxEvenDuringACompile) {
    auto withoutPreview = makeDialog(path("oda.lev"));
    EXPECT_FALSE(control<QPushButton>(withoutPreview.get(), kCompileShowLev)->isEnabled());
    EXPECT_FALSE(withoutPreview->menuAction(kCompileMenuTryLev)->isEnabled());

    // Declared before the dialog because the lambda refers to it. Locals are destroyed in reverse
    // order, so the list outlives the dialog.
    std::vector<std::string> shown;
    auto dialog = makeDialog(path("oda.lev"), [&](QWidget* parent, const std::string& levPath) {
        EXPECT_NE(parent, nullptr);
        shown.push_back(levPath);
    });
    control<QPushButton>(dialog.get(), kCompileShowLev)->click();
    // The preview must use what the box holds at the moment of the click, not the path the dialog
    // was built with.
    dialog->levPath()->setText(QString::fromStdString(path("diger.lev")));
    dialog->menuAction(kCompileMenuTryLev)->trigger();
    dialog->start();
    // The next click tests the preview during a compile, which is meaningless if the compile has
    // already ended.
    ASSERT_TRUE(dialog->isCompiling());
    EXPECT_TRUE(control<QPushButton>(dialog.get(), kCompileShowLev)->isEnabled());
    control<QPushButton>(dialog.get(), kCompileShowLev)->click();
    ASSERT_TRUE(waitForEnd(*dialog));
    // One entry for the original path and two for the edited one, the last of them made while the
    // compile was running.
    EXPECT_EQ(shown, (std::vector<std::string>{path("oda.lev"), path("diger.lev"), path("diger.lev")}));
}

TEST_F(CompileDialogTest, ChoosingTheLevPathAndLeaving) {
    auto dialog = makeDialog(path("oda.lev"));
    // The answers are used in order: the first request returns a path and the second is a
    // cancelled chooser.
    platform.fileAnswers = {std::string("/oyun/seviye.lev"), std::nullopt};
    dialog->menuAction(kCompileMenuChooseLev)->trigger();
    EXPECT_EQ(dialog->levPath()->text(), "/oyun/seviye.lev");
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].title, "DivuDire: Kaydedilecek Dosya Sec");
    EXPECT_EQ(platform.fileRequests[0].filterText, "LEV Dosyalari(*.LEV)");
    EXPECT_EQ(platform.fileRequests[0].pattern, "*.LEV");
    // A cancelled chooser keeps the path.
    dialog->menuAction(kCompileMenuChooseLev)->trigger();
    EXPECT_EQ(dialog->levPath()->text(), "/oyun/seviye.lev");
    // A path longer than the box takes is cut, not overrun.
    dialog->levPath()->setText(QString(400, 'a'));
    // The limit holds for text set from code as well as typed text: 400 characters go in and
    // exactly the maximum remains.
    EXPECT_EQ(dialog->levPath()->text().size(), kMaxLevPathLength);

    // "Cikis", the button or the menu item, ends the dialog with 1.
    for (bool viaMenu : {false, true}) {
        // Each pass needs its own dialog, since leaving closes it.
        auto leaving = makeDialog(path("oda.lev"));
        if (viaMenu) leaving->menuAction(kCompileMenuExit)->trigger();
        else control<QPushButton>(leaving.get(), kCompileExit)->click();
        EXPECT_FALSE(leaving->isVisible()) << viaMenu;
        // The value 1 equals QDialog::Accepted, so leaving this way differs from a rejected
        // dialog, which gives 0.
        EXPECT_EQ(leaving->result(), 1) << viaMenu;
    }
}

}  // namespace
