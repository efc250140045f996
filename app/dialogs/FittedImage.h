#pragma once
#include <functional>
#include <string>

#include <QWidget>

#include "resources/ImageCache.h"

class QPainter;
class QRect;

// Draws cached pixels (blue, green, red, bottom row first) at the top left of box, shrunk to fit
// and never enlarged.
void drawImageFitted(QPainter& painter, const ImageCache::View& image, const QRect& box);

// A black picture box showing one image of the cache fitted into it; the path is asked for at
// every paint, and an empty path or an image the cache cannot read leaves the box black.
class FittedImagePane : public QWidget {
public:
    using PathSource = std::function<std::string()>;
    FittedImagePane(ImageCache& cache, PathSource path, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImageCache& cache_;
    PathSource path_;
};
