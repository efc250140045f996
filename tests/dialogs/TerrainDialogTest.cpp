/*
 * Drives the terrain painter dialog without a screen by sending mouse events to its painter
 * widget, setting its sliders and clicking its buttons, then reading the height map back. The
 * fixture opens a fresh dialog for each test and connects it to a clipboard, a scripted platform
 * and a list of warnings, which the tests inspect afterwards. File choosers take their answers
 * from a queue on the platform, so an answer has to be pushed before the click or call that asks
 * for it. The BMP tests go through real files in a temporary folder, both ones the dialog wrote
 * and ones built here byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "DialogTestSupport.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/TerrainDialog.h"
#include "edit/Clipboard.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

// The dialog is declared last because its hooks hold pointers to the clipboard and the platform
// and a lambda that uses the warnings. Members are destroyed in reverse order, so the dialog goes
// before the things it points to.
struct TerrainDialogTest : ::testing::Test {
    HeadlessPlatform platform;
    testsupport::TempFolder folder;
    ObjectSet clipboard;
    std::vector<std::string> warnings;
    std::unique_ptr<TerrainDialog> dialog;

    TerrainDialogTest() { open(); }
    // Also called in the middle of a test to get a second dialog. The clipboard, platform and
    // warnings carry over, while the painted picture belongs to the dialog and does not.
    void open() {
        TerrainPainterHooks hooks;
        hooks.clipboard = &clipboard;
        hooks.platform = &platform;
        hooks.texture.textureName = hooks.texture.texturePath = "zemin/cim";
        hooks.warn = [this](const std::string& text) { warnings.push_back(text); };
        dialog = std::make_unique<TerrainDialog>(hooks);
    }
    template <typename W>
    W* get(int id) {
        W* w = control<W>(dialog.get(), id);
        // An ASSERT cannot be used in a function that returns a value, so a wrong id is logged
        // here with its number before the caller uses the null pointer.
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // The held buttons are passed separately because Qt reports a move with no button of its own.
    // Only the held set tells a drag from a plain move.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QWidget* painter = dialog->painter();
        QMouseEvent e(type, QPointF(at), QPointF(painter->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the event can live on the stack and
        // the height map can be checked on the next line.
        QCoreApplication::sendEvent(painter, &e);
    }
    uint8_t pixel(int column, int rowFromTop) const {
        // The map is stored bottom row first while the tests count rows from the top. With a side
        // of 256, pixel(40, 40) reads row 255 - 40 = 215, which is index 215 * 256 + 40 = 55080.
        return dialog->heightMap()[static_cast<size_t>(kHeightMapSide - 1 - rowFromTop) * kHeightMapSide + column];
    }
    bool black() const {
        const HeightMap& m = dialog->heightMap();
        return std::all_of(m.begin(), m.end(), [](uint8_t v) { return v == 0; });
    }
};

TEST_F(TerrainDialogTest, StartsBlackWithTheSettingsOfItsTable) {
    EXPECT_EQ(dialog->objectName(), "dlg219");
    EXPECT_EQ(dialog->windowTitle(), "DivuDireor Terrain Painter");
    EXPECT_EQ(dialog->painter()->objectName(), "HMap-Painter");
    EXPECT_EQ(dialog->painter()->size(), QSize(256, 256));
    EXPECT_TRUE(black());
    const struct {
        // Brush size starts at 0, so a test that wants to paint has to move that slider first.
        int control, most, value;
    } sliders[] = {{kTerrainBrushSize, 32, 0}, {kTerrainOpacity, 100, 100}, {kTerrainHeight, 255, 255}};
    for (const auto& s : sliders) {
        EXPECT_EQ(get<QSlider>(s.control)->maximum(), s.most);
        EXPECT_EQ(get<QSlider>(s.control)->value(), s.value);
    }
    EXPECT_FALSE(get<QCheckBox>(kTerrainAntiAliased)->isChecked());
    EXPECT_EQ(get<QComboBox>(kTerrainDetail)->currentText(), "8x8");
    EXPECT_EQ(get<QComboBox>(kTerrainDetail)->count(), 4);
    EXPECT_EQ(get<QComboBox>(kTerrainSize)->currentText(), "64x64");
    EXPECT_EQ(get<QComboBox>(kTerrainSize)->count(), 5);
}

TEST_F(TerrainDialogTest, LeftButtonPaintsDabsAndANewDialogStartsBlackAgain) {
    mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
    EXPECT_TRUE(black()) << "brush size 0 paints nothing";
    get<QSlider>(kTerrainBrushSize)->setValue(3);
    get<QSlider>(kTerrainHeight)->setValue(120);
    mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
    EXPECT_EQ(pixel(40, 40), 120);
    // Four rows below the centre is outside the reach of a size 3 brush, so this bounds the dab.
    EXPECT_EQ(pixel(40, 44), 0);
    mouse(QEvent::MouseMove, {80, 40}, Qt::LeftButton);
    EXPECT_EQ(pixel(80, 40), 120);
    // No release event was sent before this move. The empty held set in the event is the only sign
    // that the button is up.
    mouse(QEvent::MouseMove, {120, 40}, Qt::NoButton);
    EXPECT_EQ(pixel(120, 40), 0) << "moving without the button paints nothing";
    open();
    EXPECT_TRUE(black());
}

TEST_F(TerrainDialogTest, ToClipboardReplacesTheClipboardWithTheGridMesh) {
    // Something is put on the clipboard first, so that the empty brush list below proves a
    // replacement and not just an addition.
    clipboard.addBrush(Brush());
    get<QSlider>(kTerrainBrushSize)->setValue(10);
    mouse(QEvent::MouseButtonPress, {128, 128}, Qt::LeftButton);
    // This is a copy, so the comparison after the click would notice if building the mesh altered
    // the picture.
    const HeightMap painted = dialog->heightMap();
    get<QPushButton>(kTerrainToClipboard)->click();
    EXPECT_TRUE(clipboard.brushes.empty());
    ASSERT_EQ(clipboard.meshes.size(), 1u);
    // This reference points into the clipboard and the second click replaces that content, so the
    // later checks index the list again instead of using m.
    const Mesh& m = clipboard.meshes[0];
    // Detail 8x8 means 8 * 8 = 64 vertices. They enclose 7 * 7 cells of two triangles each, which
    // gives 98.
    EXPECT_EQ(m.vertices.size(), 64u);
    EXPECT_EQ(m.triangles.size(), 98u);
    EXPECT_EQ(m.textureName, "zemin/cim");
    EXPECT_TRUE(m.selected);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 64);
    EXPECT_GT(m.bounds.max.z, 0);
    EXPECT_EQ(dialog->heightMap(), painted);

    // Index 3 is the last of the four details and index 4 the last of the five sizes, so this is
    // the largest mesh on offer: 64 x 64 vertices across 1024 units.
    get<QComboBox>(kTerrainDetail)->setCurrentIndex(3);
    get<QComboBox>(kTerrainSize)->setCurrentIndex(4);
    get<QPushButton>(kTerrainToClipboard)->click();
    ASSERT_EQ(clipboard.meshes.size(), 1u);
    EXPECT_EQ(clipboard.meshes[0].vertices.size(), 64u * 64u);
    EXPECT_FLOAT_EQ(clipboard.meshes[0].bounds.max.y, 1024);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TerrainDialogTest, RandomTwiceGivesTwoDifferentPictures) {
    get<QPushButton>(kTerrainRandom)->click();
    const HeightMap first = dialog->heightMap();
    get<QPushButton>(kTerrainRandom)->click();
    // This looks at the second picture. The first one is shown not to be black by its highest
    // point of 255 below.
    EXPECT_FALSE(black());
    EXPECT_NE(dialog->heightMap(), first);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 255);
}

// A 24-bit BMP of width x height, pixels given bottom row first as R G B.
std::string colourBmp(int width, int height, const std::vector<uint8_t>& rgb) {
    // Appends the lowest byte first, as BMP headers need. The value 54 in four bytes becomes 54,
    // 0, 0, 0.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // BMP rows are padded to a multiple of four bytes. A width of 2 needs 6 bytes, and (6 + 3) / 4
    // * 4 gives 8.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    std::string out = "BM";
    le(out, 54 + rowBytes * height, 4);
    le(out, 0, 4);
    le(out, 54, 4);
    le(out, 40, 4);
    le(out, width, 4);
    le(out, height, 4);
    le(out, 1, 2);
    le(out, 24, 2);
    // These 24 zero bytes bring the second header to the 40 bytes it announces. Zero in the first
    // of the six fields means uncompressed.
    for (int i = 0; i < 6; ++i) le(out, 0, 4);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + x) * 3];
            // The input is R G B but the file stores B G R, hence the reversed order.
            out.push_back(static_cast<char>(p[2]));
            out.push_back(static_cast<char>(p[1]));
            out.push_back(static_cast<char>(p[0]));
        }
        out.append(rowBytes - static_cast<uint32_t>(width) * 3, '\0');
    }
    return out;
}

TEST_F(TerrainDialogTest, SavedBmpLoadsBackToTheSameHeights) {
    get<QPushButton>(kTerrainRandom)->click();
    const HeightMap painted = dialog->heightMap();
    const std::string path = folder.file("hoehe.bmp");
    // The chooser takes this answer during the click, so it must be queued beforehand.
    platform.fileAnswers.push_back(path);
    ASSERT_TRUE(get<QPushButton>(kTerrainSaveBmp)->isEnabled());
    get<QPushButton>(kTerrainSaveBmp)->click();
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].pattern, "*.BMP");
    EXPECT_FALSE(platform.fileRequests[0].mustExist);
    const std::string bytes = testsupport::readFile(path);
    // 8-bit grey palette picture: headers, 256 palette entries, one byte per height.
    ASSERT_EQ(bytes.size(), 14u + 40u + 1024u + 256u * 256u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Byte 28 holds the bits per pixel: 14 bytes of file header, then offset 14 in the next one.
    // The size check above has to stop the test first, or this index could run past the end.
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 8);

    // A new dialog starts black, so the heights compared below can only have come from the file.
    open();
    EXPECT_TRUE(black());
    platform.fileAnswers.push_back(path);
    get<QPushButton>(kTerrainLoadBmp)->click();
    EXPECT_TRUE(platform.fileRequests.back().mustExist);
    EXPECT_EQ(dialog->heightMap(), painted);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TerrainDialogTest, OtherSizesAndColourPicturesLoadScaledAndGreyed) {
    // 2 x 2: bottom-left grey 30, bottom-right green averaging 30, top-left white, top-right 20.
    const std::string path = folder.file("klein.bmp");
    // The height is the mean of the three channels: (0 + 90 + 0) / 3 = 30 for the green pixel and
    // (10 + 20 + 30) / 3 = 20 for the last one.
    ASSERT_TRUE(testsupport::writeFile(path, colourBmp(2, 2, {30, 30, 30, 0, 90, 0, 255, 255, 255, 10, 20, 30})));
    platform.fileAnswers.push_back(path);
    ASSERT_TRUE(dialog->loadBmp());
    // Each source pixel grows to a block of 128 x 128. Two opposite corners of each block are
    // probed, so a border that is off by one between 127 and 128 shows up.
    const struct {
        int column, rowFromTop, height;
    } cases[] = {{0, 255, 30}, {127, 128, 30}, {128, 255, 30}, {255, 128, 30}, {0, 0, 255}, {127, 127, 255},
                 {128, 0, 20}, {255, 127, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.rowFromTop);
        EXPECT_EQ(pixel(c.column, c.rowFromTop), c.height);
    }
}

TEST_F(TerrainDialogTest, UnreadableFilesAreRefusedAndLeaveThePictureAlone) {
    get<QPushButton>(kTerrainRandom)->click();
    const HeightMap painted = dialog->heightMap();
    const std::string saved = folder.file("ok.bmp");
    platform.fileAnswers.push_back(saved);
    ASSERT_TRUE(dialog->saveBmp());
    const std::string whole = testsupport::readFile(saved);
    const struct {
        const char* name;
        std::string bytes;  // empty: the file is not there
    } cases[] = {
        {"text.bmp", "keine Bitmap\n"},
        {"cut.bmp", whole.substr(0, 600)},
        {"missing.bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        }
        warnings.clear();
        platform.fileAnswers.push_back(path);
        EXPECT_FALSE(dialog->loadBmp());
        // Comparing the whole list also proves that one failed load gives exactly one warning.
        EXPECT_EQ(warnings, std::vector<std::string>{"BMP okunamadi: " + path});
        EXPECT_EQ(dialog->heightMap(), painted);
    }

    // A save into a folder that does not exist is refused and writes nothing.
    warnings.clear();
    const std::string nowhere = folder.file("yok/hoehe.bmp");
    platform.fileAnswers.push_back(nowhere);
    EXPECT_FALSE(dialog->saveBmp());
    EXPECT_EQ(warnings, std::vector<std::string>{"BMP yazilamadi: " + nowhere});
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    // Cancelled choosers change nothing and say nothing.
    warnings.clear();
    // The answers queued so far have been used up, and with none left the chooser counts as
    // cancelled.
    EXPECT_FALSE(dialog->loadBmp());
    EXPECT_FALSE(dialog->saveBmp());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dialog->heightMap(), painted);
}

}  // namespace
