#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "DialogTestSupport.h"
#include "app/dialogs/TerrainDialog.h"
#include "edit/Clipboard.h"

namespace {

struct TerrainDialogTest : ::testing::Test {
    ObjectSet clipboard;
    std::vector<std::string> warnings;
    std::unique_ptr<TerrainDialog> dialog;

    TerrainDialogTest() { open(); }
    void open() {
        TerrainPainterHooks hooks;
        hooks.clipboard = &clipboard;
        hooks.texture.textureName = hooks.texture.texturePath = "zemin/cim";
        hooks.warn = [this](const std::string& text) { warnings.push_back(text); };
        dialog = std::make_unique<TerrainDialog>(hooks);
    }
    template <typename W>
    W* get(int id) {
        W* w = control<W>(dialog.get(), id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QWidget* painter = dialog->painter();
        QMouseEvent e(type, QPointF(at), QPointF(painter->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
        QCoreApplication::sendEvent(painter, &e);
    }
    uint8_t pixel(int column, int rowFromTop) const {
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
    EXPECT_EQ(pixel(40, 44), 0);
    mouse(QEvent::MouseMove, {80, 40}, Qt::LeftButton);
    EXPECT_EQ(pixel(80, 40), 120);
    mouse(QEvent::MouseMove, {120, 40}, Qt::NoButton);
    EXPECT_EQ(pixel(120, 40), 0) << "moving without the button paints nothing";
    open();
    EXPECT_TRUE(black());
}

TEST_F(TerrainDialogTest, ToClipboardReplacesTheClipboardWithTheGridMesh) {
    clipboard.addBrush(Brush());
    get<QSlider>(kTerrainBrushSize)->setValue(10);
    mouse(QEvent::MouseButtonPress, {128, 128}, Qt::LeftButton);
    const HeightMap painted = dialog->heightMap();
    get<QPushButton>(kTerrainToClipboard)->click();
    EXPECT_TRUE(clipboard.brushes.empty());
    ASSERT_EQ(clipboard.meshes.size(), 1u);
    const Mesh& m = clipboard.meshes[0];
    EXPECT_EQ(m.vertices.size(), 64u);
    EXPECT_EQ(m.triangles.size(), 98u);
    EXPECT_EQ(m.textureName, "zemin/cim");
    EXPECT_TRUE(m.selected);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 64);
    EXPECT_GT(m.bounds.max.z, 0);
    EXPECT_EQ(dialog->heightMap(), painted);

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
    EXPECT_FALSE(black());
    EXPECT_NE(dialog->heightMap(), first);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 255);
}

}  // namespace
