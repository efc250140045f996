/*
 * Paints the scene in perspective as wire, flat or textured, and ties the shared texture manager
 * to this view's GL context. The texture backend exists from construction on, but is told of a
 * context only in initializeGL, and the manager is detached before the backend is destroyed. Each
 * paint stores its matrices and viewport in members, where picking reads them later. The small
 * axis indicator comes last, since it replaces the projection.
 */
#include "views/PerspectiveView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QOpenGLContext>

#include "resources/TexMgr.h"
#include "views/BrushFaceCache.h"
#include "views/GlSetup.h"
#include "views/GlTextureBackend.h"
#include "views/SceneDraw.h"
#include "views/ViewFont.h"
#include "views/ViewFormat.h"
#include "views/WireSink.h"
#include "views/ViewContext.h"

namespace {

constexpr int kIndicatorSize = 40;
// The axes are half as long as this distance, so the eye stays clear of them at each camera angle.
constexpr float kIndicatorDistance = 100.0f;
constexpr float kIndicatorAxis = 50.0f;
constexpr int kLetterDrop = 4;

}  // namespace

PerspectiveView::PerspectiveView(ViewShared& shared, QWidget* parent) : GlViewWidget(parent), shared_(shared) {
    setObjectName(kWindowClass);
    setWindowTitle(kTitle);
    setFormat(viewSurfaceFormat());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    brushFaces_ = std::make_unique<BrushFaceCache>();
    // The backend gets a way to make the context current, as texture work may be asked for outside
    // a paint.
    textures_ = std::make_unique<GlTextureBackend>([this] { return makeContextCurrent(); });
    if (shared_.texMgr != nullptr) shared_.texMgr->setGpu(textures_.get());
}

PerspectiveView::~PerspectiveView() {
    if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
    if (isValid()) {
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
    // The backend dies with this view, so the manager must not keep its pointer.
    if (shared_.texMgr != nullptr) shared_.texMgr->setGpu(nullptr);
}

void PerspectiveView::setTextureManager(TexMgr* textures) {
    // A manager that is being replaced would otherwise go on pointing to this view's backend.
    if (shared_.texMgr != nullptr && shared_.texMgr != textures) shared_.texMgr->setGpu(nullptr);
    shared_.texMgr = textures;
    if (textures == nullptr) return;
    textures->setGpu(textures_.get());
    // Without a context yet, the default texture is left to initializeGL.
    if (isValid()) {
        makeCurrent();
        textures->createDefault();
        doneCurrent();
    }
}

void PerspectiveView::releaseGl() {
    font_.reset();
    // The backend object itself stays, because the texture manager still points to it.
    textures_->contextLost();
}

bool PerspectiveView::makeContextCurrent() {
    // On true the context stays current after the return; on false the current context is
    // untouched.
    if (!isValid() || contextFailed_) return false;
    makeCurrent();
    return true;
}

bool PerspectiveView::navigate(bool left, bool right, int dx, int dy) {
    const bool changed = camera.navigate(left, right, dx, dy);
    if (changed) redraw();
    return changed;
}

void PerspectiveView::initializeGL() {
    font_ = startViewContext(*this, shared_, [this] { releaseGl(); });
    if (!font_) {
        contextFailed_ = true;
        return;
    }
    // The backend must know of the context before the manager creates its default texture through
    // it.
    textures_->contextReady();
    if (shared_.texMgr != nullptr) shared_.texMgr->createDefault();
}

void PerspectiveView::drawViewText(int x, int y, const std::string& text) const {
    if (font_) ::drawViewText(*font_, width(), height(), x, y, text);
}

void PerspectiveView::drawAxisIndicator() const {
    Vector3 direction, up, right;
    camera.basis(direction, up, right);
    setPerspectiveProjection(kIndicatorSize, kIndicatorSize);
    glLoadIdentity();
    // The eye follows the camera's direction but not its position: looking along (1, 0, 0) puts it
    // at (-100, 0, 0), facing the origin.
    const Vector3 eye = direction * -kIndicatorDistance;
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, up.x, up.y, up.z);
    glDisable(GL_TEXTURE_2D);
    // The indicator must not be hidden by the scene's depth values.
    glDisable(GL_DEPTH_TEST);
    glColor3f(0.5f, 0.5f, 0.5f);
    const Vector3 ends[3] = {{kIndicatorAxis, 0, 0}, {0, kIndicatorAxis, 0}, {0, 0, kIndicatorAxis}};
    glBegin(GL_LINES);
    for (const Vector3& e : ends) {
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(e.x, e.y, e.z);
    }
    glEnd();
    glEnable(GL_DEPTH_TEST);

    GLdouble model[16], proj[16];
    GLint view[4];
    // The tips are projected with the indicator's own matrices, so these are read before the pixel
    // projection replaces them.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble screen[3][3];
    bool projected[3];
    for (int i = 0; i < 3; ++i)
        projected[i] = gluProject(ends[i].x, ends[i].y, ends[i].z, model, proj, view, &screen[i][0], &screen[i][1],
                                  &screen[i][2]) == GL_TRUE;

    setPixelProjection(kIndicatorSize, kIndicatorSize);
    glColor3f(0.5f, 0.5f, 0.2f);
    const char* letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        if (!projected[i] || !font_) continue;
        // Projected points count from the corner, raster positions from the middle: a tip at (30,
        // 25) becomes (10, 1) after taking off 20 from both and the drop of 4 from y.
        drawTextAtRaster(*font_, static_cast<float>(screen[i][0] - kIndicatorSize / 2),
                         static_cast<float>(screen[i][1] - kIndicatorSize / 2 - kLetterDrop), letters[i]);
    }
}

void PerspectiveView::renderFrame() {
    const int w = width(), h = height();
    glClearColor(kDefaultClear[0], kDefaultClear[1], kDefaultClear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPerspectiveProjection(w, h);
    applyPerspectiveCamera(camera);
    // Read before any drawing, as drawAxisIndicator later loads matrices of its own.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    switch (shared_.perspectiveMode) {
        case kPerspectiveWire: {
            ImmediateSink sink;
            drawSceneWire(shared_, nullptr, sink);
            break;
        }
        case kPerspectiveFlat: drawSceneFlat(shared_, brushFaces_.get()); break;
        // A mode other than wire or flat is drawn textured.
        default: drawSceneTextured(shared_, brushFaces_.get()); break;
    }
    drawAxisIndicator();
}

uint64_t PerspectiveView::brushCacheBuilds() const { return brushFaces_->builds(); }

void PerspectiveView::paintGL() {
    if (contextFailed_) return;
    renderFrame();
}
