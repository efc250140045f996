#include "views/GlViewWidget.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QWindow>
#include <vector>

// The native window: paints on exposure and on update requests, passes input on to its widget.
class GlViewSurface final : public QWindow {
public:
    explicit GlViewSurface(GlViewWidget& widget) : widget_(widget) {
        setSurfaceType(QSurface::OpenGLSurface);
        // Key focus stays with the main window, whose focus widget is the view.
        setFlag(Qt::WindowDoesNotAcceptFocus);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::UpdateRequest:
                widget_.paintToWindow();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Enter:
            case QEvent::Leave:
                // The window fills the widget: its coordinates are the widget's.
                QCoreApplication::sendEvent(&widget_, event);
                return true;
            default:
                return QWindow::event(event);
        }
    }
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) widget_.paintToWindow();
    }

private:
    GlViewWidget& widget_;
};

GlViewWidget::GlViewWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_ = new GlViewSurface(*this);
    container_ = QWidget::createWindowContainer(surface_, this);
    container_->setFocusPolicy(Qt::NoFocus);
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

GlViewWidget::~GlViewWidget() {
    delete context_;  // subclasses release their GL objects first
    context_ = nullptr;
}

bool GlViewWidget::ensureContext() {
    if (context_ != nullptr) return context_->isValid();
    surface_->setFormat(format_);
    surface_->create();
    context_ = new QOpenGLContext(this);
    context_->setFormat(format_);
    context_->create();
    if (context_->isValid()) context_->makeCurrent(surface_);
    // Runs on a failed context too, so that the view can say so.
    initializeGL();
    initialized_ = context_->isValid();
    return initialized_;
}

void GlViewWidget::makeCurrent() {
    if (ensureContext()) context_->makeCurrent(surface_);
}

void GlViewWidget::doneCurrent() {
    if (context_ != nullptr) context_->doneCurrent();
}

QWindow* GlViewWidget::nativeWindow() const { return surface_; }

void GlViewWidget::redraw() {
    // Posted below the input events: every mouse move already queued is handled before the frame,
    // so a slow paint shows where the hand is now and never leaves a queue of frames behind it.
    if (updatePending_ || !surface_->isExposed()) return;
    updatePending_ = true;
    QCoreApplication::postEvent(surface_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void GlViewWidget::paintToWindow() {
    const bool asked = updatePending_;
    updatePending_ = false;
    if (!surface_->isExposed() || !ensureContext()) return;
    context_->makeCurrent(surface_);
    paintGL();
    context_->swapBuffers(surface_);
    ++framesPainted_;
    if (asked) ++framesRedrawn_;
}

QImage GlViewWidget::grabFramebuffer() {
    if (!ensureContext()) return {};
    context_->makeCurrent(surface_);
    paintGL();
    glFinish();
    const int w = width(), h = height();
    std::vector<uchar> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run bottom to top.
    return QImage(pixels.data(), w, h, w * 4, QImage::Format_RGBA8888).mirrored().convertToFormat(QImage::Format_RGB32);
}

bool GlViewWidget::event(QEvent* event) {
    // The native window shows the widget's cursor.
    if (event->type() == QEvent::CursorChange) surface_->setCursor(cursor());
    return QWidget::event(event);
}

// The native window paints on its own exposure; a focus change or a plain update() of the widget
// changes nothing in the picture, and the views ask for frames through redraw().
void GlViewWidget::paintEvent(QPaintEvent*) {}

void GlViewWidget::resizeEvent(QResizeEvent* event) {
    container_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void GlViewWidget::showEvent(QShowEvent* event) {
    ensureContext();
    QWidget::showEvent(event);
}
