// Mouse and keyboard of the perspective view: navigation with the cursor kept in the middle,
// picks through the clicked pixel, cursors.
#include <GL/glu.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "tools/WorkModeActions.h"
#include "views/KeyCodes.h"
#include "views/PerspectiveView.h"
#include "views/ViewInput.h"

namespace {
// Window depth runs from 0 at the near plane to 1 at the far plane. Another depth in between would
// give the same ray, as only the direction from the eye is used.
constexpr double kPickDepth = 0.9;  // window depth of the point the pick ray goes through
}

void PerspectiveView::takeFocus() {
    // Mouse moves call this constantly, so a view that already has focus must not activate its
    // window again.
    if (hasFocus()) return;
    setFocus(Qt::MouseFocusReason);
    activateWindow();
}

void PerspectiveView::setViewCursor(int id) {
    if (id == cursorId_) return;
    cursorId_ = id;
    setCursor(viewCursor(id));
}

void PerspectiveView::warpCursorToMiddle() {
    // The next move is measured from the middle: in a 640 by 480 view the cursor goes to (320,
    // 240), and a move to (325, 240) gives a dx of 5.
    lastMouseX = width() / 2;
    lastMouseY = height() / 2;
    QCursor::setPos(mapToGlobal(QPoint(lastMouseX, lastMouseY)));
}

void PerspectiveView::pickFromPerspective(int x, int y) {
    GLdouble px, py, pz;
    // Window y counts from the bottom, client y from the top: in a viewport 480 high, y 100
    // becomes 380. Before the first paint the matrices are all zero and cannot be inverted, so the
    // pick ends with the report.
    if (gluUnProject(x, viewport[3] - y, kPickDepth, modelview, projection, viewport, &px, &py, &pz) != GL_TRUE) {
        shared_.report("Failed to unproject");
        return;
    }
    const Vector3 origin = camera.position;
    const Vector3 through{static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz)};
    const Vector3 direction = normalized(through - origin);
    PickAction(shared_.tools, origin, direction, shared_.heldModifiers());
}

void PerspectiveView::enterEvent(QEnterEvent*) { takeFocus(); }

void PerspectiveView::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x()), y = static_cast<int>(event->position().y());
    // The warp back to the middle arrives as a move of its own.
    if (x == width() / 2 && y == height() / 2) return;
    takeFocus();
    if (shared_.isKeyDown(kVkSpace)) {
        navigate(shared_.leftDown, shared_.rightDown, x - lastMouseX, y - lastMouseY);
        // Putting the cursor back after each move lets a navigation go on without stopping at the
        // screen's edge.
        warpCursorToMiddle();
        return;
    }
    const int held = heldKeyCursor(shared_);
    // A negative result means no held key sets a cursor, so the work mode decides.
    setViewCursor(held >= 0 ? held : workModeCursor(shared_.workMode));
    lastMouseX = x;
    lastMouseY = y;
}

void PerspectiveView::mousePressEvent(QMouseEvent* event) {
    recordMouseButton(shared_, *event, true);
    const bool space = shared_.isKeyDown(kVkSpace);
    if (event->button() == Qt::RightButton) {
        if (space) setViewCursor(kCursorNavigate);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Space comes before M, and M before picking, so a click that starts a navigation never picks.
    if (space) {
        setViewCursor(kCursorNavigate);
    } else if (shared_.isKeyDown('M')) {
        const QPoint screen = event->globalPosition().toPoint();
        // The callback gets screen coordinates, not client ones, and may be unset.
        if (shared_.setSplitCentre) shared_.setSplitCentre(screen.x(), screen.y());
    } else {
        pickFromPerspective(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
    }
}

void PerspectiveView::mouseReleaseEvent(QMouseEvent* event) {
    recordMouseButton(shared_, *event, false);
    if (event->button() == Qt::LeftButton && shared_.isKeyDown(kVkSpace)) setViewCursor(kCursorNavigate);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        shared_.tools.refreshViewsAndStatus();
}

void PerspectiveView::keyPressEvent(QKeyEvent* event) {
    // Auto-repeats are left out, or holding Space would keep pulling the cursor back and lose
    // movement.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) warpCursorToMiddle();
    // The perspective view passes auto-repeats on too.
    if (recordKeyPress(shared_, *event, true) == 0) {
        GlViewWidget::keyPressEvent(event);
        return;
    }
    const int held = heldKeyCursor(shared_);
    if (held >= 0) setViewCursor(held);
}

void PerspectiveView::keyReleaseEvent(QKeyEvent* event) {
    // The release is recorded first so that the test below sees the new key state.
    recordKeyRelease(shared_, *event);
    if (!shared_.isKeyDown(kVkSpace)) setViewCursor(workModeCursor(shared_.workMode));
}

void PerspectiveView::focusInEvent(QFocusEvent* event) {
    // A key released while another window has the focus sends no release here, so the input state
    // starts afresh.
    shared_.clearInput();
    GlViewWidget::focusInEvent(event);
}

void PerspectiveView::focusOutEvent(QFocusEvent* event) {
    shared_.clearInput();
    GlViewWidget::focusOutEvent(event);
}
