/*
 * Shows the selected triangles' texture coordinates over the repeated texture and lets mouse drags
 * change them. The canvas turns pixels into view units, where one texture repetition is 100 high,
 * and hands each drag step to the uv functions, which work on the dialog's coordinate and flag
 * arrays. After a step that changed coordinates, writeBack() sends the whole array to the document
 * through the edit hook, so the document follows while the user drags. The session opened in the
 * constructor is closed in done(), and a backup taken before the first change lets restore() undo
 * the work.
 */
#include "app/dialogs/UvEditorDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"
#include "edit/MeshEdit.h"

namespace {
struct OperationButton {
    int control;
    const char* caption;
    UvOperation operation;
    const char* hint;
};
// The position in this table also fixes the button's place in the two-column grid: entry i goes to
// row i / 2, column i % 2, so Select (3) lands in row 1, column 1.
constexpr OperationButton kOperations[] = {
    {kUvScale, "Scale", UvOperation::Scale,
     "Sol mouse tusunu drag ederek secilen noktalarin \r\nbuyuklugunu ayarla\r\nOrantiyi korumak icin CTRL'yi basili tut"},
    {kUvMove, "Move", UvOperation::Move, "Sol mouse tusunu drag ederek secimi kaydir."},
    {kUvRegion, "Region", UvOperation::Region, "Sol mouse tusunu drag ederek projekt edilecek \r\nbolgeyi sec."},
    {kUvSelect, "Select", UvOperation::Select,
     "Sol mouse tusunu drag ederek secim yap. \r\nSHIFT'e basili tutarak secime ekle, \r\nCTRL'e basili tutarak secimden cikar"},
    {kUvPan, "Pan", UvOperation::Pan, "Sol mouse tusunu drag ederek goruntuyu kaydir\r\nSag mouse tusunu drag ederek ZOOM yap"},
    {kUvRotate, "Rotate", UvOperation::Rotate, "Sol mouse tusunu asagi-yukari drag ederek dondur"},
};

// The drag rectangle keeps the press point in its min fields and the current point in its max
// fields, so dragging left or down leaves them reversed. A drag from (80, 20) to (30, 60) comes
// out as (30, 20) .. (80, 60).
UvRect ordered(const UvRect& r) {
    return {std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX), std::max(r.minY, r.maxY)};
}
}  // namespace

UvCanvas::UvCanvas(UvEditorDialog& editor) : QWidget(&editor), editor_(editor) {
    setObjectName(controlName(kUvView));
    setMinimumSize(320, 320);
    setMouseTracking(false);
}

// View units grow upwards and pixels downwards, hence the swapped sign for y. The pan point lies
// in the middle of the widget, and zoom is units per pixel: with panX 0, zoom 0.5 and a width of
// 400, x = 100 lands on pixel 100 / 0.5 + 200 = 400.
QPointF UvCanvas::toScreen(float x, float y) const {
    const UvView& v = editor_.view;
    return {(x - v.panX) / v.zoom + width() / 2, height() / 2 - (y - v.panY) / v.zoom};
}

void UvCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const UvView& v = editor_.view;
    const float aspect = editor_.aspect();
    // Tiles keep the picture's proportions: a 256 x 128 texture has aspect 2 and covers 200 x 100
    // units.
    const float tileW = 100.0f * aspect, tileH = 100.0f;
    const QImage& texture = editor_.texture();
    if (!texture.isNull()) {
        // The texture repeats across the view; one repetition covers (0, 0) .. (100 aspect, 100).
        float left, bottom, right, top;
        // Pixel (0, height) is the lower left corner and (width, 0) the upper right one, which
        // gives the visible range in view units. The loops start at the tile boundary at or below
        // it: with tiles 100 wide and left = -150, floor(-1.5) * 100 starts at -200, so the partly
        // visible tile is drawn too.
        v.viewPoint(0, height(), width(), height(), left, bottom);
        v.viewPoint(width(), 0, width(), height(), right, top);
        for (float x = std::floor(left / tileW) * tileW; x < right; x += tileW)
            for (float y = std::floor(bottom / tileH) * tileH; y < top; y += tileH)
                p.drawImage(QRectF(toScreen(x, y + tileH), toScreen(x + tileW, y)), texture);
    }
    if (editor_.showAxes()) {
        const struct {
            float at;
            bool vertical;
            QColor colour;
        } lines[] = {{0, true, QColor::fromRgbF(0.7f, 0.7f, 0.2f)}, {0, false, QColor::fromRgbF(0.7f, 0.7f, 0.2f)},
                     {tileW, true, QColor::fromRgbF(0.3f, 0.3f, 0.1f)}, {tileH, false, QColor::fromRgbF(0.3f, 0.3f, 0.1f)}};
        for (const auto& l : lines) {
            p.setPen(l.colour);
            const QPointF a = l.vertical ? toScreen(l.at, 0) : toScreen(0, l.at);
            if (l.vertical) p.drawLine(QPointF(a.x(), 0), QPointF(a.x(), height()));
            else p.drawLine(QPointF(0, a.y()), QPointF(width(), a.y()));
        }
    }
    const UvCorners& st = editor_.corners();
    const UvFlags& flags = editor_.flags();
    // Coordinates are stored as fractions of the texture; with aspect 2, s = 0.5 becomes x = 100,
    // the middle of a tile 200 wide.
    auto at = [&](size_t i) { return toScreen(100.0f * aspect * st[i].s, 100.0f * st[i].t); };
    // Three consecutive corners make one triangle, with no sharing between triangles. The (j + 1)
    // % 3 below closes the outline: 0-1, 1-2, 2-0.
    for (size_t t = 0; t + 2 < st.size(); t += 3)
        for (size_t j = 0; j < 3; ++j) {
            p.setPen(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
            p.drawLine(at(t + j), at(t + (j + 1) % 3));
            // Flags run parallel to the corners; a set flag marks a selected point, drawn red
            // instead of yellow.
            p.setPen(QPen(flags[t + j] ? QColor::fromRgbF(0.8f, 0.2f, 0.2f) : QColor::fromRgbF(0.8f, 0.8f, 0.2f), 4));
            p.drawPoint(at(t + j));
        }
    // The region rectangle stays visible after the button is released because remap() uses it
    // later; the selection rectangle shows only during the drag.
    const bool region = editor_.operation() == UvOperation::Region;
    if (region || (editor_.operation() == UvOperation::Select && leftHeld_)) {
        const UvRect r = ordered(editor_.drag);
        p.setPen(region ? QColor::fromRgbF(0.8f, 0.8f, 0.8f) : QColor::fromRgbF(0.8f, 0.2f, 0.2f));
        // The larger y is higher on the screen, so (minX, maxY) is the top left corner of the
        // rectangle.
        p.drawRect(QRectF(toScreen(r.minX, r.maxY), toScreen(r.maxX, r.minY)));
    }
}

void UvCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) return;
    last_ = pos;
    leftHeld_ = event->button() == Qt::LeftButton;
    // Both corners start at the press point, so a click without movement leaves a rectangle of no
    // size and nothing of the previous drag survives.
    editor_.view.viewPoint(pos.x(), pos.y(), width(), height(), editor_.drag.minX, editor_.drag.minY);
    editor_.drag.maxX = editor_.drag.minX;
    editor_.drag.maxY = editor_.drag.minY;
}

void UvCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const bool left = event->buttons() & Qt::LeftButton, right = event->buttons() & Qt::RightButton;
    // Positions outside the canvas are skipped without moving last_, so a drag that leaves at x =
    // 10 and returns at x = 60 gives one step with dx = 50.
    if ((!left && !right) || !rect().contains(pos)) return;
    const int dx = pos.x() - last_.x(), dy = pos.y() - last_.y();
    bool changed = false;
    switch (editor_.operation()) {
    // Scale, Move and Rotate run with either button, and each works on the movement since the last
    // handled position, not since the press.
    case UvOperation::Scale:
        uvScale(editor_.st_, editor_.flags_, dx, dy, event->modifiers() & Qt::ControlModifier, editor_.aspect_);
        changed = true;
        break;
    case UvOperation::Move:
        uvMove(editor_.st_, editor_.flags_, dx, dy, editor_.view.zoom, editor_.aspect_);
        changed = true;
        break;
    case UvOperation::Rotate:
        uvRotate(editor_.st_, editor_.flags_, dy);
        changed = true;
        break;
    case UvOperation::Pan:
        // Pan is the one operation that tells the buttons apart: left shifts the view and right
        // zooms by the vertical movement. Neither touches the coordinates, so nothing is written
        // to the document.
        if (left) editor_.view.pan(dx, dy);
        else editor_.view.zoomBy(dy);
        break;
    case UvOperation::Region:
    case UvOperation::Select:
        editor_.view.viewPoint(pos.x(), pos.y(), width(), height(), editor_.drag.maxX, editor_.drag.maxY);
        break;
    }
    if (changed) editor_.writeBack();
    last_ = pos;
    update();
}

void UvCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
    // Releasing the left button outside the canvas makes no selection; leftHeld_ has already been
    // cleared above, so the state stays right.
    if (event->button() != Qt::LeftButton || !rect().contains(pos)) return;
    editor_.view.viewPoint(pos.x(), pos.y(), width(), height(), editor_.drag.maxX, editor_.drag.maxY);
    // The selection is applied once, at the release, with the modifier keys held at that moment.
    // It changes flags only, so no writeBack() is needed.
    if (editor_.operation() == UvOperation::Select)
        uvSelect(editor_.st_, editor_.flags_, ordered(editor_.drag), event->modifiers() & Qt::ShiftModifier,
                 event->modifiers() & Qt::ControlModifier, editor_.aspect_);
    update();
}

