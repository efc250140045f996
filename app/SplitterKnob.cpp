/*
 * Turns a left-button drag into two callbacks: moved_ on mouse moves while the button is held,
 * then released_ once at the end. The press sets dragging_, which the other two handlers check.
 */
#include "app/SplitterKnob.h"

#include <QMouseEvent>
#include <QPainter>

SplitterKnob::SplitterKnob(QWidget* parent, std::function<void(QPoint)> moved, std::function<void()> released)
    : QWidget(parent), moved_(std::move(moved)), released_(std::move(released)) {
    setObjectName("TarnSplitter");
    setWindowTitle("SPL");
    setCursor(Qt::SizeAllCursor);
    setToolTip(QString::fromUtf8(kTooltip));
    setGeometry(60, 100, 4, 4);
}

void SplitterKnob::mousePressEvent(QMouseEvent* event) {
    // Qt keeps the mouse with this widget while a button is held.
    if (event->button() == Qt::LeftButton) dragging_ = true;
}

void SplitterKnob::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton) && parentWidget())
        moved_(mapTo(parentWidget(), event->position().toPoint()));
}

void SplitterKnob::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button in mid-drag does not end the drag.
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    released_();
}

void SplitterKnob::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline covers one pixel more than its rectangle's size, so the 4x4 knob draws a
    // 3x3 rectangle to stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
