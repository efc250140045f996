#pragma once
#include <QDialog>
#include <QOpenGLWidget>
#include <memory>
#include <string>
#include <vector>

#include "compiler/LevReader.h"
#include "resources/TexMgr.h"
#include "views/Cameras.h"
#include "views/LevelPreview.h"

class QCheckBox;
class GlTextureBackend;
class LevelPreviewWindow;

// The drawing surface of the preview (control 1187): its own context, paints and mouse go to the window.
class LevelPreviewSurface final : public QOpenGLWidget {
public:
    explicit LevelPreviewSurface(LevelPreviewWindow& window);
    ~LevelPreviewSurface() override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LevelPreviewWindow& window_;
};

// Dialog 206: a compiled level drawn textured and lit with its lightmap pages, flown through with
// the mouse. The level, its textures and the page textures belong to the dialog alone.
class LevelPreviewWindow final : public QDialog {
public:
    static constexpr int kDialogNumber = 206;
    static constexpr int kSurfaceControl = 1187;
    static constexpr int kLightingControl = 1182;
    static constexpr int kTexturesControl = 1183;
    static constexpr int kLinesControl = 1184;
    static constexpr int kBackFacesControl = 1185;
    static constexpr const char* kMissingCaption = "LEV Dosyasi bulunamadi";

    // The options, directory and image cache are kept by reference and must outlive the dialog.
    LevelPreviewWindow(const Options& options, TexDir& texDir, ImageCache& images, LevelPreviewHooks hooks,
                       QWidget* parent = nullptr);
    ~LevelPreviewWindow() override;

    // Reads the file, resolves its materials into the dialog's textures, writes the page copies and
    // makes the page textures (now, or when the context comes). A refused file leaves the preview empty.
    LevReadResult load(const std::string& levPath);

    PerspectiveCamera camera;
    bool leftDown = false, rightDown = false;
    int lastMouseX = 0, lastMouseY = 0;

    bool lighting() const;
    bool texturing() const;
    bool lines() const;

    LevelPreviewSurface& surface() { return *surface_; }
    const LevelContents& level() const { return level_; }
    // Texture slot of each material (-1 when it could not be loaded).
    const std::vector<int>& materialSlots() const { return materialSlots_; }
    // OpenGL name of each page texture in the surface's context (0 when it could not be made);
    // empty until the context exists.
    const std::vector<unsigned>& pageTextures() const { return pageTextures_; }
    const TexMgr& textures() const { return textures_; }

    // Draws one frame into the current context (the surface's paint).
    void renderFrame();
    // Units the camera flies per key press (W/A/S/D or the arrow keys), and the factor of Shift.
    static constexpr float kFlightStep = 16.0f;
    static constexpr float kFastFlight = 4.0f;

    // What the surface passes on; coordinates are the surface's.
    void mouseButton(Qt::MouseButton button, bool down, int x, int y);
    void mouseMoved(int x, int y);
    // Keyboard flight: forward, back and sideways along the camera; false for any other key.
    bool flightKey(int key, bool fast);
    // The surface's context now exists and is current.
    void contextReady();
    // The surface's context is going away and is current: every OpenGL object is deleted.
    void contextLost();

    // Closing frees the level and its textures at once; the dialog object may outlive it.
    void done(int result) override;

private:
    void log(const std::string& line) const;
    void loadMaterials();
    void writePageCopies() const;
    void applyTextureCoordinates();
    void uploadPages();
    void releaseLevel();
    void warpCursorToMiddle();

    TexDir& texDir_;
    LevelPreviewHooks hooks_;
    std::unique_ptr<GlTextureBackend> backend_;
    TexMgr textures_;
    LevelContents level_;
    std::vector<int> materialSlots_;
    std::vector<unsigned> pageTextures_;
    bool contextAlive_ = false;
    LevelPreviewSurface* surface_ = nullptr;
    QCheckBox* lightingBox_ = nullptr;
    QCheckBox* texturesBox_ = nullptr;
    QCheckBox* linesBox_ = nullptr;
};
