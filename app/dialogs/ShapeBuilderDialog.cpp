/*
 * Builds a brush shape from typed fields, previews it and hands the finished brushes to the
 * editor. Choosing a shape or pressing the apply button rebuilds preview_, which the preview
 * widget reads back from the dialog whenever it paints. The sliders change only the camera, so
 * moving them repaints without rebuilding. Placing does not reuse the preview: it reads the fields
 * again and builds at the size given by the hooks, so edits that were never applied to the preview
 * still count.
 */
#include "app/dialogs/ShapeBuilderDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "shapes/ShapeFields.h"
#include "views/GlSetup.h"
#include "views/SceneColours.h"

namespace {

constexpr const char* kCaption = "Nesne olustur";
constexpr Vector3 kPreviewColour{0.7f, 0.7f, 0.2f};
constexpr int kPreviewSize = 260;  // pixels, square
// The one source for the sliders' starting positions and for the camera reset, so the two cannot
// drift apart.
const PreviewCamera kDefaultCamera;

// Clamps each channel before scaling, because shading or an odd colour could leave the 0 to 1
// range. The added 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
// 255.
QColor toColour(const Vector3& c) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return QColor(channel(c.x), channel(c.y), channel(c.z));
}

// The shape's faces painted far to near, each in the preview colour times its shade.
class ShapePreviewView : public QWidget {
public:
    // Keeps a reference to the dialog, not a copy of its shape, so each paint shows the current
    // preview and camera. The dialog must outlive the view.
    ShapePreviewView(const ShapeBuilderDialog& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setFixedSize(kPreviewSize, kPreviewSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), toColour({kDefaultClear[0], kDefaultClear[1], kDefaultClear[2]}));
        // The projection is redone on every paint from the dialog's present brushes and camera;
        // nothing is cached here.
        const auto polygons = projectPreview(dialog_.previewShape().brushes, dialog_.camera(), width(), height());
        // The drawing order matters: there is no depth buffer, so a later polygon simply covers an
        // earlier one.
        for (const PreviewPolygon& polygon : polygons) {
            QPolygonF outline;
            for (const auto& [x, y] : polygon.points) outline << QPointF(x, y);
            const QColor colour = toColour(kPreviewColour * shadeFactor(polygon.normal));
            // Pen and brush share one colour, so a face gets no contrasting outline.
            painter.setPen(colour);
            painter.setBrush(colour);
            painter.drawPolygon(outline);
        }
    }

private:
    const ShapeBuilderDialog& dialog_;
};

// The range has to be set before the value: a new QSlider spans 0 to 99 and would clamp a larger
// starting value such as 300 to 99.
QSlider* makeSlider(int id, QWidget* parent, int low, int high, int value) {
    auto* slider = makeControl<QSlider>(id, parent, Qt::Horizontal);
    slider->setRange(low, high);
    slider->setValue(value);
    return slider;
}

}  // namespace

