#pragma once
#include <functional>
#include <string>

#include <QDialog>
#include <QWidget>

#include "core/TextureInfo.h"
#include "mesh/Terrain.h"

class ObjectSet;
class Platform;
class QCheckBox;
class QComboBox;
class QSlider;

inline constexpr int kTerrainDialog = 219;
enum TerrainDialogControl : int {
    kTerrainRandom = 1035,
    kTerrainLoadBmp = 1036,
    kTerrainSaveBmp = 1037,
    kTerrainBrushSize = 1087,
    kTerrainOpacity = 1088,
    kTerrainHeight = 1089,
    kTerrainAntiAliased = 1198,
    kTerrainDetail = 1214,
    kTerrainSize = 1213,
    kTerrainToClipboard = 40200,
};

// The painter window ("HMap-Painter"): the height map drawn fitted over black; a left-button
// press or drag paints a dab at the pointer through paint.
class HeightMapPainter : public QWidget {
public:
    HeightMapPainter(const HeightMap& map, std::function<void(int x, int y)> paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const HeightMap& map_;
    std::function<void(int x, int y)> paint_;
};

// What the painter works with: the clipboard its mesh goes into, the current texture the mesh
// takes, the short warnings and the platform whose file choosers load and save the map as BMP
// (without one the two BMP buttons stay disabled).
struct TerrainPainterHooks {
    ObjectSet* clipboard = nullptr;
    Platform* platform = nullptr;
    TextureInfo texture;
    std::function<void(const std::string& text)> warn;
};

// "DivuDireor Terrain Painter": paints a grey-scale height map with a round brush or fills it
// with fractal noise, and puts the grid mesh built from it into the clipboard.
class TerrainDialog : public QDialog {
public:
    TerrainDialog(TerrainPainterHooks hooks, QWidget* parent = nullptr);
    const HeightMap& heightMap() const { return map_; }
    HeightMapPainter* painter() const { return painter_; }
    // "ClipBoard'a Tasi": false (with a warning naming the list) when a choice does not read.
    bool toClipboard();
    // ".BMP Yukle" / ".BMP Kaydet": false when cancelled or refused (the refusal is warned).
    bool loadBmp();
    bool saveBmp();

private:
    void paintAt(int x, int y);
    void fillRandom();

    TerrainPainterHooks hooks_;
    HeightMap map_ = emptyHeightMap();  // every opening starts black
    HeightMapPainter* painter_ = nullptr;
    QSlider* brushSize_ = nullptr;
    QSlider* opacity_ = nullptr;
    QSlider* height_ = nullptr;
    QCheckBox* antiAliased_ = nullptr;
    QComboBox* detail_ = nullptr;
    QComboBox* size_ = nullptr;
};

// Runs the painter modally; it ends when it is closed from its title bar.
int RunTerrainPainter(QWidget* parent, TerrainPainterHooks hooks);
