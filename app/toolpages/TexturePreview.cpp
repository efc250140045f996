/*
 * Paints an image from the cache, fitted and centred on black, and reports left clicks. Each paint
 * asks for the path and converts the cached pixels anew, so no image is held between paints.
 */
#include "app/toolpages/TexturePreview.h"

#include <utility>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "resources/ImageCache.h"

namespace {
// The cache keeps blue, green, red bytes with the bottom row first.
QImage toQImage(const ImageCache::View& view) {
    QImage image(view.width, view.height, QImage::Format_RGB888);
    for (int y = 0; y < view.height; ++y) {
        // Target row 0 reads source row height - 1, which turns the image upright. Source rows are
        // packed at width * 3 bytes, but QImage pads its rows to four: a width of 5 takes 15 bytes
        // against 16, hence scanLine for each row.
        const uint8_t* source = view.pixels + static_cast<size_t>(view.height - 1 - y) * view.width * 3;
        uint8_t* target = image.scanLine(y);
        for (int x = 0; x < view.width; ++x) {
            target[x * 3 + 0] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3 + 0];
        }
    }
    return image;
}
}  // namespace

TexturePreview::TexturePreview(ImageCache* cache, PathSource path, QWidget* parent)
    : QWidget(parent), cache_(cache), path_(std::move(path)) {
    setObjectName("ctl1049");
    setCursor(Qt::PointingHandCursor);
}

void TexturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const std::string path = path_ ? path_() : std::string();
    if (!cache_ || path.empty()) return;
    const auto view = cache_->get(path);
    if (!view || view->width <= 0 || view->height <= 0) return;
    const QImage image = toQImage(*view);
    // Fitted: as large as the rectangle allows with the image's proportions, centred.
    const QSize size = image.size().scaled(rect().size(), Qt::KeepAspectRatio);
    // A 256 x 128 image in a 200 x 128 widget becomes 200 x 100 and starts at y = 14.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image);
}

void TexturePreview::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked) clicked();
}
