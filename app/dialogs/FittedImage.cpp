#include "app/dialogs/FittedImage.h"

#include <QImage>
#include <QPainter>

void drawImageFitted(QPainter& painter, const ImageCache::View& image, const QRect& box) {
    const FittedSize size = fitImage(image.width, image.height, box.width(), box.height());
    if (size.width <= 0 || size.height <= 0 || !image.pixels) return;
    const QImage source(image.pixels, image.width, image.height, static_cast<qsizetype>(image.width) * 3,
                        QImage::Format_BGR888);
    // Bottom row first: drawn through a vertical flip instead of copying the pixels.
    painter.save();
    // Filtering only when shrinking: at its own size the image keeps its exact pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size.width != image.width || size.height != image.height);
    painter.translate(box.left(), box.top() + size.height);
    painter.scale(1, -1);
    painter.drawImage(QRect(0, 0, size.width, size.height), source);
    painter.restore();
}

FittedImagePane::FittedImagePane(ImageCache& cache, PathSource path, QWidget* parent)
    : QWidget(parent), cache_(cache), path_(std::move(path)) {}

void FittedImagePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const std::string path = path_ ? path_() : std::string();
    if (path.empty()) return;
    if (std::optional<ImageCache::View> image = cache_.get(path)) drawImageFitted(painter, *image, rect());
}