ShapeBuilderDialog::ShapeBuilderDialog(Platform& platform, ShapeBuilderHooks hooks, QWidget* parent)
    : QDialog(parent), platform_(platform), hooks_(std::move(hooks)) {
    nameDialog(this, kShapeBuilderDialog, kCaption);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    list_ = makeControl<QComboBox>(kShapeList, this);
    // Entries are added in enum order, so a list index is also the ShapeKind value. The casts in
    // the activated handler and in chooseShape() depend on this.
    for (int kind = 0; kind < kShapeKindCount; ++kind)
        list_->addItem(QString::fromLatin1(shapeName(static_cast<ShapeKind>(kind))));
    left->addWidget(list_);
    auto* grid = new QGridLayout;
    for (size_t i = 0; i < kShapeFields.size(); ++i) {
        labels_[i] = makeControl<QLabel>(kShapeLabels[i], this);
        fields_[i] = makeControl<QLineEdit>(kShapeFields[i], this);
        fields_[i]->setMaxLength(32);
        grid->addWidget(labels_[i], static_cast<int>(i), 0);
        grid->addWidget(fields_[i], static_cast<int>(i), 1);
    }
    left->addLayout(grid);
    auto* apply = makeControl<QPushButton>(kShapeApply, this, QStringLiteral("Degisimi Uygula"));
    left->addWidget(apply);
    left->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* placeButton = buttons->addButton(QStringLiteral("Yerlestir"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Iptal"), QDialogButtonBox::RejectRole);
    placeButton->setObjectName(controlName(kControlOk));
    cancel->setObjectName(controlName(kControlCancel));
    placeButton->setDefault(true);
    left->addWidget(buttons);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    // The view is created before the sliders that camera() reads. This works because painting
    // waits for the event loop, which runs after the constructor has finished.
    view_ = new ShapePreviewView(*this, this);
    view_->setObjectName(controlName(kShapePreview));
    right->addWidget(view_);
    // Sliders hold whole numbers, so any fraction in the default camera is dropped here, just as
    // it is in resetCamera().
    yaw_ = makeSlider(kShapeYaw, this, 1, 360, static_cast<int>(kDefaultCamera.yawDegrees));
    pitch_ = makeSlider(kShapePitch, this, 1, 360, static_cast<int>(kDefaultCamera.pitchDegrees));
    distance_ = makeSlider(kShapeDistance, this, 50, 1000, static_cast<int>(kDefaultCamera.distance));
    auto* sliders = new QGridLayout;
    const std::pair<const char*, QSlider*> rows[] = {{"Yon", yaw_}, {"Egim", pitch_}, {"Uzaklik", distance_}};
    for (int r = 0; r < 3; ++r) {
        sliders->addWidget(new QLabel(QString::fromLatin1(rows[r].first), this), r, 0);
        sliders->addWidget(rows[r].second, r, 1);
    }
    auto* reset = makeControl<QPushButton>(kShapeCameraReset, this, QStringLiteral("X"));
    reset->setFixedWidth(28);
    // Spans all three slider rows, since the one button resets the whole camera.
    sliders->addWidget(reset, 0, 2, 3, 1);
    right->addLayout(sliders);
    layout->addLayout(right);

    // activated fires only for a choice made by the user, so the setCurrentIndex() call in
    // chooseShape() does not call back into it.
    connect(list_, &QComboBox::activated, this, [this](int index) { chooseShape(static_cast<ShapeKind>(index)); });
    connect(apply, &QPushButton::clicked, this, [this] {
        applyFields();
        if (preview_.ok()) return;
        // An empty preview says nothing of why: the refusal placing gives, or failing that the
        // preview's own (a shape may fit the region but not the small preview box).
        const ShapeBuild placing = buildShape(shape_, values(), hooks_.boxMin, hooks_.boxMax, hooks_.texture);
        refuse(placing.ok() ? preview_.refusal : placing.refusal);
    });
    connect(reset, &QPushButton::clicked, this, [this] { resetCamera(); });
    for (QSlider* slider : {yaw_, pitch_, distance_})
        connect(slider, &QSlider::valueChanged, view_, [this] { view_->update(); });
    // The dialog closes only after place() succeeds; a refusal leaves it open with the fields
    // untouched.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (place()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Has to come last: it touches the list, the labels, the fields and, through applyFields(),
    // the view, all of which must exist by now.
    chooseShape(ShapeKind::Cylinder);
}

// Switches the labels and fields to those of the given shape, then rebuilds the preview. Works for
// a choice in the list as well as for a call from code, which is why it also sets the list's
// index.
void ShapeBuilderDialog::chooseShape(ShapeKind kind) {
    shape_ = kind;
    const ShapeFieldLayout& layout = shapeFieldLayout(kind);
    for (size_t i = 0; i < kShapeFields.size(); ++i) {
        // A layout may have fewer labels than there are field pairs; a missing or null label hides
        // its pair. Hidden fields keep their text.
        const char* label = i < layout.labels.size() ? layout.labels[i] : nullptr;
        labels_[i]->setVisible(label != nullptr);
        fields_[i]->setVisible(label != nullptr);
        if (label == nullptr) continue;
        labels_[i]->setText(QString::fromLatin1(label));
        // Defaults overwrite what was typed unless the shape asks to keep the values. A field with
        // a null default also keeps its text, even one left over from the previous shape.
        if (!layout.keepsValues && layout.defaults[i] != nullptr) fields_[i]->setText(QString::fromLatin1(layout.defaults[i]));
    }
    list_->setCurrentIndex(static_cast<int>(kind));
    applyFields();
}

// Passes on the first five fields only, as text; readShapeFields interprets them according to the
// current shape.
ShapeValues ShapeBuilderDialog::values() const {
    std::array<std::string, 5> texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = fromQt(fields_[i]->text());
    return readShapeFields(shape_, texts);
}

PreviewCamera ShapeBuilderDialog::camera() const {
    return {static_cast<float>(yaw_->value()), static_cast<float>(pitch_->value()),
            static_cast<float>(distance_->value())};
}

void ShapeBuilderDialog::applyFields() {
    // The result is stored even when the build is refused, so the preview never goes on showing a
    // shape the fields no longer describe.
    preview_ = buildPreviewShape(shape_, values());
    // Only the arch's size checks are worth a log line; other refusals show on "Yerlestir".
    if (shape_ == ShapeKind::Arch && !preview_.ok() && hooks_.log) hooks_.log(preview_.refusal);
    view_->update();
}

// Each setValue() that changes a slider already asks for a repaint. Qt merges these requests with
// the last one, so the view normally paints once.
void ShapeBuilderDialog::resetCamera() {
    yaw_->setValue(static_cast<int>(kDefaultCamera.yawDegrees));
    pitch_->setValue(static_cast<int>(kDefaultCamera.pitchDegrees));
    distance_->setValue(static_cast<int>(kDefaultCamera.distance));
    view_->update();
}

void ShapeBuilderDialog::refuse(const std::string& why) {
    platform_.messageBox(this, why, kCaption, MessageIcon::Warning, MessageButtons::Ok);
}

bool ShapeBuilderDialog::place() {
    // Built afresh between boxMin and boxMax, since preview_ was made for the small preview box.
    ShapeBuild build = buildShape(shape_, values(), hooks_.boxMin, hooks_.boxMax, hooks_.texture);
    if (!build.ok()) {
        refuse(build.refusal);
        return false;
    }
    // The brushes are moved out, so build must not be used for them afterwards. Without a place
    // hook they are dropped and the result is still true.
    if (hooks_.place) hooks_.place(std::move(build.brushes));
    return true;
}

int RunShapeBuilderDialog(QWidget* parent, Platform& platform, ShapeBuilderHooks hooks) {
    ShapeBuilderDialog dialog(platform, std::move(hooks), parent);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
