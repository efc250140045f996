#pragma once
#include <functional>
#include <string>

#include <QWidget>

class ImageCache;

// The texture page's preview (control 1049): a black rectangle with the image of the path it is
// asked for drawn fitted into it; a missing image leaves it black. A click reports through clicked.
class TexturePreview : public QWidget {
public:
    TexturePreview(ImageCache* cache, QWidget* parent);
    // The full image path to show (empty: none); repaints.
    void setImagePath(const std::string& path);
    const std::string& imagePath() const { return path_; }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageCache* cache_;
    std::string path_;
};
