#pragma once
#include "views/GlViewWidget.h"
#include <memory>
#include <string>
#include "views/Cameras.h"
#include "views/ViewCursors.h"
#include "views/ViewShared.h"

class ViewFont;
class GlTextureBackend;
class BrushFaceCache;
class TexMgr;

// The perspective view; object name "TNChildGLPers". The editor's textures live in its context.
class PerspectiveView : public GlViewWidget {
public:
    static constexpr const char* kWindowClass = "TNChildGLPers";
    static constexpr const char* kTitle = "Pers";

    // When shared.texMgr is set, its textures are made in this view's context from now on.
    explicit PerspectiveView(ViewShared& shared, QWidget* parent = nullptr);
    ~PerspectiveView() override;
    // Binds a texture manager (or none) to this view's context and stores it in the shared state.
    void setTextureManager(TexMgr* textures);

    const char* title() const { return kTitle; }
    ViewShared& shared() const { return shared_; }

    PerspectiveCamera camera;
    int lastMouseX = 0, lastMouseY = 0;
    // Captured at the last paint, for picking.
    double modelview[16] = {};
    double projection[16] = {};
    int viewport[4] = {};

    void basis(Vector3& direction, Vector3& up, Vector3& right) const { camera.basis(direction, up, right); }
    // Camera navigation; redraws when the camera changed.
    bool navigate(bool left, bool right, int dx, int dy);
    // The click action of the work mode on the ray through client pixel (x, y), made with the
    // matrices of the last paint.
    void pickFromPerspective(int x, int y);
    // The cursor the view shows (ViewCursorId).
    int cursorId() const { return cursorId_; }

    void drawViewText(int x, int y, const std::string& text) const;
    // One paint into the current context; paintGL calls it, tests and benchmarks may too.
    void renderFrame();
    // How often the brushes' cache of the filled styles was built anew.
    uint64_t brushCacheBuilds() const;
    bool contextFailed() const { return contextFailed_; }
    // Makes this view's context current (creating the widget's context when needed); false when impossible.
    bool makeContextCurrent();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void releaseGl();
    void drawAxisIndicator() const;  // leaves depth testing on
    void warpCursorToMiddle();
    // Input (PerspectiveInput.cpp).
    void takeFocus();
    void setViewCursor(int id);

    ViewShared& shared_;
    std::unique_ptr<ViewFont> font_;
    std::unique_ptr<GlTextureBackend> textures_;
    std::unique_ptr<BrushFaceCache> brushFaces_;  // the brushes of the filled styles as arrays
    bool contextFailed_ = false;
    int cursorId_ = kCursorArrow;
};
