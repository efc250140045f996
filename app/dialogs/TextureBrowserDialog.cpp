/*
 * Shows the entries of one shader pack as thumbnails and hands the double-clicked one back through
 * the caller's TextureInfo. The pack box decides what rebuild copies into items_, restart then
 * selects the first item and returns the scroll bar to the top, and paintGrid draws from the row
 * the bar stands on. Scroll values count rows, not pixels or items, so layOut, indexAt and
 * paintGrid have to agree on columns(). The grid widget keeps no list of its own and passes its
 * events to the dialog. Image sizes are learned while painting, so paintGrid also refreshes the
 * information labels.
 */
#include "app/dialogs/TextureBrowserDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/FittedImage.h"
#include "core/TextureInfo.h"
#include "resources/AsciiCase.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"

namespace {

constexpr const char* kCaption = "Desen gezgini";
constexpr const char* kNoPacks = "Hic Desen Bulunamadi!!!";
// Equal to kMargin, so an image drawn kMargin smaller than its cell leaves exactly this strip free
// for the text.
constexpr int kTextHeight = 16;  // the path line under each thumbnail
// Three cells of 128 in a row and four rows of them.
constexpr int kGridWidth = 495;
// Both sizes pass through columns() and visibleRows(): (495 - 16) / 128 gives 3 cells across and
// (528 - 16) / 128 gives 4 rows.
constexpr int kGridHeight = 4 * 128 + TextureBrowserDialog::kMargin;
constexpr int kMinimumGrid = 64;
const QColor kTextColour(255, 255, 0);

// The thumbnail area: mouse input and paint go to the dialog.
class TextureGrid : public QWidget {
public:
    TextureGrid(TextureBrowserDialog& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setObjectName(controlName(kBrowseGrid));
        setMinimumSize(kMinimumGrid, kMinimumGrid);
        // Qt does not erase the widget before painting with this set, so paintGrid has to cover
        // the whole rectangle itself, which its black fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QSize sizeHint() const override { return {kGridWidth, kGridHeight}; }

protected:
    void paintEvent(QPaintEvent*) override { dialog_.paintGrid(*this); }
    // layOut reads the size box and writes the scroll bar, so both must exist before the first
    // resize event arrives.
    void resizeEvent(QResizeEvent*) override { dialog_.layOut(); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dialog_.clickAt(event->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dialog_.doubleClickAt(event->position().toPoint());
    }
    void wheelEvent(QWheelEvent* event) override {
        // One event moves one row, however large its delta. The bar is looked up by control name
        // because scroll_ is private to the dialog; setValue keeps the result within the range
        // layOut set.
        if (auto* bar = dialog_.findChild<QScrollBar*>(controlName(kBrowseScroll)))
            bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -1 : 1));
    }

private:
    TextureBrowserDialog& dialog_;
};

QGroupBox* group(const char* title, QWidget* parent) { return new QGroupBox(QString::fromLatin1(title), parent); }

}  // namespace

