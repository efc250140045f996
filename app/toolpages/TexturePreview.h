#pragma once
#include <functional>
#include <string>

#include <QWidget>

class ImageCache;

// The texture page's preview (control 1049): a black rectangle with the image drawn fitted into
// it; a missing image leaves it black. The path is asked for at every paint, so a repaint of the
// tool bar shows the texture of the moment. A click reports through clicked.
class TexturePreview : public QWidget {
public:
    using PathSource = std::function<std::string()>;  // the full image path, empty for none
    TexturePreview(ImageCache* cache, PathSource path, QWidget* parent);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageCache* cache_;
    PathSource path_;
};
