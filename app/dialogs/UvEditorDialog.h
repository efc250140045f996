#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QWidget>

#include "core/Vector3.h"
#include "mesh/UvEdit.h"

class MapDocument;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

inline constexpr int kUvEditorDialog = 216;
enum UvEditorControl : int {
    kUvView = 1051,
    kUvProjection = 1188,
    kUvRemap = 1035,
    kUvScale = 1226, kUvMove = 1222, kUvRegion = 1227, kUvSelect = 1225, kUvPan = 1229, kUvRotate = 1230,
    kUvApply = 1059,
    kUvCancel = 1232,
    kUvShowAxes = 1228,
    kUvHint = 1138,
};

// What the editor works on: the document's selected triangles, changed only through edit (the
// editor's one way of changing the document, which redraws the map views), the texture picture,
// the perspective camera's axes for the "Pers" projection and the short warnings.
struct UvEditorHooks {
    MapDocument* document = nullptr;
    std::function<void(const std::function<int(MapDocument&)>& change)> edit;
    // Called when the editor starts editing and when it closes, so its steps can be kept as one.
    std::function<void()> beginSession, endSession;
    QImage texture;  // top row first; null: the texture could not be loaded, nothing is edited
    std::string texturePath;
    std::function<void(Vector3& right, Vector3& up)> perspectiveAxes;
    std::function<void(const std::string& text)> warn;
};

class UvEditorDialog;

// The flat picture (control 1051): the texture repeated across the view, the working triangles
// with their points and the drag rectangle; mouse drags run the chosen operation.
class UvCanvas : public QWidget {
public:
    explicit UvCanvas(UvEditorDialog& editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF toScreen(float x, float y) const;
    UvEditorDialog& editor_;
    QPoint last_;
    bool leftHeld_ = false;
};

// The UV editor (dialog 216): edits the texture coordinates of the selected triangles, writing
// every step into the document; "Degisimi Iptal Et" puts the coordinates back as they were.
class UvEditorDialog : public QDialog {
public:
    UvEditorDialog(UvEditorHooks hooks, QWidget* parent = nullptr);

    UvOperation operation() const { return operation_; }
    void setOperation(UvOperation operation);
    // "Remap!": only in the Region operation.
    void remap();
    // Keeps the coordinates written / puts the old ones back; both close the dialog.
    void keep();
    void restore();

    const UvCorners& corners() const { return st_; }
    const UvFlags& flags() const { return flags_; }
    UvView view;
    UvRect drag;
    float aspect() const { return aspect_; }
    const QImage& texture() const { return hooks_.texture; }
    bool showAxes() const;
    UvCanvas* canvas() const { return canvas_; }
    // Every way of closing ends the editing session.
    void done(int result) override;

private:
    friend class UvCanvas;
    void writeBack();

    UvEditorHooks hooks_;
    UvCorners st_, backup_;
    UvFlags flags_;
    float aspect_ = 1.0f;
    bool inSession_ = false;
    UvOperation operation_ = UvOperation::Select;
    UvCanvas* canvas_ = nullptr;
    QComboBox* projection_ = nullptr;
    QCheckBox* axes_ = nullptr;
    QPlainTextEdit* hint_ = nullptr;
};

// Runs the editor modally; 1 for "Degisimi Uygula", 0 otherwise.
int RunUvEditor(QWidget* parent, UvEditorHooks hooks);
