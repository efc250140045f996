/*
 * Checks four small dialogs: the map inspector, the shader script generator, the background
 * picture chooser and the about box. The inspector and the about box are run through their
 * blocking functions, with driveModal calling a lambda on the open dialog and returning the name
 * of the dialog that appeared. The other two are built directly and their buttons clicked. Answers
 * for file and folder choosers are queued on a headless platform before the click that needs them,
 * and the messages it collects are compared with the expected texts. Files are written to and read
 * from temporary folders.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/BackgroundDialog.h"
#include "app/dialogs/MapInspectorDialog.h"
#include "app/dialogs/ShaderGeneratorDialog.h"
#include "core/MapDocument.h"
#include "resources/Options.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;
using testsupport::TempFolder;

TEST(MapInspector, WritesTheMapFileAndShowsItWithTheCaretAtTheEnd) {
    TempFolder folder("divudire_inspector");
    MapDocument document;
    document.entities.emplace_back().setKey("classname", "worldspawn");
    document.entities.emplace_back().setKey("classname", "isik_lamba");
    HeadlessPlatform platform;
    QString text;
    bool caretAtEnd = false;
    QString shown = driveModal(
        [&](QDialog& dialog) {
            // The widgets are read while the dialog is open and the results copied into locals,
            // which the checks use after the blocking call has returned.
            auto* edit = control<QPlainTextEdit>(&dialog, kInspectorText);
            text = edit->toPlainText();
            caretAtEnd = edit->textCursor().atEnd();
        },
        [&] { RunMapInspectorDialog(nullptr, document, folder.file("temp.map"), platform); });
    EXPECT_EQ(shown, "dlg178");
    const std::string written = readFile(folder.file("temp.map"));
    EXPECT_EQ(written, document.saveToText());
    // The box shows the file's text after displayLines has converted it, so comparing with the raw
    // text would be the wrong test.
    EXPECT_EQ(text, displayLines(written));
    EXPECT_TRUE(text.contains("isik_lamba"));
    EXPECT_TRUE(caretAtEnd);
    EXPECT_TRUE(platform.messages.empty());
}

TEST(MapInspector, AFileThatCannotBeWrittenIsReportedWithItsPath) {
    TempFolder folder("divudire_inspector_fail");
    MapDocument document;
    document.entities.emplace_back();
    HeadlessPlatform platform;
    // The folder "yok" is never created, so the file cannot be opened for writing.
    const std::string path = folder.file("yok/temp.map");
    QString shown = driveModal([](QDialog&) {}, [&] { RunMapInspectorDialog(nullptr, document, path, platform); });
    // An empty name means no dialog came up, so a failed write ends the call with the message
    // alone.
    EXPECT_EQ(shown, "");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Dosya kaydedilemedi: " + path);
}

TEST(ShaderGenerator, WritesAScriptForTheFolderAndStaysOpen) {
    TempFolder folder("divudire_shadergen");
    // The contents are not real pictures, so the names must decide which files count. Only a.jpg
    // and b.TGA end up in the script, which also shows that an upper-case extension is accepted.
    for (const char* name : {"a.jpg", "b.TGA", "c.bmp", "d.txt"}) std::ofstream(folder.file(name)) << "x";
    Options options;
    // Must be set before the dialog is built, because the directory box takes its first text from
    // it.
    options.basepath = "/oyun/temel";
    HeadlessPlatform platform;
    ShaderGeneratorDialog dialog(options, platform);
    EXPECT_EQ(dialog.objectName(), "dlg222");
    auto* directory = control<QLineEdit>(&dialog, kShaderDirectory);
    EXPECT_EQ(directory->text(), "/oyun/temel");

    // The folder browser fills the folder; a cancelled browse leaves it.
    platform.folderAnswers = {folder.path(), std::nullopt};
    control<QPushButton>(&dialog, kShaderBrowse)->click();
    // This second browse receives the nullopt answer, which stands for a cancelled chooser.
    control<QPushButton>(&dialog, kShaderBrowse)->click();
    EXPECT_EQ(directory->text().toStdString(), folder.path());
    EXPECT_EQ(platform.events[0], "folder:DivuDire: Choose texture folder");

    // This text is put in front of each file name in the script, so a.jpg becomes
    // textures/deneme/a.jpg with its case kept.
    control<QLineEdit>(&dialog, kShaderRelativePath)->setText("textures/deneme");
    // The dialog has to be shown first, otherwise the check that OK leaves it open would fail for
    // a dialog that was never visible.
    dialog.show();
    control<QPushButton>(&dialog, kControlOk)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "2 shaders created");
    EXPECT_EQ(platform.messages[0].caption, "Shader Manager:");
    // The script lands in the browsed folder, next to the pictures it names.
    const std::string script = readFile(folder.file("stdshader.shader"));
    EXPECT_NE(script.find("map textures/deneme/a.jpg"), std::string::npos);
    EXPECT_NE(script.find("map textures/deneme/b.TGA"), std::string::npos);

    // A folder that does not exist creates nothing.
    directory->setText(QString::fromStdString(folder.file("yok")));
    control<QPushButton>(&dialog, kControlOk)->click();
    // The platform keeps earlier messages, so the newest one is taken from the back.
    EXPECT_EQ(platform.messages.back().text, "0 shaders created");
    control<QPushButton>(&dialog, kControlCancel)->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Background, BrowsesAppliesAndRemovesPerView) {
    std::vector<std::string> calls;
    // The lambda below captures this by reference. Setting it to false later makes the next
    // picture count as unreadable without a real file being involved.
    bool readable = true;
    int refreshes = 0;
    BackgroundViews views;
    // Records the call and lets the test choose the outcome. The dialog learns from the returned
    // bool whether to report an error.
    views.setImage = [&](const std::string& view, const std::string& path) {
        calls.push_back("set " + view + " " + path);
        return readable;
    };
    views.clearImage = [&](const std::string& view) { calls.push_back("clear " + view); };
    views.refresh = [&] { ++refreshes; };
    HeadlessPlatform platform;
    BackgroundDialog dialog(platform, views);
    EXPECT_EQ(dialog.objectName(), "dlg223");
    EXPECT_EQ(dialog.windowTitle(), "Bacground sec");
    auto* combo = control<QComboBox>(&dialog, kBackgroundView);
    auto* path = control<QLineEdit>(&dialog, kBackgroundPath);
    EXPECT_EQ(combo->currentText(), "XY");
    EXPECT_TRUE(path->text().isEmpty());

    platform.fileAnswers = {std::string("/resim/plan.bmp")};
    control<QPushButton>(&dialog, kBackgroundBrowse)->click();
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].pattern, "*.BMP");
    EXPECT_TRUE(platform.fileRequests[0].mustExist);
    EXPECT_EQ(path->text(), "/resim/plan.bmp");

    // The path box is shared by the views: switching the combo keeps the text, so the same picture
    // can be applied to YZ and then to XZ.
    combo->setCurrentIndex(1);
    control<QPushButton>(&dialog, kBackgroundApply)->click();
    readable = false;
    combo->setCurrentIndex(2);
    control<QPushButton>(&dialog, kBackgroundApply)->click();
    control<QPushButton>(&dialog, kBackgroundRemove)->click();
    // Browsing alone sets nothing, since the first recorded call comes from Apply. Remove acts on
    // the view chosen at that moment, XZ.
    EXPECT_EQ(calls, (std::vector<std::string>{"set YZ /resim/plan.bmp", "set XZ /resim/plan.bmp", "clear XZ"}));
    // One refresh each for the good apply, the failed apply and the remove, so a refused picture
    // still redraws the views.
    EXPECT_EQ(refreshes, 3);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Dosya acilamadi: /resim/plan.bmp");

    dialog.show();
    control<QPushButton>(&dialog, kBackgroundClose)->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(About, TamamClosesIt) {
    bool closed = false;
    QString shown = driveModal(
        [&](QDialog& dialog) {
            control<QPushButton>(&dialog, kControlOk)->click();
            // Read inside the callback, straight after the click, so it shows that the button
            // itself closes the dialog.
            closed = !dialog.isVisible();
        },
        [] { RunAboutDialog(nullptr); });
    EXPECT_EQ(shown, "dlg177");
    EXPECT_TRUE(closed);
}

}  // namespace
