/*
 * Paints one axis-aligned view of the scene with fixed-function OpenGL and converts between its
 * client pixels and world points. The context start makes the font and icon textures; each paint
 * then runs from the clear through grid, background image, scene lines and names to the region
 * tools and the corner icon, and releaseGl frees the GL objects again. The views share one
 * ViewShared, through which a view reads another view's camera centre for the coordinate it cannot
 * show itself. A background image is read without GL, held as pixels and made into a texture by
 * the next paint.
 */
#include "views/OrthoView.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <algorithm>
#include <cctype>
#include <optional>

#include "resources/ImageReaders.h"
#include "resources/Options.h"
#include "views/CornerIcon.h"
#include "views/GlSetup.h"
#include "views/GlTextureBackend.h"
#include "views/Grid.h"
#include "views/HandleIcons.h"
#include "views/PerspectiveView.h"
#include "views/SceneDraw.h"
#include "views/ViewFont.h"
#include "views/ViewFormat.h"
#include "views/WireSink.h"
#include "views/ViewContext.h"

namespace {

constexpr int kIconSide = 32;
constexpr int kIconLeft = 2;
// With the 32 pixel icon this leaves 2 pixels below it, as on the left: in a view 300 pixels high
// the icon covers rows 266 to 297.
constexpr int kIconBottomGap = 34;  // the icon's top lies this far above the bottom edge

std::string upperCase(std::string s) {
    // toupper is undefined for negative values, so the character passes through unsigned char
    // first; bytes above 127 may occur in paths.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

struct OrthoView::PendingBackground {
    Image image;
};

const char* OrthoView::windowClassFor(char viewId) {
    switch (viewId) {
        case kViewXZ: return "TNChildGLXZ";
        case kViewYZ: return "TNChildGLYZ";
        // Ids other than XZ and YZ fall back to XY, as in titleFor, so the result is never null.
        default: return "TNChildGLXY";
    }
}

const char* OrthoView::titleFor(char viewId) {
    switch (viewId) {
        case kViewXZ: return "XZ";
        case kViewYZ: return "YZ";
        default: return "XY";
    }
}

OrthoView::OrthoView(char viewId, ViewShared& shared, QWidget* parent)
    : GlViewWidget(parent), camera(viewId), shared_(shared) {
    setObjectName(windowClassFor(camera.viewId));
    setWindowTitle(title());
    // Qt uses the format when it creates the context, so it has to be set before the widget is
    // first shown.
    setFormat(viewSurfaceFormat());
    // Without tracking, Qt sends move events only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

OrthoView::~OrthoView() {
    // The context may still signal while the base class is being destroyed; cutting the
    // connections first keeps such a signal from reaching a half-destroyed view.
    if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
    if (isValid()) {
        // GL objects can only be deleted with their context current. The font goes here too,
        // rather than with the members after this body, when no context would be current.
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
}

// Needs this view's context current. Names are set to 0 after deletion, so a second call, or one
// after a failed start, deletes nothing.
void OrthoView::releaseGl() {
    font_.reset();
    if (backgroundTexture_ != 0) glDeleteTextures(1, &backgroundTexture_);
    if (cornerIcon_ != 0) glDeleteTextures(1, &cornerIcon_);
    backgroundTexture_ = cornerIcon_ = 0;
    for (unsigned int* t : {&handleTextures_.skew, &handleTextures_.entity, &handleTextures_.size,
                            &handleTextures_.centre}) {
        if (*t != 0) glDeleteTextures(1, t);
        *t = 0;
    }
}

// ---- coordinates and navigation ----

float OrthoView::clickDepth() const {
    // XY takes z and XZ takes y from the YZ view's centre; YZ takes x from the XY view's centre.
    const OrthoView* source = camera.viewId == kViewYZ ? shared_.viewXY : shared_.viewYZ;
    const int axis = camera.depthAxis();
    // Without the other view the depth is 0, so clicks land on the plane through the world origin.
    return source != nullptr ? source->camera.centre[axis] : 0.0f;
}

// The frame is built anew for each call, so the mapping follows the present size, camera, depth
// and grid.
Vector3 OrthoView::screenToWorld(int x, int y) const { return frame().toWorld(x, y); }

void OrthoView::worldToScreen(const Vector3& p, int& x, int& y) const {
    camera.worldToScreen(p, width(), height(), x, y);
}

bool OrthoView::worldToScreenVisible(const Vector3& p, int& x, int& y) const {
    return camera.worldToScreenVisible(p, width(), height(), x, y);
}

OrthoFrame OrthoView::frame() const {
    // Without options the frame gets a grid size of 0.
    const float grid = shared_.options != nullptr ? shared_.options->smallgrid : 0.0f;
    return OrthoFrame{camera, width(), height(), clickDepth(), grid};
}

bool OrthoView::navigate(bool left, bool right, int dx, int dy) {
    const bool changed = camera.navigate(left, right, dx, dy);
    if (changed) redraw();
    return changed;
}

// ---- background image ----

bool OrthoView::setBackgroundImage(const std::string& path) {
    // The test looks anywhere in the path, not just at its end: "maps/floor.bmp" passes as
    // "MAPS/FLOOR.BMP", and so would "floor.bmp.old".
    if (upperCase(path).find(".BMP") == std::string::npos) return false;
    std::optional<Image> image = readBmp(path);
    // drawBackground uploads with three channels, so other layouts are refused. No member has
    // changed up to here, which is what keeps the previous image on failure.
    if (!image || image->channels != 3) return false;
    // This needs no current context. A second image set before the next paint simply replaces the
    // first, which then never reaches GL.
    pendingBackground_ = std::make_unique<PendingBackground>(PendingBackground{std::move(*image)});
    // The size is kept apart from the pixels because they are dropped after the upload, while each
    // paint still needs it for the quad.
    backgroundWidth_ = pendingBackground_->image.width;
    backgroundHeight_ = pendingBackground_->image.height;
    backgroundShown_ = true;
    redraw();
    return true;
}

void OrthoView::clearBackgroundImage() {
    pendingBackground_.reset();
    if (backgroundTexture_ != 0 && isValid()) {
        makeCurrent();
        glDeleteTextures(1, &backgroundTexture_);
        doneCurrent();
    }
    // Also reached without a valid context, where the name is just forgotten.
    backgroundTexture_ = 0;
    backgroundShown_ = false;
    redraw();
}

void OrthoView::drawBackground() {
    if (!backgroundShown_) return;
    if (pendingBackground_) {
        // The old texture is deleted only now, because a paint is sure to have the context
        // current.
        if (backgroundTexture_ != 0) glDeleteTextures(1, &backgroundTexture_);
        const Image& image = pendingBackground_->image;
        backgroundTexture_ = createMipmappedTexture(image.pixels.data(), image.width, image.height, 3);
        pendingBackground_.reset();
    }
    if (backgroundTexture_ == 0) return;
    // One image pixel covers half a world unit, centred on the world origin in the view plane.
    const float halfW = static_cast<float>(backgroundWidth_) / 4.0f;
    // A 512 by 256 image gives 128 and 64 here, so the quad spans 256 by 128 world units.
    const float halfH = static_cast<float>(backgroundHeight_) / 4.0f;
    const Vector3 r = camera.rightDirection(), u = camera.upDirection();
    auto corner = [&](float a, float b) {
        const Vector3 p = r * a + u * b;
        glVertex3f(p.x, p.y, p.z);
    };
    // The quad must show whichever way its winding faces along this view's axes.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, backgroundTexture_);
    // Modulating with white keeps the image's own colours; a colour left from earlier drawing
    // would tint it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f); corner(-halfW, -halfH);
    glTexCoord2f(1.0f, 0.0f); corner(halfW, -halfH);
    glTexCoord2f(1.0f, 1.0f); corner(halfW, halfH);
    glTexCoord2f(0.0f, 1.0f); corner(-halfW, halfH);
    glEnd();
    // Texturing left on would also affect the lines drawn after this.
    glDisable(GL_TEXTURE_2D);
}

// ---- painting ----

void OrthoView::initializeGL() {
    font_ = startViewContext(*this, shared_, [this] { releaseGl(); });
    // A null font means the context could not be started. The flag then makes paintGL return at
    // once, and no icon textures are made.
    if (!font_) {
        contextFailed_ = true;
        return;
    }
    cornerIcon_ = uploadIconTexture(cornerIconImage(title()));
    handleTextures_.skew = uploadIconTexture(handleIconImage(kIconSkewHandle));
    handleTextures_.entity = uploadIconTexture(handleIconImage(kIconEntityMark));
    handleTextures_.size = uploadIconTexture(handleIconImage(kIconSizeHandle));
    handleTextures_.centre = uploadIconTexture(handleIconImage(kIconCentreHandle));
}

void OrthoView::drawViewText(int x, int y, const std::string& text) const {
    if (font_) ::drawViewText(*font_, width(), height(), x, y, text);
}

void OrthoView::renderFrame() {
    const int w = width(), h = height();
    const Options* options = shared_.options;
    SchemeRgb background{kDefaultClear[0], kDefaultClear[1], kDefaultClear[2]};
    if (options != nullptr) background = options->schemeColor(options->colorscheme, "background");
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The grid is drawn in pixel units, so it comes before the switch to the world projection.
    setPixelProjection(w, h);
    glDisable(GL_TEXTURE_2D);
    if (options != nullptr) {
        const float small = options->smallgrid;
        const int u = camera.rightAxis(), v = camera.upAxis();
        const float cx = camera.centre[u], cy = camera.centre[v];
        drawGrid(w, h, small, cx, cy, camera.scale, kSmallGridColour, nullptr);
        // The major lines come second and paint over the small ones. A small grid of 8 with 8 per
        // tick gives a line every 64 units. Only this pass gets the font, and so the values.
        drawGrid(w, h, small * static_cast<float>(options->gridspertick), cx, cy, camera.scale, kMajorGridColour,
                 options->showgridvalues ? font_.get() : nullptr);
    }

    setOrthoProjection(w, h, camera.scale);
    applyOrthoCamera(camera);
    // With depth writes off the image leaves the depth buffer as cleared and cannot hide scene
    // lines.
    glDepthMask(GL_FALSE);
    drawBackground();
    glDepthMask(GL_TRUE);

    const PerspectiveCamera* marker = shared_.viewPers != nullptr ? &shared_.viewPers->camera : nullptr;
    if (shared_.referenceDrawing) {
        // Reference drawing goes around both the line cache and the depth-ordered sink.
        ImmediateSink sink;
        drawSceneWire(shared_, marker, sink);
    } else if (wireCache_.update(shared_, camera, w, h)) {
        // The cache supplies the document's lines. The callback ignores its own parameter and
        // draws into the captured sink, so cached and other lines share one order.
        DepthOrderedSink sink(camera, w, h, sinkBuffers_);
        drawSceneWire(marker, sink, [&](WireSink&) { wireCache_.draw(sink); });
    } else {
        // No depth testing here: the sink keeps the paint order through depth values of its own.
        DepthOrderedSink sink(camera, w, h, sinkBuffers_);
        drawSceneWire(shared_, marker, sink);
    }

    setPixelProjection(w, h);
    if (options != nullptr && options->showentnames) drawEntityNames(*this);
    if (options != nullptr && options->showmeshnames) drawMeshNames(*this);

    const ToolState& tools = shared_.tools.state;
    // The names needed pixel units; the region rectangle needs world units again.
    setOrthoProjection(w, h, camera.scale);
    applyOrthoCamera(camera);
    drawRegionRectangle(camera, tools);
    // Handles and the corner icon go over the finished picture.
    setPixelProjection(w, h);
    drawRegionHandles(frame(), tools, options != nullptr && options->handleskew, handleTextures_);

    drawClientImage(cornerIcon_, w, h, kIconLeft, h - kIconBottomGap, kIconSide, kIconSide);
}

void OrthoView::paintGL() {
    if (contextFailed_) return;
    renderFrame();
}
