#pragma once
#include "views/GlViewWidget.h"
#include <memory>
#include <string>
#include "views/Cameras.h"
#include "views/RegionDraw.h"
#include "views/ViewCursors.h"
#include "views/ViewHandles.h"
#include "views/ViewShared.h"
#include "views/WireCache.h"
#include "views/WireSink.h"

class ViewFont;

// One of the three orthographic views (XY from above, XZ from the front, YZ from the side).
// Its object name is its window class ("TNChildGLXY", "TNChildGLXZ", "TNChildGLYZ").
class OrthoView : public GlViewWidget {
public:
    OrthoView(char viewId, ViewShared& shared, QWidget* parent = nullptr);
    ~OrthoView() override;

    static const char* windowClassFor(char viewId);
    static const char* titleFor(char viewId);  // "XY", "XZ", "YZ"
    char viewId() const { return camera.viewId; }
    const char* title() const { return titleFor(camera.viewId); }
    ViewShared& shared() const { return shared_; }

    OrthoCamera camera;
    int lastMouseX = 0, lastMouseY = 0;

    // Client pixels and world points with this view's client size; the depth comes from another view.
    Vector3 screenToWorld(int x, int y) const;
    void worldToScreen(const Vector3& p, int& x, int& y) const;
    bool worldToScreenVisible(const Vector3& p, int& x, int& y) const;
    float clickDepth() const;
    // Pixels to world points as screenToWorld does them, for the region handles.
    OrthoFrame frame() const;
    // Camera navigation; redraws when the camera changed.
    bool navigate(bool left, bool right, int dx, int dy);

    // A new point entity of the class at p, its third coordinate from another view's centre.
    void createPointEntityAt(const Vector3& p, const std::string& className);
    // The cursor the view shows (ViewCursorId).
    int cursorId() const { return cursorId_; }
    // Whether the mouse is kept inside the view (left button held).
    bool cursorConfined() const { return confined_; }

    // Background image from a BMP file (the path must contain ".BMP" in any case). False, with the
    // previous image kept, when the file is not a readable BMP.
    bool setBackgroundImage(const std::string& path);
    void clearBackgroundImage();
    bool backgroundShown() const { return backgroundShown_; }
    int backgroundWidth() const { return backgroundWidth_; }
    int backgroundHeight() const { return backgroundHeight_; }

    // Text at client pixel (x, y) from the top-left corner; only while painting.
    void drawViewText(int x, int y, const std::string& text) const;
    // One paint into the current context; paintGL calls it, tests and benchmarks may too.
    void renderFrame();
    // How often the document's lines were recorded anew (a paint that reused them adds nothing).
    uint64_t documentRecordings() const { return wireCache_.builds(); }
    bool contextFailed() const { return contextFailed_; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    struct PendingBackground;
    void releaseGl();
    void drawBackground();

    // Input (OrthoInput.cpp).
    void takeFocus();
    void setViewCursor(int id);
    void leftPress(int x, int y, const QPoint& screen);
    void leftRelease(int x, int y);
    void dragOrHover(int x, int y);
    void openContextMenu(int x, int y, const QPoint& screen);
    void showPosition(int x, int y) const;
    void clampToClient(int& x, int& y) const;

    ViewShared& shared_;
    std::unique_ptr<ViewFont> font_;
    bool contextFailed_ = false;
    unsigned int backgroundTexture_ = 0;
    int backgroundWidth_ = 0, backgroundHeight_ = 0;
    bool backgroundShown_ = false;
    std::unique_ptr<PendingBackground> pendingBackground_;  // read, not yet uploaded
    unsigned int cornerIcon_ = 0;
    HandleTextures handleTextures_;
    HandleHits hits_;          // from a left press to its release
    bool confined_ = false;
    int cursorId_ = kCursorArrow;
    DepthOrderedSink::Buffers sinkBuffers_;  // kept between paints for their room
    WireCache wireCache_;                     // the document's lines between paints
};