TextureBrowserDialog::TextureBrowserDialog(const TexDir& texDir, ImageCache& cache, const Options& options,
                                           TextureInfo& current, TextureBrowserEffects effects, QWidget* parent)
    : QDialog(parent), texDir_(texDir), cache_(cache), options_(options), current_(current),
      effects_(std::move(effects)) {
    nameDialog(this, kTextureBrowserDialog, kCaption);
    gridFont_ = QFont(QStringLiteral("Courier New"));
    gridFont_.setPixelSize(12);
    // Steers Qt to another fixed-width face where Courier New is not installed. The 12 pixel size
    // fits the 16 pixel text line.
    gridFont_.setStyleHint(QFont::TypeWriter);

    grid_ = new TextureGrid(*this, this);
    scroll_ = makeControl<QScrollBar>(kBrowseScroll, this, Qt::Vertical);
    size_ = makeControl<QComboBox>(kBrowseSize, this);
    for (const char* entry : {"32x32", "64x64", "128x128"}) size_->addItem(QString::fromLatin1(entry));
    size_->setCurrentIndex(2);
    pack_ = makeControl<QComboBox>(kBrowsePack, this);
    auto* mapOnly = makeControl<QCheckBox>(kBrowseMapOnly, this, QStringLiteral("Sadece haritadaki desenler"));

    auto* information = group("Ozellikler", this);
    path_ = makeControl<QLabel>(kBrowsePath, information);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    imageSize_ = makeControl<QLabel>(kBrowseImageSize, information);
    auto* informationLayout = new QVBoxLayout(information);
    informationLayout->addWidget(path_);
    informationLayout->addWidget(imageSize_);

    auto* cacheGroup = group("Texture Cache", this);
    cacheBar_ = makeControl<QProgressBar>(kBrowseCacheBar, cacheGroup);
    auto* flush = makeControl<QPushButton>(kBrowseFlush, cacheGroup, QStringLiteral("Bosalt"));
    auto* cacheLayout = new QHBoxLayout(cacheGroup);
    cacheLayout->addWidget(cacheBar_);
    cacheLayout->addWidget(flush);

    auto* reload = makeControl<QPushButton>(kBrowseReload, this, QStringLiteral("Listeyi Yenile"));
    auto* cancel = makeControl<QPushButton>(kBrowseCancel, this, QStringLiteral("Iptal"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    for (QPushButton* button : {reload, cancel, flush}) button->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Buyukluk"), this));
    side->addWidget(size_);
    side->addWidget(new QLabel(QStringLiteral("Directory"), this));
    side->addWidget(pack_);
    side->addWidget(mapOnly);
    side->addWidget(information);
    side->addWidget(reload);
    side->addStretch();
    side->addWidget(cacheGroup);
    side->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(scroll_);
    layout->addLayout(side);

    // The order matters: fillPacks chooses a pack, rebuild reads that choice, and restart lays out
    // the items rebuild collected. The boxes are connected only afterwards, so the first fill runs
    // once.
    fillPacks("");
    rebuild();
    restart();
    showCacheUse();

    for (QComboBox* combo : {size_, pack_})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            // A change of cell size rebuilds too, which sets the image sizes back to -1 until the
            // next paint finds them again.
            rebuild();
            restart();
        });
    connect(scroll_, &QScrollBar::valueChanged, grid_, qOverload<>(&QWidget::update));
    connect(reload, &QPushButton::clicked, this, [this] { reloadList(); });
    connect(flush, &QPushButton::clicked, this, [this] { flushCache(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Index 0, 1 or 2 gives 32, 64 or 128 pixels; the clamp turns the -1 of a box without a selection
// into 32.
int TextureBrowserDialog::cellSize() const { return 32 << std::clamp(size_->currentIndex(), 0, 2); }

int TextureBrowserDialog::columns() const { return std::max(1, (grid_->width() - kMargin) / cellSize()); }

int TextureBrowserDialog::visibleRows() const { return std::max(1, (grid_->height() - kMargin) / cellSize()); }

int TextureBrowserDialog::scrollPosition() const { return scroll_->value(); }

// Reverses the layout of paintGrid. With 128 pixel cells, 3 columns and the bar at 2, the point
// (300, 150) gives column 284 / 128 = 2 and row 2 + 134 / 128 = 3, hence index 2 + 3 * 3 = 11.
// Points past the last item give the last item.
int TextureBrowserDialog::indexAt(QPoint point) const {
    if (items_.empty()) return -1;
    const int s = cellSize(), n = columns();
    // A click in the margin right of the last cell stays in its row.
    const int column = std::clamp((point.x() - kMargin) / s, 0, n - 1);
    // Only rows above the grid are cut off here; a row below the list is caught by the clamp on
    // the index.
    const long long row = scrollPosition() + std::max(0, (point.y() - kMargin) / s);
    const long long index = column + row * n;
    return static_cast<int>(std::clamp<long long>(index, 0, static_cast<long long>(items_.size()) - 1));
}

void TextureBrowserDialog::clickAt(QPoint point) {
    const int index = indexAt(point);
    if (index < 0) return;
    selected_ = index;
    grid_->update();
    showInformation();
}

void TextureBrowserDialog::doubleClickAt(QPoint point) {
    // Leaves selected_ valid whenever the list has items, which the indexing below relies on.
    clickAt(point);
    if (items_.empty()) {
        reject();
        return;
    }
    // The entry's own shader name: a name made of the pack and the image path would name no shader.
    const Item& item = items_[static_cast<size_t>(selected_)];
    // current_ is the caller's object, so the choice is written straight into it; closing the
    // dialog any other way leaves it untouched.
    current_.textureName = item.shader;
    current_.texturePath = item.path;
    // The path the document resolves that name to (an earlier pack may hold the same name).
    texDir_.find(std::nullopt, item.shader, current_.texturePath);
    accept();
}

void TextureBrowserDialog::fillPacks(const std::string& keep) {
    // Clearing and refilling the box would otherwise fire currentIndexChanged and rebuild from a
    // half-filled list. Callers therefore run rebuild and restart themselves.
    QSignalBlocker quiet(pack_);
    pack_->clear();
    int chosen = 0;
    for (size_t i = 0; i < texDir_.packCount(); ++i) {
        const std::string& name = texDir_.pack(i).name;
        pack_->addItem(toQt(name));
        // Compared without regard to letter case, so a pack whose spelling changed in a reload
        // stays chosen. If it is gone, chosen stays 0 and the first pack is shown.
        if (!keep.empty() && lowerCase(name) == lowerCase(keep)) chosen = static_cast<int>(i);
    }
    if (texDir_.packCount() == 0) {
        if (effects_.log) effects_.log(kNoPacks);
        return;
    }
    pack_->setCurrentIndex(chosen);
}

void TextureBrowserDialog::rebuild() {
    items_.clear();
    selected_ = 0;
    // The pack is found by name, not by box index, and the first match wins. Without packs the box
    // text is empty, the loop does not run and the list stays empty.
    const std::string wanted = lowerCase(fromQt(pack_->currentText()));
    for (size_t i = 0; i < texDir_.packCount(); ++i) {
        const ShaderPack& pack = texDir_.pack(i);
        if (lowerCase(pack.name) != wanted) continue;
        // Path and name are copied, so the items do not point into the pack list, which a reload
        // may replace.
        for (const ShaderEntry& entry : pack.entries) items_.push_back(Item{entry.texture, entry.name});
        break;
    }
}

void TextureBrowserDialog::layOut() {
    const int n = columns();
    // Rounds up so that a partly filled row counts: 10 items in 3 columns give (10 + 2) / 3 = 4
    // rows and a range of 0 to 3. The last row can thus be scrolled to the top of the grid.
    const int rows = static_cast<int>((items_.size() + static_cast<size_t>(n) - 1) / static_cast<size_t>(n));
    scroll_->setRange(0, std::max(0, rows - 1));
    scroll_->setPageStep(visibleRows());
    scroll_->setSingleStep(1);
}

void TextureBrowserDialog::restart() {
    selected_ = 0;
    // The range has to fit the new list before the value is reset. setValue(0) emits nothing when
    // the bar is already at 0, hence the explicit update below.
    layOut();
    scroll_->setValue(0);
    grid_->update();
    showInformation();
}

void TextureBrowserDialog::reloadList() {
    // Taken before fillPacks clears the box, so that the same pack can be chosen again.
    const std::string shown = fromQt(pack_->currentText());
    if (effects_.reloadShaders) effects_.reloadShaders();
    fillPacks(shown);
    rebuild();
    restart();
}

void TextureBrowserDialog::flushCache() {
    cache_.flush();
    showCacheUse();
    // The repaint asks the cache for the visible images again, and the bar then shows what they
    // take up.
    grid_->update();
}

void TextureBrowserDialog::showInformation() {
    // Covers the empty list, where selected_ is 0 but there is no item 0.
    if (selected_ < 0 || static_cast<size_t>(selected_) >= items_.size()) {
        path_->clear();
        imageSize_->clear();
        return;
    }
    const Item& item = items_[static_cast<size_t>(selected_)];
    path_->setText(toQt(item.path));
    imageSize_->setText(toQt(formatText("%dx%d", item.width, item.height)));
}

void TextureBrowserDialog::showCacheUse() {
    // A budget below one step would make an empty range, which the bar shows as busy.
    const int range = std::max(1, options_.texcache / kCacheBarUnit);
    cacheBar_->setRange(0, range);
    // Use above the budget is held at the full bar, since QProgressBar ignores values outside its
    // range.
    cacheBar_->setValue(static_cast<int>(std::min<long long>(cache_.usedBytes() / kCacheBarUnit, range)));
}

void TextureBrowserDialog::paintGrid(QWidget& grid) {
    QPainter painter(&grid);
    painter.fillRect(grid.rect(), Qt::black);
    painter.setFont(gridFont_);
    const QFontMetrics metrics(gridFont_);
    const int s = cellSize(), w = grid.width(), h = grid.height();
    // The bar's value is a row, so row 2 with 3 columns starts at item 6.
    size_t index = static_cast<size_t>(scrollPosition()) * static_cast<size_t>(columns());
    int x = kMargin, y = kMargin;
    for (; index < items_.size(); ++index) {
        Item& item = items_[index];
        // The view is drawn at once and only its size is kept in the item, so nothing refers to
        // cache memory after this step.
        if (std::optional<ImageCache::View> image = cache_.get(options_.basepath + "/" + item.path)) {
            item.width = image->width;
            item.height = image->height;
            drawImageFitted(painter, *image, QRect(x, y, s - kMargin, s - kMargin));
        } else {
            item.width = item.height = -1;
        }
        // Paths are longer than a cell: the end of the path, which tells the images apart, is kept.
        const QRect textBox(x, y + s - kTextHeight, s - 2, kTextHeight);
        painter.setPen(kTextColour);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(toQt(item.path), Qt::ElideLeft, textBox.width()));
        if (index == static_cast<size_t>(selected_)) {
            painter.setPen(QPen(Qt::red, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(QPoint(x - 1, y - 1), QPoint(x + s - 2, y + s - 2)));
        }
        // True when no further whole cell fits, the same limit as columns(): at width 495 with 128
        // pixel cells, x runs 16, 144, 272, and 272 + 256 exceeds 495, so the third cell ends the
        // row. Changing one without the other would make clicks select the wrong item. The height
        // test below matches visibleRows() likewise and leaves out a row that would be cut off.
        if (x + 2 * s > w) {
            if (y + 2 * s > h) break;
            x = kMargin;
            y += s;
        } else {
            x += s;
        }
    }
    // Drawing may have loaded images into the cache, so its use is read again after the loop.
    showCacheUse();
    // The size of the selected image is known once it has been drawn.
    showInformation();
}

int RunTextureBrowser(QWidget* parent, const TexDir& texDir, ImageCache& cache, const Options& options,
                      TextureInfo& current, const TextureBrowserEffects& effects) {
    // The dialog keeps references to texDir, cache, options and current, which therefore have to
    // outlive exec.
    TextureBrowserDialog dialog(texDir, cache, options, current, effects, parent);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