UvEditorDialog::UvEditorDialog(UvEditorHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks)) {
    nameDialog(this, kUvEditorDialog, "UV Editor");
    auto* row = new QHBoxLayout(this);
    canvas_ = new UvCanvas(*this);
    row->addWidget(canvas_, 1);
    auto* column = new QVBoxLayout();
    row->addLayout(column);

    auto* projection = new QGroupBox("Projection", this);
    auto* projectionRow = new QHBoxLayout(projection);
    projection_ = makeControl<QComboBox>(kUvProjection, this);
    projection_->addItems({"Pers", "XY", "XZ", "YZ"});  // sorted
    projectionRow->addWidget(projection_);
    auto* remapButton = makeControl<QPushButton>(kUvRemap, this, QString("Remap!"));
    connect(remapButton, &QPushButton::clicked, this, [this] { remap(); });
    projectionRow->addWidget(remapButton);
    column->addWidget(projection);

    auto* operations = new QGroupBox("Operasyon", this);
    auto* grid = new QGridLayout(operations);
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < std::size(kOperations); ++i) {
        auto* b = makeControl<QPushButton>(kOperations[i].control, this, QString(kOperations[i].caption));
        b->setCheckable(true);
        group->addButton(b);
        const UvOperation op = kOperations[i].operation;
        connect(b, &QPushButton::clicked, this, [this, op] { setOperation(op); });
        grid->addWidget(b, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    column->addWidget(operations);
    axes_ = makeControl<QCheckBox>(kUvShowAxes, this, QString("Axis'i Goster"));
    // The overload has to be named because QWidget::update has several; the one without arguments
    // redraws the whole canvas.
    connect(axes_, &QCheckBox::toggled, canvas_, qOverload<>(&QWidget::update));
    column->addWidget(axes_);
    hint_ = makeControl<QPlainTextEdit>(kUvHint, this);
    hint_->setReadOnly(true);
    column->addWidget(hint_);
    auto* apply = makeControl<QPushButton>(kUvApply, this, QString("Degisimi Uygula"));
    connect(apply, &QPushButton::clicked, this, [this] { keep(); });
    auto* cancel = makeControl<QPushButton>(kUvCancel, this, QString("Degisimi Iptal Et"));
    connect(cancel, &QPushButton::clicked, this, [this] { restore(); });
    column->addWidget(apply);
    column->addWidget(cancel);
    column->addStretch(1);
    // Comes after the buttons, the hint field and the canvas exist, since setOperation() uses all
    // three.
    setOperation(UvOperation::Select);

    // Leaving here keeps the coordinate array empty and the session unopened, so writeBack() and
    // remap() return at once and done() has no session to end.
    if (hooks_.texture.isNull()) {
        if (hooks_.warn) hooks_.warn(hooks_.texturePath);
        return;  // nothing to edit without the picture
    }
    aspect_ = static_cast<float>(hooks_.texture.width()) / static_cast<float>(std::max(1, hooks_.texture.height()));
    if (hooks_.document) st_ = selectedTriangleTexCoords(*hooks_.document);
    // The backup and the flags take their size from the coordinates just read. One flag belongs to
    // each corner, and none is selected at the start.
    backup_ = st_;
    flags_.assign(st_.size(), 0);
    if (!st_.empty() && hooks_.beginSession) {
        hooks_.beginSession();
        inSession_ = true;
    }
}

// accept() and reject() both end up here. Clearing inSession_ keeps a second call from ending the
// session twice.
void UvEditorDialog::done(int result) {
    if (inSession_ && hooks_.endSession) hooks_.endSession();
    inSession_ = false;
    QDialog::done(result);
}

void UvEditorDialog::setOperation(UvOperation operation) {
    operation_ = operation;
    for (const OperationButton& b : kOperations) {
        // The check marks are set here as well as by the button group, so a call from code, such
        // as the one in the constructor, shows the right button too.
        if (auto* button = findChild<QPushButton*>(controlName(b.control))) button->setChecked(b.operation == operation);
        if (b.operation == operation) hint_->setPlainText(displayLines(b.hint));
    }
    canvas_->update();
}

bool UvEditorDialog::showAxes() const { return axes_->isChecked(); }

void UvEditorDialog::writeBack() {
    if (!hooks_.edit || st_.empty()) return;
    // The lambda carries its own copy of the full array instead of a difference, so each write
    // stands alone and can replace the one before it in the session.
    const UvCorners written = st_;
    hooks_.edit([written](MapDocument& d) { return writeSelectedTriangleTexCoords(d, written); });
}

void UvEditorDialog::remap() {
    // The projection needs the rectangle drawn in the Region operation; in other operations drag
    // may hold a selection rectangle or a mere press point.
    if (operation_ != UvOperation::Region || !hooks_.document || st_.empty()) return;
    // The plane is chosen by the text of the entry and not by its index, so the order of the
    // entries is free but their wording is not.
    const QString plane = projection_->currentText().toLower();
    Vector3 u, v;
    if (plane == "pers") {
        if (hooks_.perspectiveAxes) hooks_.perspectiveAxes(u, v);
    } else if (plane == "xy") {
        u = {1, 0, 0}, v = {0, 1, 0};
    } else if (plane == "yz") {
        u = {0, 1, 0}, v = {0, 0, 1};
    } else if (plane == "xz") {
        u = {1, 0, 0}, v = {0, 0, 1};
    } else {
        if (hooks_.warn) hooks_.warn("Illegal operasyon!!!");
        return;
    }
    // Positions are read from the document's selected triangles and have to line up with st_,
    // which was read from the same selection. The flags are not passed, so it makes no difference
    // which points are marked.
    uvRemap(st_, selectedTrianglePositions(*hooks_.document), u, v, ordered(drag), aspect_);
    canvas_->update();
    writeBack();
}

void UvEditorDialog::keep() { accept(); }

void UvEditorDialog::restore() {
    st_ = backup_;
    // The old coordinates are written before reject(), because reject() leads to done(), which
    // ends the session the write belongs to.
    writeBack();
    reject();
}

int RunUvEditor(QWidget* parent, UvEditorHooks hooks) {
    UvEditorDialog dialog(std::move(hooks), parent);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
