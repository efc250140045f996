#pragma once
#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

class QOpenGLContext;
class QWindow;
class GlViewSurface;

// A widget drawn with OpenGL into a native window of its own. A repaint swaps only that window:
// the widgets around it are not composed again with it, which under software OpenGL costs a pass
// over the whole main window for every frame and every status-bar change. Mouse, wheel and key
// events reaching the native window are handed to the widget, so subclasses handle them as usual.
class GlViewWidget : public QWidget {
public:
    explicit GlViewWidget(QWidget* parent = nullptr);
    ~GlViewWidget() override;

    void setFormat(const QSurfaceFormat& format) { format_ = format; }
    QOpenGLContext* context() const { return context_; }
    // True once the context exists and initializeGL has run (from the first show on).
    bool isValid() const { return initialized_; }
    void makeCurrent();
    void doneCurrent();
    // Paints a frame and reads it back (top row first) without showing it.
    QImage grabFramebuffer();
    // Frames painted into the window since creation, and those of them that redraw asked for
    // (the rest the window system asked for, uncovering the window), for telling what a change
    // repainted.
    int framesPainted() const { return framesPainted_; }
    int framesRedrawn() const { return framesRedrawn_; }
    // The native window the view draws into and its input arrives at.
    QWindow* nativeWindow() const;
    // Schedules a repaint of the native window (QWidget::update does not).
    void redraw();

protected:
    virtual void initializeGL() {}
    virtual void paintGL() {}
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class GlViewSurface;
    bool ensureContext();
    void paintToWindow();

    QSurfaceFormat format_;
    GlViewSurface* surface_ = nullptr;
    QWidget* container_ = nullptr;
    QOpenGLContext* context_ = nullptr;
    bool initialized_ = false;
    bool updatePending_ = false;
    int framesPainted_ = 0, framesRedrawn_ = 0;
};
