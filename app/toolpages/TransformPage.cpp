/*
 * Builds the panel for turning, mirroring, scaling, moving and skewing the selection, and carries
 * out each button press. The constructor lays out the controls and ties every button to a handler,
 * with the axis or side fixed in the button's lambda where one is needed. A handler reads the
 * typed text at the time of the press, returns without a change when a number it needs does not
 * parse or there is no tool context or selection, and otherwise applies the change and calls
 * refresh.
 */
#include "app/toolpages/TransformPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/toolpages/FieldNumbers.h"
#include "app/toolpages/PageLayout.h"
#include "edit/Editor.h"
#include "edit/Transforms.h"
#include "tools/ToolContext.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
// Lower bound of a scale factor in percent: zero would flatten the selection and a negative number
// would turn it inside out.
constexpr float kSmallestScalePercent = 10.0f;
constexpr const char* kAxisNames[] = {"X", "Y", "Z"};

QString name(int control) { return QString("ctl%1").arg(control); }

QPushButton* addButton(QWidget* page, QLayout* layout, int control, const char* caption,
                       const std::function<void()>& action) {
    auto* button = new QPushButton(caption, page);
    button->setObjectName(name(control));
    // The page is the connection's context object, so Qt drops the connection with the page and
    // the this captured by the actions cannot outlive it.
    QObject::connect(button, &QPushButton::clicked, page, action);
    layout->addWidget(button);
    return button;
}

QGroupBox* addGroup(QWidget* page, QVBoxLayout* column, const char* title) {
    auto* group = new QGroupBox(title, page);
    column->addWidget(group);
    return group;
}

// The checked axes' typed values; nothing when a checked axis does not read as a number.
std::optional<Vector3> readAxes(QLineEdit* const fields[3], QCheckBox* const boxes[3], float unchecked,
                                AxisMask& mask) {
    float values[3] = {unchecked, unchecked, unchecked};
    for (int i = 0; i < 3; ++i) {
        mask[i] = boxes[i]->isChecked();
        // An unchecked field is skipped before it is read, so leftover text in it cannot block the
        // action; its value stays at the neutral one the caller passed.
        if (!mask[i]) continue;
        const auto value = readFieldFloat(fields[i]->text());
        // The mask may be only partly filled on this return, so callers test the result before
        // using it.
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return Vector3{values[0], values[1], values[2]};
}
}  // namespace

TransformPage::TransformPage(const ToolPageContext& context, QWidget* parent) : ToolPage(161, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    auto* rotateRow = new QHBoxLayout(addGroup(this, column, "Dondur"));
    angle_ = addField(kTrAngle, "15");
    rotateRow->addWidget(angle_);
    // The caption names the plane of the turn, the handler takes the axis perpendicular to it: XY
    // turns about Z.
    addButton(this, rotateRow, kTrRotateXY, "XY", [this] { rotate('Z'); });
    addButton(this, rotateRow, kTrRotateYZ, "YZ", [this] { rotate('X'); });
    addButton(this, rotateRow, kTrRotateXZ, "XZ", [this] { rotate('Y'); });

    auto* mirrorRow = new QHBoxLayout(addGroup(this, column, "Ayna"));
    addButton(this, mirrorRow, kTrMirrorX, "X", [this] { mirror('X'); });
    addButton(this, mirrorRow, kTrMirrorY, "Y", [this] { mirror('Y'); });
    addButton(this, mirrorRow, kTrMirrorZ, "Z", [this] { mirror('Z'); });

    // Scale and move: one field and one check box per axis, then "Yap!".
    const struct {
        const char* title;
        int firstField, firstBox, apply;
        const char* initial[3];
        // These point at the member arrays, so that the loop below fills the page's own fields
        // with the widgets it creates.
        QLineEdit** fields;
        QCheckBox** boxes;
        void (TransformPage::*action)();
    } axisGroups[] = {
        {"(%) Scale", kTrScaleX, kTrScaleCheckX, kTrScaleApply, {"50", "50", "50"}, scale_, scaleAxis_,
         &TransformPage::scale},
        {"Move", kTrMoveX, kTrMoveCheckX, kTrMoveApply, {"0", "0", "12"}, move_, moveAxis_, &TransformPage::translate},
    };
    for (const auto& group : axisGroups) {
        auto* grid = new QGridLayout(addGroup(this, column, group.title));
        grid->setSpacing(2);
        for (int i = 0; i < 3; ++i) {
            group.boxes[i] = new QCheckBox(kAxisNames[i], this);
            // Relies on the numbers of X, Y and Z being consecutive: the scale boxes become 1153,
            // 1154 and 1155.
            group.boxes[i]->setObjectName(name(group.firstBox + i));
            group.boxes[i]->setChecked(true);
            grid->addWidget(group.boxes[i], 0, i);
            group.fields[i] = addField(group.firstField + i, group.initial[i]);
            grid->addWidget(group.fields[i], 1, i);
        }
        auto* applyRow = new QHBoxLayout();
        // Copied out because axisGroups is gone once the constructor returns, while the lambda
        // runs on later clicks.
        const auto action = group.action;
        addButton(this, applyRow, group.apply, "Yap!", [this, action] { (this->*action)(); });
        grid->addLayout(applyRow, 2, 0, 1, 3);
    }

    auto* skewGroup = addGroup(this, column, "Skew");
    auto* skewGrid = new QGridLayout(skewGroup);
    skewGrid->setSpacing(2);
    skewAmount_ = addField(kTrSkewAmount, "12");
    skewGrid->addWidget(skewAmount_, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // The layout moves the three buttons under one parent, the group box, where Qt lets only
        // one be checked at a time.
        skewDirection_[i] = new QRadioButton(kAxisNames[i], this);
        skewDirection_[i]->setObjectName(name(kTrSkewDirX + i));
        skewGrid->addWidget(skewDirection_[i], 0, i + 1);
    }
    skewDirection_[0]->setChecked(true);
    skewGrid->addWidget(new QLabel("Yuz:", this), 1, 0);
    auto* sides = new QGridLayout();
    // side is twice the axis index, plus one for the positive face, so +Y is 2 * 1 + 1 = 3; skew()
    // halves it to get the axis back.
    const struct {
        int control;
        const char* caption;
        int side;
    } skewButtons[] = {
        {kTrSkewPlusX, "+X", 1}, {kTrSkewMinusX, "-X", 0}, {kTrSkewPlusY, "+Y", 3},
        {kTrSkewMinusY, "-Y", 2}, {kTrSkewPlusZ, "+Z", 5}, {kTrSkewMinusZ, "-Z", 4},
    };
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(skewButtons[i].caption, this);
        button->setObjectName(name(skewButtons[i].control));
        const int side = skewButtons[i].side;
        connect(button, &QPushButton::clicked, this, [this, side] { skew(side); });
        // Fills column by column, plus above minus: i = 3, the -Y button, lands in row 1, column
        // 1.
        sides->addWidget(button, i % 2, i / 2);
    }
    skewGrid->addLayout(sides, 1, 1, 2, 3);
    column->addStretch(1);
    fitToolBarWidth(*this);
}

