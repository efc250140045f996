/*
 * Runs the level preview dialog. Loading fills the level, its material slots and texture
 * coordinates on the CPU side, while page textures wait until the surface has an OpenGL context,
 * which may come before or after the load. contextAlive_ tells which case holds and guards the
 * OpenGL calls. The surface forwards paints, mouse and keys to the window, which moves the camera
 * and asks for a repaint; renderFrame then hands the current state to drawLevelPreview.
 */
#include "views/LevelPreviewWindow.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <fstream>

#include "core/Console.h"
#include "resources/ResourceLog.h"
#include "resources/TexDir.h"
#include "views/GlSetup.h"
#include "views/GlTextureBackend.h"
#include "views/LevelPreviewDraw.h"
#include "views/LevelPreviewPages.h"
#include "views/LevelPreviewStart.h"
#include "views/ViewFormat.h"

namespace {

// 414 x 290 dialog units at the usual dialog font.
constexpr int kDialogWidth = 621;
// 414 x 1.5 is 621, and 290 x 1.625 is 471.25, cut to 471.
constexpr int kDialogHeight = 471;

// The box is made without a parent; the dialog takes ownership when the column joins its row
// layout.
QCheckBox* addCheckBox(QVBoxLayout& column, int control, const char* text, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(text));
    box->setObjectName(QStringLiteral("ctl%1").arg(control));
    box->setChecked(checked);
    column.addWidget(box);
    return box;
}

}  // namespace

LevelPreviewSurface::LevelPreviewSurface(LevelPreviewWindow& window) : QOpenGLWidget(&window), window_(window) {
    setObjectName(QStringLiteral("ctl%1").arg(LevelPreviewWindow::kSurfaceControl));
    setFormat(viewSurfaceFormat());
    // Without tracking, moves arrive only while a button is held, and the last position would go
    // stale between drags.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);  // the keyboard flies the camera
    // The buffer's old content is not kept between paints, which suits a frame that starts with a
    // full clear.
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
}

LevelPreviewSurface::~LevelPreviewSurface() {
    // The QOpenGLWidget destructor still destroys the context and would signal this object. When
    // the dialog deletes the surface as its child, the window's own members are already gone, so
    // contextLost must not be reached from there.
    if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
}

// Qt calls this again for each new context, for instance after the widget moves to another
// top-level window, so the connection is made per context. The slot makes the context current
// itself because the signal does not promise that.
void LevelPreviewSurface::initializeGL() {
    if (context() == nullptr || !context()->isValid()) return;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        window_.contextLost();
        doneCurrent();
    });
    initGlState();
    window_.contextReady();
}

void LevelPreviewSurface::paintGL() { window_.renderFrame(); }

void LevelPreviewSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    window_.mouseButton(event->button(), true, at.x(), at.y());
}

void LevelPreviewSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    window_.mouseButton(event->button(), false, at.x(), at.y());
}

// Keys that do not fly the camera go to the base class and from there to the dialog, so Escape
// still closes it.
void LevelPreviewSurface::keyPressEvent(QKeyEvent* event) {
    if (!window_.flightKey(event->key(), event->modifiers().testFlag(Qt::ShiftModifier)))
        QOpenGLWidget::keyPressEvent(event);
}

