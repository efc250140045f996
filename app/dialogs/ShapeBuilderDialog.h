#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/Brush.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "shapes/ShapePreview.h"
#include "shapes/Shapes.h"

class Platform;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

inline constexpr int kShapeBuilderDialog = 180;

// Controls of the shape builder.
enum ShapeBuilderControl : int {
    kShapeList = 1123,
    kShapePreview = 1151,
    kShapeApply = 1132,
    kShapeCameraReset = 1042,
    kShapeYaw = 1249,
    kShapePitch = 1086,
    kShapeDistance = 1087,
};
// The six label/field pairs; the sixth is used by no shape.
inline constexpr std::array<int, 6> kShapeLabels = {1125, 1126, 1127, 1128, 1129, 1131};
inline constexpr std::array<int, 6> kShapeFields = {1130, 1016, 1017, 1018, 1019, 1020};

// What the dialog needs from the editor: the cube the cylinder, cone and stairs fill, the
// texture of every new face, where the built brushes go, and the log for the preview's notes.
struct ShapeBuilderHooks {
    Vector3 boxMin, boxMax;
    TextureInfo texture;
    std::function<void(std::vector<Brush>&&)> place;
    std::function<void(const std::string&)> log;
};

// Dialog 180 "Nesne olustur": a shape, its fields and a preview that turns with the sliders.
// "Yerlestir" builds the shape through hooks.place and closes; a shape its fields cannot make
// is refused with a message and the dialog stays open.
class ShapeBuilderDialog : public QDialog {
public:
    ShapeBuilderDialog(Platform& platform, ShapeBuilderHooks hooks, QWidget* parent = nullptr);

    void chooseShape(ShapeKind kind);
    ShapeKind shape() const { return shape_; }
    // The fields read as the builder reads them.
    ShapeValues values() const;
    PreviewCamera camera() const;
    // The shape the preview shows (built into the small preview box).
    const ShapeBuild& previewShape() const { return preview_; }
    // Rebuilds the preview from the fields and redraws it ("Degisimi Uygula").
    void applyFields();
    void resetCamera();
    // "Yerlestir": true when the shape was built and handed over.
    bool place();

private:
    Platform& platform_;
    void refuse(const std::string& why);

    ShapeBuilderHooks hooks_;
    ShapeKind shape_ = ShapeKind::Cylinder;
    ShapeBuild preview_;
    QComboBox* list_ = nullptr;
    std::array<QLabel*, 6> labels_{};
    std::array<QLineEdit*, 6> fields_{};
    QSlider* yaw_ = nullptr;
    QSlider* pitch_ = nullptr;
    QSlider* distance_ = nullptr;
    QWidget* view_ = nullptr;
};

// Runs the dialog modally; 1 when a shape was placed, 0 otherwise.
int RunShapeBuilderDialog(QWidget* parent, Platform& platform, ShapeBuilderHooks hooks);