QLineEdit* TransformPage::addField(int control, const char* text) {
    auto* field = new QLineEdit(text, this);
    field->setObjectName(name(control));
    return field;
}

void TransformPage::rotate(char axis) {
    const auto degrees = readFieldFloat(angle_->text());
    if (!degrees || !context_.tools || !context_.tools->selection) return;
    // Typed degrees become radians here: the initial 15 gives about 0.262.
    context_.tools->edit("Dondurme",
                         [&] { rotateSelection(*context_.tools->selection, axis, *degrees * kRadiansPerDegree); });
    refresh();
}

void TransformPage::mirror(char axis) {
    if (!context_.tools || !context_.tools->selection) return;
    context_.tools->edit("Aynalama", [&] { mirrorSelection(*context_.tools->selection, axis); });
    refresh();
}

void TransformPage::scale() {
    AxisMask mask{};
    auto percent = readAxes(scale_, scaleAxis_, 100.0f, mask);
    if (!percent || !context_.tools || !context_.tools->selection) return;
    // The lower limit applies before the division: 50 gives 0.5, 5 is raised to 10 and gives 0.1,
    // and an unchecked axis has 100, so 1.0.
    const Vector3 factors{std::max(percent->x, kSmallestScalePercent) / 100.0f,
                          std::max(percent->y, kSmallestScalePercent) / 100.0f,
                          std::max(percent->z, kSmallestScalePercent) / 100.0f};
    context_.tools->edit("Olcekleme", [&] { scaleSelection(*context_.tools->selection, mask, factors); });
    refresh();
}

void TransformPage::translate() {
    AxisMask mask{};
    const auto delta = readAxes(move_, moveAxis_, 0.0f, mask);
    if (!delta || !context_.tools || !context_.tools->selection) return;
    if (context_.tools->editor) context_.tools->editor->move("Tasima", *delta, mask);
    else moveSelection(*context_.tools->selection, *delta, mask);
    refresh();
}

void TransformPage::skew(int side) {
    const auto amount = readFieldFloat(skewAmount_->text());
    if (!amount || !context_.tools || !context_.tools->selection) return;
    // The shear runs along the chosen direction; along the dragged side's own axis there is none.
    const int sideAxis = side / 2;
    float shear[3] = {0.0f, 0.0f, 0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        // For side 5 (+Z) with X chosen and 12 typed the shear is (12, 0, 0); with Z chosen
        // nothing matches and skewSelection gets a zero vector.
        if (axis != sideAxis && skewDirection_[axis]->isChecked()) {
            shear[axis] = *amount;
            break;
        }
    }
    context_.tools->edit("Egme",
                         [&] { skewSelection(*context_.tools->selection, side, Vector3{shear[0], shear[1], shear[2]}); });
    refresh();
}
