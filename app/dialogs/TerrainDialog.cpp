/*
 * Lets the user paint a grey-scale height map and turns it into a terrain mesh on the clipboard.
 * The dialog holds the map; the painter widget only displays it and reports mouse positions, which
 * paintAt() turns into dabs using the current sliders. Noise and BMP loading change the same map,
 * and each change is followed by a repaint of the widget. The hooks supply the file dialogs,
 * warnings, texture and clipboard, and each pointer or callback among them is tested before use.
 */
#include "app/dialogs/TerrainDialog.h"

#include <chrono>
#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "app/dialogs/HeightMapBmp.h"
#include "edit/Clipboard.h"

namespace {
// The side both "%dx%d" numbers of a list entry give; 0 when the text is not two equal numbers.
int squareSide(const QString& text) {
    int a = 0, b = 0;
    // Both numbers must be read and must agree: "32x32" gives 32, while "32x16" and "32" give 0.
    return std::sscanf(text.toStdString().c_str(), "%dx%d", &a, &b) == 2 && a == b ? a : 0;
}

QSlider* slider(int control, int most, int start, QWidget* parent) {
    // The range comes first, because a start value such as 255 would be clamped by the default
    // maximum of 99.
    auto* s = makeControl<QSlider>(control, parent, Qt::Horizontal);
    s->setRange(0, most);
    s->setValue(start);
    return s;
}
}  // namespace

// Refers to the caller's map without copying it, so the map must outlive the widget, and whoever
// changes it has to call update().
HeightMapPainter::HeightMapPainter(const HeightMap& map, std::function<void(int x, int y)> paint, QWidget* parent)
    : QWidget(parent), map_(map), paint_(std::move(paint)) {
    setObjectName("HMap-Painter");
    setWindowTitle("Painter");
    // One widget pixel per map cell, which is why mouse positions can be passed on without
    // scaling.
    setFixedSize(kHeightMapSide, kHeightMapSide);
}

void HeightMapPainter::paintEvent(QPaintEvent*) {
    // The picture's top row is the map's last stored row.
    QImage picture(kHeightMapSide, kHeightMapSide, QImage::Format_RGB888);
    for (int row = 0; row < kHeightMapSide; ++row) {
        uchar* line = picture.scanLine(row);
        // Reads the rows from the end: picture row 0 takes map row kHeightMapSide - 1, and the
        // last picture row takes map row 0.
        const uint8_t* source = &map_[static_cast<size_t>(kHeightMapSide - 1 - row) * kHeightMapSide];
        // The same height byte goes into red, green and blue, giving grey from black at 0 to white
        // at 255.
        for (int x = 0; x < kHeightMapSide; ++x) line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = source[x];
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(rect(), picture);
}

void HeightMapPainter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && paint_) paint_(event->position().toPoint().x(), event->position().toPoint().y());
}

void HeightMapPainter::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested instead. Qt keeps
    // sending moves to the pressed widget during a drag, so the callback can receive positions
    // outside the picture, negative ones included.
    if ((event->buttons() & Qt::LeftButton) && paint_)
        paint_(event->position().toPoint().x(), event->position().toPoint().y());
}

