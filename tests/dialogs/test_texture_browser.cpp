/*
 * Tests the dialog for browsing textures, and the two editor commands that browse and replace
 * textures, without a user at the screen. The first fixture fills a pack list from the sample data
 * or from scripts made in memory, opens the dialog on a grid of fixed pixel size, and checks
 * selection, scrolling, painted pixels and cache use against known cell arithmetic. Modal runs go
 * through driveModal: one function starts the dialog, the other acts on it while it is open. The
 * second fixture starts a whole Shell on a temporary working directory and checks that a dialog's
 * outcome reaches the editor's state, tool bar and document.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QLineEdit>

#include "DialogTestSupport.h"
#include "app/BarHosts.h"
#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/TextureReplaceDialog.h"
#include "core/Console.h"
#include "core/MapFile.h"
#include "app/dialogs/TextureBrowserDialog.h"
#include "core/TextureInfo.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"
#include "tests/support/TempFolder.h"

namespace {

// The cells start 16 pixels from the left and top, so a height of 528 holds exactly four rows of
// 128. In width (495 - 16) / 128 gives three columns and leaves a strip of 95 pixels on the right,
// which the click test uses.
constexpr int kGridW = 495, kGridH = 16 + 4 * 128;

std::string dataDir() { return std::string(DIVUDIRE_SOURCE_DIR) + "/data"; }

// A script with count shaders tex<i> whose images need not exist.
std::string scriptOf(int count) {
    // Each shader gets its own image path, so a test can read the index back from the path label:
    // tex3 maps textures/t3.tga. A count of zero gives an empty script.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "tex" + std::to_string(i) + "\n{\n{\nmap textures/t" + std::to_string(i) + ".tga\n}\n}\n";
    return text;
}

// An uncompressed 24-bit TGA of one colour (blue, green, red in the file).
void writeTga(const std::filesystem::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // An ofstream does not create folders, so the parent must exist before the file is opened.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Type 2 is uncompressed true colour. Width and height are stored low byte first, so 512
    // becomes the bytes 0 and 2, and neither side may exceed 65535. With 24 bits per pixel,
    // exactly w * h * 3 bytes have to follow.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(w & 255), uint8_t(w >> 8), uint8_t(h & 255), uint8_t(h >> 8), 24, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    const char pixel[3] = {char(b), char(g), char(r)};
    for (int i = 0; i < w * h; ++i) out.write(pixel, 3);
}

// Owns everything the dialog is built from, so a test can add packs, change options or replace an
// effect before it calls open(), and read the chosen texture back from current afterwards.
class TextureBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.basepath = dataDir();
        // The effects only record what the dialog asks for: a reload is counted and a log line is
        // kept. Both lambdas capture the fixture, so a dialog must not outlive it.
        effects.reloadShaders = [this] { ++reloads; };
        effects.log = [this](const std::string& line) { logged.push_back(line); };
    }

    // Returns a dialog that is not shown. Qt holds back the resize event of a hidden widget, so
    // the layout is computed explicitly after the grid gets its size; without that call the
    // columns and rows could still belong to the old size.
    std::unique_ptr<TextureBrowserDialog> open(int gridW = kGridW, int gridH = kGridH) {
        auto dialog = std::make_unique<TextureBrowserDialog>(dir, cache, options, current, effects);
        grid(*dialog)->resize(gridW, gridH);
        dialog->layOut();
        return dialog;
    }
    static QWidget* grid(const QWidget& dialog) { return control<QWidget>(&dialog, kBrowseGrid); }
    // grab() runs the grid's paint code even while the dialog is hidden. Painting is also what
    // loads the images, so tests call this before they look at image sizes or cache use.
    static QImage paint(const QWidget& dialog) { return grid(dialog)->grab().toImage(); }
    static void choosePack(QWidget& dialog, const char* name) {
        auto* pack = control<QComboBox>(&dialog, kBrowsePack);
        // findText() compares case and gives -1 for an unknown name, which would leave the combo
        // box with no pack chosen.
        pack->setCurrentIndex(pack->findText(name));
    }

    Options options;
    TexDir dir;
    // The cache is initialised from options, so options must stay declared before it.
    ImageCache cache{options};
    TextureInfo current;
    TextureBrowserEffects effects;
    int reloads = 0;
    std::vector<std::string> logged;
};

TEST_F(TextureBrowserTest, OpensOnTheFirstPackWithTheLargestCells) {
    dir.build(dataDir() + "/scripts/");
    // At least two packs are needed, or opening on index 0 would say nothing about which pack is
    // preferred.
    ASSERT_GT(dir.packCount(), 1u);
    auto dialog = open();
    EXPECT_EQ(dialog->objectName(), "dlg112");
    auto* pack = control<QComboBox>(dialog.get(), kBrowsePack);
    ASSERT_EQ(pack->count(), static_cast<int>(dir.packCount()));
    for (size_t i = 0; i < dir.packCount(); ++i) EXPECT_EQ(pack->itemText(int(i)).toStdString(), dir.pack(i).name);
    EXPECT_EQ(pack->currentIndex(), 0);
    auto* size = control<QComboBox>(dialog.get(), kBrowseSize);
    ASSERT_EQ(size->count(), 3);
    EXPECT_EQ(size->itemText(0), "32x32");
    EXPECT_EQ(size->itemText(1), "64x64");
    EXPECT_EQ(size->currentText(), "128x128");
    EXPECT_EQ(dialog->cellSize(), 128);
    ASSERT_EQ(dialog->items().size(), dir.pack(0).entries.size());
    for (size_t i = 0; i < dialog->items().size(); ++i) {
        EXPECT_EQ(dialog->items()[i].path, dir.pack(0).entries[i].texture);
        // Nothing has been painted yet, so no image has been read and each width is still -1, the
        // value for an unknown size.
        EXPECT_EQ(dialog->items()[i].width, -1);
    }
    EXPECT_EQ(dialog->selectedIndex(), 0);
    EXPECT_EQ(control<QLabel>(dialog.get(), kBrowsePath)->text().toStdString(), dir.pack(0).entries[0].texture);
    EXPECT_TRUE(logged.empty());
}

// With a cell size s, columns are (width - 16) / s and visible rows (height - 16) / s, rounded
// down but at least one. The scroll maximum is the number of item rows minus one, so even the last
// row can be scrolled to the top.
TEST_F(TextureBrowserTest, LayoutFollowsCellSizeAndGridSize) {
    dir.addPack("ten", scriptOf(10));
    const struct {
        int sizeIndex, gridW, gridH;
        int columns, rows, scrollMax;
    } cases[] = {
        {2, 495, kGridH, 3, 4, 3},   // 10 items in rows of 3: four rows
        {1, 495, kGridH, 7, 8, 1},
        {0, 495, kGridH, 14, 16, 0},
        {2, 400, 300, 3, 2, 3},
        {2, 100, 100, 1, 1, 9},      // narrower than a cell: still one column
    };
    // For 64-pixel cells, 479 / 64 gives 7 columns and 512 / 64 gives 8 rows. Ten items then fill
    // two rows, so the scroll maximum is 1 although both rows already fit in the grid.
    for (const auto& c : cases) {
        auto dialog = open(c.gridW, c.gridH);
        control<QComboBox>(dialog.get(), kBrowseSize)->setCurrentIndex(c.sizeIndex);
        dialog->layOut();
        // Names the failing case in one number: size index 1 at width 495 shows up as 1495.
        SCOPED_TRACE(c.sizeIndex * 1000 + c.gridW);
        EXPECT_EQ(dialog->columns(), c.columns);
        EXPECT_EQ(dialog->visibleRows(), c.rows);
        auto* scroll = control<QScrollBar>(dialog.get(), kBrowseScroll);
        EXPECT_EQ(scroll->minimum(), 0);
        EXPECT_EQ(scroll->maximum(), c.scrollMax);
        EXPECT_EQ(scroll->pageStep(), c.rows);
    }
}

// The index is (scroll + row) * 3 + column, with row and column counted from the 16-pixel margin.
// A click at (300, 150) with scroll 1 falls in column 2 and row 1, so it selects (1 + 1) * 3 + 2 =
// 8. A column past the last one and an index past the last item are both limited: (150, 400) would
// be 10 and becomes 9.
TEST_F(TextureBrowserTest, ClicksSelectTheCellUnderTheMouse) {
    dir.addPack("ten", scriptOf(10));
    const struct {
        int scroll;
        QPoint at;
        int index;
    } cases[] = {
        {0, {20, 20}, 0},   {0, {150, 20}, 1},   {0, {300, 20}, 2},  {0, {20, 150}, 3},
        {0, {150, 300}, 7}, {0, {150, 400}, 9}, {0, {20, 530}, 9},   // below the last item: the last one
        {1, {20, 20}, 3},   {1, {300, 150}, 8},  {0, {2, 2}, 0},     // in the margin
        {0, {490, 20}, 2},  // right of the last cell: still in the first row
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps the selection and scroll position of one click from
        // affecting the next.
        auto dialog = open();
        control<QScrollBar>(dialog.get(), kBrowseScroll)->setValue(c.scroll);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), QPointF(c.at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so the event can live on the stack and
        // the selection can be checked at once.
        QCoreApplication::sendEvent(grid(*dialog), &press);
        SCOPED_TRACE(c.at.x() * 1000 + c.at.y());
        EXPECT_EQ(dialog->selectedIndex(), c.index);
        EXPECT_EQ(control<QLabel>(dialog.get(), kBrowsePath)->text().toStdString(),
                  "textures/t" + std::to_string(c.index) + ".tga");
    }
}

// A new cell size moves every item to another place, so the old selection and scroll position are
// dropped while the pack stays chosen.
TEST_F(TextureBrowserTest, ChangingTheCellSizeKeepsThePackAndSelectsTheFirstItem) {
    dir.addPack("one", scriptOf(2));
    dir.addPack("ten", scriptOf(10));
    auto dialog = open();
    choosePack(*dialog, "ten");
    ASSERT_EQ(dialog->items().size(), 10u);
    // Both coordinates give (150 - 16) / 128 = 1, so this is row 1, column 1: item 4. Starting
    // from an item other than 0 is what makes the reset visible.
    dialog->clickAt({150, 150});
    ASSERT_EQ(dialog->selectedIndex(), 4);
    control<QScrollBar>(dialog.get(), kBrowseScroll)->setValue(2);
    control<QComboBox>(dialog.get(), kBrowseSize)->setCurrentIndex(0);
    EXPECT_EQ(control<QComboBox>(dialog.get(), kBrowsePack)->currentText(), "ten");
    EXPECT_EQ(dialog->items().size(), 10u);
    EXPECT_EQ(dialog->selectedIndex(), 0);
    EXPECT_EQ(dialog->scrollPosition(), 0);
    EXPECT_EQ(dialog->cellSize(), 32);
    // Packs can still be switched after the size change, and the item list follows.
    choosePack(*dialog, "one");
    EXPECT_EQ(dialog->items().size(), 2u);
}

TEST_F(TextureBrowserTest, ThumbnailsShowTheImagesAndTheirSizes) {
    dir.build(dataDir() + "/scripts/");
    // Two shaders in one pack: the first names an image that does not exist, the second a 64x64
    // image from the sample data.
    dir.addPack("eksik", "var\n{\n{\nmap textures/yok/hic.tga\n}\n}\nduvar/tas\n{\n{\nmap textures/duvar/tas.tga\n}\n}\n");
    auto dialog = open();
    choosePack(*dialog, "eksik");
    // The picture has to be taken first, because the sizes checked below are filled in while
    // painting.
    const QImage shot = paint(*dialog);
    // The missing image leaves its cell black and its size unknown; the second cell holds the image.
    EXPECT_EQ(dialog->items()[0].width, -1);
    EXPECT_EQ(QColor(shot.pixel(16 + 30, 16 + 30)), QColor(Qt::black));
    EXPECT_EQ(dialog->items()[1].width, 64);
    EXPECT_EQ(dialog->items()[1].height, 64);
    std::optional<ImageCache::View> tas = cache.get(dataDir() + "/textures/duvar/tas.tga");
    // The cache stores rows from the bottom up and each pixel as blue, green, red, hence the
    // reversed order in the comparison below. The 64-pixel image is drawn unscaled from the cell's
    // corner, so pixel (10, 32) of the image appears at (154, 48) in the grid.
    ASSERT_TRUE(tas);
    // Row 32 from the top of the picture is row 31 from the bottom in the cache.
    const uint8_t* px = tas->pixels + (static_cast<size_t>(64 - 1 - 32) * 64 + 10) * 3;
    EXPECT_EQ(QColor(shot.pixel(16 + 128 + 10, 16 + 32)), QColor(px[2], px[1], px[0]));
    // The selected first cell is framed in red, the path is written in yellow under the picture.
    EXPECT_EQ(QColor(shot.pixel(16 + 60, 15)), QColor(Qt::red));
    // The exact shape of the letters depends on the font, so one pure yellow pixel anywhere in the
    // bottom 16 rows of the first cell is enough.
    bool yellow = false;
    for (int x = 16; x < 16 + 120 && !yellow; ++x)
        for (int y = 16 + 112; y < 16 + 128 && !yellow; ++y) yellow = QColor(shot.pixel(x, y)) == QColor(255, 255, 0);
    EXPECT_TRUE(yellow);
    // The label shows the size of the selected item, and an unreadable image keeps its -1 in both
    // directions.
    EXPECT_EQ(control<QLabel>(dialog.get(), kBrowseImageSize)->text(), "-1x-1");
    dialog->clickAt({150, 20});
    EXPECT_EQ(control<QLabel>(dialog.get(), kBrowseImageSize)->text(), "64x64");
    // Saves a screenshot only when the environment variable names a folder; a normal run skips
    // this.
    if (const char* folder = std::getenv("DIVUDIRE_SHOTS")) {
        TextureBrowserDialog shown(dir, cache, options, current, effects);
        choosePack(shown, "zemin");
        shown.show();
        QApplication::processEvents();
        shown.grab().save(QString("%1/texture_browser.png").arg(folder));
    }
}

// The bar follows the cache through a full cycle: empty after opening, one step after painting,
// empty after the flush, and one step again once painting has reloaded the image.
TEST_F(TextureBrowserTest, FlushEmptiesTheCacheAndARepaintFillsItAgain) {
    const testsupport::TempFolder folder;
    const std::filesystem::path& base = folder.path();
    writeTga(base / "textures/buyuk.tga", 512, 512, 200, 100, 50);  // 786432 bytes: one step of the bar
    dir.addPack("buyuk", "buyuk\n{\n{\nmap textures/buyuk.tga\n}\n}\n");
    // The image path in the script is relative, so the base path has to point at the temporary
    // folder before the dialog paints.
    options.basepath = base.string();
    options.texcache = 4000000;
    auto dialog = open();
    auto* bar = control<QProgressBar>(dialog.get(), kBrowseCacheBar);
    EXPECT_EQ(bar->maximum(), 8);
    EXPECT_EQ(bar->value(), 0);
    paint(*dialog);
    EXPECT_EQ(cache.usedBytes(), 512 * 512 * 3);
    EXPECT_EQ(bar->value(), 1);
    control<QPushButton>(dialog.get(), kBrowseFlush)->click();
    EXPECT_EQ(cache.usedBytes(), 0);
    EXPECT_EQ(bar->value(), 0);
    paint(*dialog);
    EXPECT_EQ(bar->value(), 1);
    // A budget smaller than one step still shows a bar, full once anything is held.
    options.texcache = 100000;
    // The changed budget takes effect with the next paint; the dialog need not be opened again.
    paint(*dialog);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(TextureBrowserTest, DoubleClickMakesTheTextureCurrentAndCloses) {
    dir.build(dataDir() + "/scripts/");
    const ShaderPack& first = dir.pack(0);
    // The double click goes to the second cell, so the pack must hold at least two entries.
    ASSERT_GE(first.entries.size(), 2u);
    current.textureName = "eski";
    current.texturePath = "eski.tga";
    current.uScale = 0.5f;
    // Neither outcome returns -1, so this value would show that the dialog never finished.
    int result = -1;
    const QString seen = driveModal(
        [](QDialog& d) {
            // RunTextureBrowser creates the dialog itself, so the grid can only be sized from
            // inside the driver. At this size x = 150 lies in column 1.
            grid(d)->resize(kGridW, kGridH);
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(150, 20), QPointF(150, 20), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid(d), &click);
        },
        [&] { result = RunTextureBrowser(nullptr, dir, cache, options, current, effects); });
    EXPECT_EQ(seen, "dlg112");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(current.textureName, first.entries[1].name);
    EXPECT_EQ(current.texturePath, first.entries[1].texture);
    // Only the name and path are replaced; the alignment set before the dialog opened stays.
    EXPECT_EQ(current.uScale, 0.5f);
}

TEST_F(TextureBrowserTest, CancelLeavesTheCurrentTexture) {
    dir.build(dataDir() + "/scripts/");
    current.textureName = "eski";
    int result = -1;
    driveModal([](QDialog& d) { control<QPushButton>(&d, kBrowseCancel)->click(); },
               [&] { result = RunTextureBrowser(nullptr, dir, cache, options, current, effects); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(current.textureName, "eski");
}

// An empty pack list is reported once in the log when the dialog opens, and the dialog stays
// usable.
TEST_F(TextureBrowserTest, WithoutPacksTheGridStaysEmpty) {
    current.textureName = "eski";
    auto dialog = open();
    EXPECT_EQ(logged, std::vector<std::string>{"Hic Desen Bulunamadi!!!"});
    EXPECT_EQ(control<QComboBox>(dialog.get(), kBrowsePack)->count(), 0);
    EXPECT_TRUE(dialog->items().empty());
    // There is no item to limit the click to, so the index is -1 and a double click must leave the
    // current texture alone.
    EXPECT_EQ(dialog->indexAt({20, 20}), -1);
    dialog->doubleClickAt({20, 20});
    EXPECT_EQ(current.textureName, "eski");
    EXPECT_EQ(control<QLabel>(dialog.get(), kBrowsePath)->text(), "");
    EXPECT_EQ(control<QScrollBar>(dialog.get(), kBrowseScroll)->maximum(), 0);
    const QImage shot = paint(*dialog);
    EXPECT_EQ(QColor(shot.pixel(40, 40)), QColor(Qt::black));
}

// After a reload the pack list is rebuilt, and the chosen pack is expected back even though its
// name now differs in case.
TEST_F(TextureBrowserTest, ReloadReadsTheScriptsAgainAndKeepsThePack) {
    dir.addPack("bir", scriptOf(2));
    dir.addPack("iki", scriptOf(5));
    auto dialog = open();
    choosePack(*dialog, "iki");
    // Replaces the counting effect with one that really changes the packs, as a script reload
    // would. The item count drops from 5 to 3, so a stale list would be noticed.
    effects.reloadShaders = [this] {
        ++reloads;
        dir.clear();
        dir.addPack("yeni", scriptOf(1));
        dir.addPack("IKI", scriptOf(3));
    };
    // Opened again so that the dialog is constructed with the new reload effect.
    dialog = open();
    choosePack(*dialog, "iki");
    control<QPushButton>(dialog.get(), kBrowseReload)->click();
    EXPECT_EQ(reloads, 1);
    auto* pack = control<QComboBox>(dialog.get(), kBrowsePack);
    EXPECT_EQ(pack->count(), 2);
    EXPECT_EQ(pack->currentText(), "IKI");
    EXPECT_EQ(dialog->items().size(), 3u);
}

}  // namespace

namespace {

// The two menu items inside the editor: a working directory on the sample game directory.
class TextureCommandsInShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder;
        // anything left by an earlier run with the same id is removed first.
        dir = std::filesystem::temp_directory_path() / ("divudire_texture_commands_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setConsoleSink([](const std::string&) {});
        // The settings file must exist before startUp(), which is given this folder. It points the
        // editor at the sample data for both the base path and the otd file.
        ASSERT_TRUE(writeFileAtomically((dir / "divudire.ini").string(),
                                        "basepath " + dataDir() + "\notdfile " + dataDir() + "/divudire.otd\n"));
        platform.realDialogs = {kTextureBrowserDialog, kTextureReplaceDialog};
        globals = std::make_unique<EditorGlobals>();
        shell = std::make_unique<Shell>(*globals, platform);
        shell->startUp(dir.string());
        // Only the dialogs need to be on screen: without a display the views cannot be painted.
        shell->mainWindow()->hide();
    }
    // The shell was built on *globals, so it goes first. The silent console sink stays until both
    // are gone, and the folder is removed last. This also runs when SetUp() stops at a failed
    // assertion, where the two pointers may still be null.
    void TearDown() override {
        shell.reset();
        globals.reset();
        setConsoleSink({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<EditorGlobals> globals;
    std::unique_ptr<Shell> shell;
};

TEST_F(TextureCommandsInShellTest, BrowserChoiceBecomesTheCurrentTexture) {
    ASSERT_TRUE(shell->commands.has(kCmdTextureBrowser));
    // Item 2 is what the double click at x = 300 hits: (300 - 16) / 128 = 2. at() throws if the
    // pack has fewer than three entries.
    const ShaderEntry& wanted = globals->texDir.pack(0).entries.at(2);
    const QString seen = driveModal(
        [](QDialog& d) {
            control<QWidget>(&d, kBrowseGrid)->resize(kGridW, kGridH);
            static_cast<TextureBrowserDialog&>(d).doubleClickAt({300, 20});
        },
        [&] { shell->HandleCommand(kCmdTextureBrowser); });
    EXPECT_EQ(seen, "dlg112");
    EXPECT_EQ(shell->state.tools().currentTexture.textureName, wanted.name);
    EXPECT_EQ(shell->state.tools().currentTexture.texturePath, wanted.texture);
}

// The texture page shows every field of the texture the browser made current, whichever way the
// browser was opened (here: the menu).
TEST_F(TextureCommandsInShellTest, TexturePageShowsTheBrowsersChoiceWhenItCloses) {
    shell->ShowToolBar();
    ASSERT_NE(shell->state.toolBar, nullptr);
    auto* nameField = shell->state.toolBar->findChild<QLineEdit*>("ctl1115");
    auto* uScaleField = shell->state.toolBar->findChild<QLineEdit*>("ctl1114");
    ASSERT_NE(nameField, nullptr);
    TextureInfo& current = shell->state.tools().currentTexture;
    current.uScale = 0.25f;  // the browser keeps the alignment; the page must show it too
    const ShaderEntry& wanted = globals->texDir.pack(0).entries.at(2);
    // The page must not show the wanted name already, or the check after the browser closes would
    // prove nothing.
    ASSERT_NE(nameField->text().toStdString(), wanted.name);
    driveModal(
        [](QDialog& d) {
            control<QWidget>(&d, kBrowseGrid)->resize(kGridW, kGridH);
            static_cast<TextureBrowserDialog&>(d).doubleClickAt({300, 20});
        },
        [&] { shell->HandleCommand(kCmdTextureBrowser); });
    ASSERT_EQ(current.textureName, wanted.name);
    EXPECT_EQ(nameField->text().toStdString(), wanted.name);
    ASSERT_NE(uScaleField, nullptr);
    EXPECT_EQ(uScaleField->text(), "0.25");
}

// Runs the replace command on a loaded map and compares the number in the message with a count
// taken beforehand.
TEST_F(TextureCommandsInShellTest, ReplaceChangesTheEditorsDocument) {
    ASSERT_TRUE(shell->OpenMap(dataDir() + "/maps/box.map"));
    int before = 0;
    globals->document.forEachFaceTexture([&](const std::string& name) { before += name == "duvar/tas"; });
    // Without a matching face in the map, the final count of zero would hold even if nothing was
    // replaced.
    ASSERT_GT(before, 0);
    const QString seen = driveModal(
        [](QDialog& d) {
            auto* used = control<QComboBox>(&d, kReplaceUsed);
            used->setCurrentIndex(used->findText("duvar/tas"));
            control<QLineEdit>(&d, kReplaceNewName)->setText("zemin/karo");
            control<QPushButton>(&d, kControlOk)->click();
        },
        [&] { shell->HandleCommand(kCmdTextureReplace); });
    EXPECT_EQ(seen, "dlg179");
    // Only the last message is compared, since opening the map may have produced others.
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, std::to_string(before) + " desen degistirildi");
    int left = 0;
    globals->document.forEachFaceTexture([&](const std::string& name) { left += name == "duvar/tas"; });
    EXPECT_EQ(left, 0);
}

}  // namespace