void LevelPreviewSurface::mouseMoveEvent(QMouseEvent* event) {
    window_.mouseMoved(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
}

LevelPreviewWindow::LevelPreviewWindow(const Options& options, TexDir& texDir, ImageCache& images,
                                       LevelPreviewHooks hooks, QWidget* parent)
    : QDialog(parent),
      texDir_(texDir),
      hooks_(std::move(hooks)),
      backend_(std::make_unique<GlTextureBackend>([this] {
          // The backend calls this to get the surface's context current outside a paint; false
          // tells it that there is no context to work in.
          if (surface_ == nullptr || !contextAlive_) return false;
          surface_->makeCurrent();
          return true;
      })),
      textures_(options, images, backend_.get()) {
    setObjectName(QStringLiteral("dlg%1").arg(kDialogNumber));
    resize(kDialogWidth, kDialogHeight);
    surface_ = new LevelPreviewSurface(*this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(surface_, 1);
    auto* column = new QVBoxLayout;
    lightingBox_ = addCheckBox(*column, kLightingControl, "Isiklandirma", true);
    texturesBox_ = addCheckBox(*column, kTexturesControl, "Desenler", true);
    linesBox_ = addCheckBox(*column, kLinesControl, "Cizgiler", false);
    // Shown like the others; back faces are drawn either way.
    QCheckBox* backFacesBox = addCheckBox(*column, kBackFacesControl, "Arka yuzler", false);
    column->addStretch(1);
    row->addLayout(column);
    // The boxes hold the display settings themselves and renderFrame reads them, so a click needs
    // only a repaint.
    for (QCheckBox* box : {lightingBox_, texturesBox_, linesBox_, backFacesBox})
        connect(box, &QCheckBox::clicked, surface_, [this] { surface_->update(); });

    // A yaw of 45 degrees and a pitch of -36 degrees. The camera keeps this view when a loaded
    // level offers neither a player start nor any points.
    camera.position = {-300.0f, -300.0f, 300.0f};
    camera.yaw = 0.7853982f;
    camera.pitch = -0.6283185f;
}

// The level is released while the context can still be made current, then the context's own
// objects go. The backend is detached last, so that textures_ holds no pointer to it during member
// destruction.
LevelPreviewWindow::~LevelPreviewWindow() {
    releaseLevel();
    if (contextAlive_) {
        surface_->makeCurrent();
        contextLost();
        surface_->doneCurrent();
    }
    textures_.setGpu(nullptr);
}

bool LevelPreviewWindow::lighting() const { return lightingBox_->isChecked(); }
bool LevelPreviewWindow::texturing() const { return texturesBox_->isChecked(); }
bool LevelPreviewWindow::lines() const { return linesBox_->isChecked(); }

void LevelPreviewWindow::log(const std::string& line) const {
    if (hooks_.log) hooks_.log(line);
    else resourceLog("%s", line.c_str());
}

// The old level goes first, so a refused file does not leave it on show, and the reader's log
// lines are passed on even then. Materials must be resolved before the texture coordinates, which
// depend on texture sizes. Without a context the pages are left for contextReady.
LevReadResult LevelPreviewWindow::load(const std::string& levPath) {
    releaseLevel();
    setWindowTitle(QString::fromStdString("LEV - " + levPath));
    LevReadResult result = read_lev_file(levPath, level_);
    for (const std::string& line : level_.log) log(line);
    if (!result.ok()) return result;
    // Inside the level from the start, not outside it where only flying gets in.
    std::ifstream text(levPath, std::ios::binary);
    camera = levelStartCamera(text, level_, camera);
    loadMaterials();
    writePageCopies();
    applyTextureCoordinates();
    if (contextAlive_) {
        surface_->makeCurrent();
        uploadPages();
    }
    surface_->update();
    return result;
}

void LevelPreviewWindow::loadMaterials() {
    // Each material starts at -1, so one whose file is not found keeps that value and is logged
    // below like one that fails to load.
    materialSlots_.assign(level_.materials.size(), -1);
    for (size_t i = 0; i < level_.materials.size(); ++i) {
        const std::string& name = level_.materials[i];
        std::string path;
        if (texDir_.find(std::nullopt, name, path)) materialSlots_[i] = textures_.load(path);
        if (materialSlots_[i] >= 0) continue;
        const std::string line = "Failed to read from base: " + name;
        log(line);
        consolePrint("%s\n", line.c_str());
    }
}

void LevelPreviewWindow::writePageCopies() const {
    for (size_t i = 0; i < level_.pages.size(); ++i) {
        const std::string name = levelPageCopyName(hooks_.pageDirectory, i);
        if (!writeLevelPageCopy(name, level_.pages[i])) log("Failed to write " + name);
    }
}

// Needs the slots from loadMaterials, since coordinates are computed from the texture's width and
// height. A material number outside the table is treated as slot -1.
void LevelPreviewWindow::applyTextureCoordinates() {
    for (LevelFace& f : level_.faces) {
        int slot = -1;
        if (f.material >= 0 && static_cast<size_t>(f.material) < materialSlots_.size())
            slot = materialSlots_[static_cast<size_t>(f.material)];
        level_texture_coordinates(f.face, textures_.width(slot), textures_.height(slot));
    }
}

void LevelPreviewWindow::contextReady() {
    // Raised first, because the backend's callback refuses to make the context current while this
    // is false.
    contextAlive_ = true;
    backend_->contextReady();
    textures_.createDefault();
    uploadPages();
}

// Continues from the first page without a name, so load and contextReady can both call it: with 3
// pages and 3 names nothing happens, and after contextLost has emptied the list all 3 are made
// again.
void LevelPreviewWindow::uploadPages() {
    // The bytes stay: a context made anew gets its pages again.
    for (size_t i = pageTextures_.size(); i < level_.pages.size(); ++i) {
        const unsigned name = createPageTexture(level_.pages[i]);
        if (name == 0) log("Failed to Load LMAP " + std::to_string(i));
        // A failed page still takes its place as 0, since lightmap numbers index this list.
        pageTextures_.push_back(name);
    }
}

void LevelPreviewWindow::contextLost() {
    for (unsigned& name : pageTextures_)
        if (name != 0) glDeleteTextures(1, &name);
    pageTextures_.clear();
    backend_->contextLost();
    // Lowered last, so the backend can still get the context while it deletes its objects.
    contextAlive_ = false;
}

// Shared by load, done and the destructor, so it also has to work on a level that is already
// empty. Page names are deleted only with a live context; after contextLost the list is empty
// anyway.
void LevelPreviewWindow::releaseLevel() {
    if (contextAlive_) {
        surface_->makeCurrent();
        for (unsigned& name : pageTextures_)
            if (name != 0) glDeleteTextures(1, &name);
    }
    pageTextures_.clear();
    textures_.releaseAll();
    materialSlots_.clear();
    level_ = LevelContents();
}

void LevelPreviewWindow::renderFrame() {
    const LevelPreviewScene scene{level_, materialSlots_, pageTextures_, textures_, lighting(), texturing(), lines()};
    drawLevelPreview(scene, camera, surface_->width(), surface_->height());
}

// The stored position is set to the middle along with the cursor, so the next move is measured
// from there. mouseMoved recognises the warp by the same integer halves, such as 310 for a width
// of 621, so both must compute them alike.
void LevelPreviewWindow::warpCursorToMiddle() {
    lastMouseX = surface_->width() / 2;
    lastMouseY = surface_->height() / 2;
    QCursor::setPos(surface_->mapToGlobal(QPoint(lastMouseX, lastMouseY)));
}

void LevelPreviewWindow::mouseButton(Qt::MouseButton button, bool down, int x, int y) {
    if (button == Qt::LeftButton) leftDown = down;
    else if (button == Qt::RightButton) rightDown = down;
    else return;
    // The first drag measures from the press, not from wherever the last move was (or 0, 0).
    if (down) {
        lastMouseX = x;
        lastMouseY = y;
    }
    surface_->update();
}

// One press moves the camera 16 units, or 64 with Shift. Auto-repeated presses are not filtered
// out, so holding a key keeps flying.
bool LevelPreviewWindow::flightKey(int key, bool fast) {
    Vector3 forward, up, right;
    camera.basis(forward, up, right);
    Vector3 along;
    switch (key) {
        case Qt::Key_W: case Qt::Key_Up: along = forward; break;
        case Qt::Key_S: case Qt::Key_Down: along = forward * -1.0f; break;
        case Qt::Key_D: case Qt::Key_Right: along = right; break;
        case Qt::Key_A: case Qt::Key_Left: along = right * -1.0f; break;
        default: return false;
    }
    camera.position += along * (kFlightStep * (fast ? kFastFlight : 1.0f));
    surface_->update();
    return true;
}

void LevelPreviewWindow::mouseMoved(int x, int y) {
    // The warp back to the middle arrives as a move of its own.
    if (x == surface_->width() / 2 && y == surface_->height() / 2) return;
    // The keyboard flies the camera only while the surface has the focus, so moving the mouse over
    // it is enough to take it.
    surface_->setFocus(Qt::MouseFocusReason);
    activateWindow();
    raise();
    // With the middle at 310, a drag event at x = 315 turns or moves by 5. The cursor then returns
    // to the middle, so a long drag does not stop at the screen's edge.
    if (camera.navigate(leftDown, rightDown, x - lastMouseX, y - lastMouseY)) surface_->update();
    if (leftDown || rightDown) {
        warpCursorToMiddle();
    } else {
        lastMouseX = x;
        lastMouseY = y;
    }
}

// Accepting, rejecting and closing the dialog all end here. Releasing first means that receivers
// of the finished signal already see an empty level.
void LevelPreviewWindow::done(int result) {
    releaseLevel();
    QDialog::done(result);
}