TerrainDialog::TerrainDialog(TerrainPainterHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks)) {
    nameDialog(this, kTerrainDialog, "DivuDireor Terrain Painter");
    auto* row = new QHBoxLayout(this);
    // The painter gets a reference to the dialog's own map_, so dabs, noise and loaded pictures
    // all show without copying.
    painter_ = new HeightMapPainter(map_, [this](int x, int y) { paintAt(x, y); }, this);
    row->addWidget(painter_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    row->addLayout(column);

    auto* make = new QGroupBox("Olustur", this);
    auto* makeRow = new QHBoxLayout(make);
    auto* random = makeControl<QPushButton>(kTerrainRandom, this, QString("Random"));
    connect(random, &QPushButton::clicked, this, [this] { fillRandom(); });
    makeRow->addWidget(random);
    auto* load = makeControl<QPushButton>(kTerrainLoadBmp, this, QString(".BMP Yukle"));
    connect(load, &QPushButton::clicked, this, [this] { loadBmp(); });
    auto* save = makeControl<QPushButton>(kTerrainSaveBmp, this, QString(".BMP Kaydet"));
    connect(save, &QPushButton::clicked, this, [this] { saveBmp(); });
    for (QPushButton* b : {load, save}) {
        // Both buttons need the platform's file dialogs, so they are greyed out when there is
        // none.
        b->setEnabled(hooks_.platform != nullptr);
        makeRow->addWidget(b);
    }
    column->addWidget(make);

    auto* paint = new QGroupBox("Painter", this);
    auto* paintForm = new QFormLayout(paint);
    // The starting brush has radius 0, full opacity and height 255, the top of the byte range.
    brushSize_ = slider(kTerrainBrushSize, kMaxBrushRadius, 0, this);
    opacity_ = slider(kTerrainOpacity, 100, 100, this);
    height_ = slider(kTerrainHeight, 255, 255, this);
    paintForm->addRow("Brush Size", brushSize_);
    paintForm->addRow("Opacity", opacity_);
    paintForm->addRow("Height", height_);
    antiAliased_ = makeControl<QCheckBox>(kTerrainAntiAliased, this, QString("Anti Aliased"));
    paintForm->addRow(antiAliased_);
    column->addWidget(paint);

    auto* mesh = new QGroupBox("Mesh Olusturma", this);
    auto* meshForm = new QFormLayout(mesh);
    detail_ = makeControl<QComboBox>(kTerrainDetail, this);
    // These texts are data too: toClipboard() parses them with squareSide(), so an entry must keep
    // the form of two equal numbers joined by "x".
    detail_->addItems({"8x8", "16x16", "32x32", "64x64"});
    size_ = makeControl<QComboBox>(kTerrainSize, this);
    size_->addItems({"64x64", "128x128", "256x256", "512x512", "1024x1024"});
    meshForm->addRow("Detay", detail_);
    meshForm->addRow("Buyukluk", size_);
    auto* move = makeControl<QPushButton>(kTerrainToClipboard, this, QString("ClipBoard'a Tasi"));
    connect(move, &QPushButton::clicked, this, [this] { toClipboard(); });
    meshForm->addRow(move);
    column->addWidget(mesh);
    column->addStretch(1);
}

void TerrainDialog::paintAt(int x, int y) {
    // The controls are read for every dab, so a changed slider applies from the next mouse event
    // and leaves earlier strokes alone.
    PaintHeightDab(map_, x, y, brushSize_->value(), opacity_->value(), height_->value(), antiAliased_->isChecked());
    painter_->update();
}

void TerrainDialog::fillRandom() {
    // Seeded from the clock, so every press gives another picture.
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the upper half of the tick count into the lower before cutting it to 32 bits, so both
    // halves influence the seed.
    FillFractalNoise(map_, kHeightMapSide, kHeightMapSide, static_cast<uint32_t>(ticks ^ (ticks >> 32)));
    painter_->update();
}

// Returns true only when a picture was read. Cancelling the file dialog returns false silently,
// whereas a failed read passes its message to the warn hook.
bool TerrainDialog::loadBmp() {
    if (!hooks_.platform) return false;
    const std::optional<std::string> path = hooks_.platform->chooseOpenFile(this, openFileRequest("BMP"));
    if (!path) return false;
    std::string message;
    if (!loadHeightMapBmp(*path, map_, message)) {
        if (hooks_.warn) hooks_.warn(message);
        return false;
    }
    painter_->update();
    return true;
}

bool TerrainDialog::saveBmp() {
    if (!hooks_.platform) return false;
    const std::optional<std::string> path = hooks_.platform->chooseSaveFile(this, saveFileRequest("BMP"));
    if (!path) return false;
    std::string message;
    // Writes the map as it stands; nothing on screen changes, so no repaint follows.
    if (!saveHeightMapBmp(*path, map_, message)) {
        if (hooks_.warn) hooks_.warn(message);
        return false;
    }
    return true;
}

// Builds a mesh from the height map at the chosen detail and size, gives it the hooks' texture and
// a random colour, and adds it to the clipboard.
bool TerrainDialog::toClipboard() {
    if (hooks_.clipboard) hooks_.clipboard->clear();
    const int detail = squareSide(detail_->currentText());
    const int size = squareSide(size_->currentText());
    Mesh mesh;
    // The order of the tests matters: the mesh builder is reached only when both numbers are
    // non-zero.
    if (!detail || !size || !terrainMeshFromHeightMap(mesh, map_, detail, size)) {
        if (hooks_.warn) hooks_.warn(!detail ? "Detay okunamadi" : "Buyukluk okunamadi");
        return false;
    }
    mesh.texturePath = hooks_.texture.texturePath;
    mesh.textureName = hooks_.texture.textureName;
    mesh.colour = randomMeshColour();
    // Without a clipboard hook the mesh is discarded and the call still returns true.
    if (hooks_.clipboard) hooks_.clipboard->addMesh(mesh);
    return true;
}

// Blocks until the dialog closes and returns the code from exec(). The map goes away with the
// dialog, so a picture lasts only if it was saved or moved to the clipboard as a mesh.
int RunTerrainPainter(QWidget* parent, TerrainPainterHooks hooks) {
    TerrainDialog dialog(std::move(hooks), parent);
    return dialog.exec();
}
