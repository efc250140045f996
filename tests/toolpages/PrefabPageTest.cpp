/*
 * Tests the prefab page against real files in a temporary folder, with message boxes answered by a
 * headless platform. Each test sets up files or a selection, opens a page over the shared context
 * and works it by control number. The results are read back from the list, the map, the disk and
 * the recorded warnings.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QListWidget>

#include "PageFixture.h"
#include "app/HeadlessPlatform.h"
#include "app/toolpages/PrefabPage.h"
#include "core/MapFile.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr auto& readAll = testsupport::readFile;

struct PrefabPageTest : PageFixture {
    testsupport::TempFolder folder;
    fs::path dir = folder.path() / "prefabs";
    HeadlessPlatform platform;
    std::vector<std::string> warnings;
    int placed = 0;

    PrefabPageTest() {
        // Starts without the folder, so tests can check that saving makes it and that refused
        // names do not.
        fs::remove_all(dir);
        context.prefabsDir = dir.string() + "/";
        context.platform = &platform;
        context.placeSelection = [this] { ++placed; };
        context.showImportantMessage = [this](const std::string& text) { warnings.push_back(text); };
    }
    ~PrefabPageTest() override { fs::remove_all(dir); }

    void writeFile(const std::string& name, const std::string& text = "") {
        fs::create_directories(dir);
        std::ofstream(dir / name) << text;
    }
    static std::vector<std::string> listed(PrefabPage& page) {
        std::vector<std::string> names;
        auto* list = control<QListWidget>(page, kPrefabList);
        // A missing list has already failed in control, so the null check just ends the loop and
        // no names are returned.
        for (int i = 0; list && i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
        return names;
    }
};

TEST_F(PrefabPageTest, ListsTheMapFilesSortedWithoutTheirEnding) {
    for (const char* file : {"kapi.map", "arch.map", "notes.txt", "Zemin.map", "old.map.bak"}) writeFile(file);
    // A folder with the right ending must be left out as well, since it is not a map file.
    fs::create_directories(dir / "folder.map");
    PrefabPage page(context, nullptr);
    // Capitals sort before small letters, so Zemin comes ahead of arch.
    EXPECT_EQ(listed(page), (std::vector<std::string>{"Zemin", "arch", "kapi"}));
    writeFile("bina.map");
    EXPECT_EQ(listed(page).size(), 3u) << "the list is read on opening";
    press(page, kPrefabRefresh);
    EXPECT_EQ(listed(page), (std::vector<std::string>{"Zemin", "arch", "bina", "kapi"}));

    context.prefabsDir = (dir / "missing/").string();
    PrefabPage empty(context, nullptr);
    EXPECT_TRUE(listed(empty).empty());
}

TEST_F(PrefabPageTest, SavedSelectionComesBackAsTheNewPlacedSelection) {
    PrefabPage page(context, nullptr);
    type(page, kPrefabName, "kutu");
    press(page, kPrefabSave);
    ASSERT_TRUE(fs::exists(dir / "kutu.map")) << "the folder is made when missing";
    EXPECT_EQ(listed(page), (std::vector<std::string>{"kutu"}));

    auto* list = control<QListWidget>(page, kPrefabList);
    list->setCurrentRow(0);
    press(page, kPrefabInsert);
    // Two brushes from the fixture plus one from the prefab, as a single brush was selected when
    // it was saved.
    ASSERT_EQ(document.world().brushes.size(), 3u);
    EXPECT_FALSE(chosen().selected) << "the earlier selection gives way";
    EXPECT_TRUE(document.world().brushes[2].selected);
    EXPECT_EQ(selection.brushCount, 1);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(PrefabPageTest, InsertWithoutAChoiceOrFileDoesNothing) {
    writeFile("gone.map");
    writeFile("broken.map", "{ this is not a map");
    PrefabPage page(context, nullptr);
    press(page, kPrefabInsert);  // nothing chosen
    // Deleted after the page read its list, so the row can still be chosen although its file is
    // gone.
    fs::remove(dir / "gone.map");
    auto* list = control<QListWidget>(page, kPrefabList);
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        press(page, kPrefabInsert);
    }
    EXPECT_EQ(document.world().brushes.size(), 2u);
    EXPECT_EQ(placed, 0);
}

TEST_F(PrefabPageTest, AnExistingPrefabIsReplacedOnlyOnYes) {
    const struct {
        MessageAnswer answer;
        bool replaced;
    } cases[] = {{MessageAnswer::No, false}, {MessageAnswer::Yes, true}};
    for (const auto& c : cases) {
        writeFile("kapi.map", "old text");
        // One scripted answer per round. The old file text and the message list are reset as well,
        // so neither round sees the other's result.
        platform.messageAnswers = {c.answer};
        platform.messages.clear();
        PrefabPage page(context, nullptr);
        type(page, kPrefabName, "kapi");
        press(page, kPrefabSave);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, "[kapi] adinda bir prefab zaten var. Ustune yazmak icin Evet'i secin");
        EXPECT_EQ(platform.messages[0].caption, "Dikkat");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
        // On No the file must keep its old text; on Yes any different content passes.
        EXPECT_EQ(readAll(dir / "kapi.map") != "old text", c.replaced);
    }
}

TEST_F(PrefabPageTest, NamesThatLeaveTheFolderAreRefused) {
    PrefabPage page(context, nullptr);
    // Blank names, parent steps, both kinds of slash and a drive prefix: each must give exactly
    // one warning.
    for (const char* bad : {"", "   ", "..", "../outside", "sub/kutu", "c:kutu", "a\\b"}) {
        warnings.clear();
        type(page, kPrefabName, bad);
        press(page, kPrefabSave);
        EXPECT_EQ(warnings.size(), 1u) << "'" << bad << "'";
    }
    EXPECT_FALSE(fs::exists(dir)) << "nothing written";
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside.map"));
}

}  // namespace
