// Mouse and keyboard of an orthographic view: navigation, the region and its handles, the
// context menu, cursors and the status bar's position field.
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>

#include "core/MapDocument.h"
#include "edit/Clip.h"
#include "edit/Transforms.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"
#include "tools/Region.h"
#include "tools/WorkModeActions.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"
#include "views/ViewContextMenu.h"
#include "views/ViewInput.h"

namespace {

constexpr const char* kVerticesOnlyText = "Sadece Kose Edit modunda\r\nkose koyulabilir";

int clientX(const QMouseEvent& e) { return static_cast<int>(e.position().x()); }
int clientY(const QMouseEvent& e) { return static_cast<int>(e.position().y()); }

}  // namespace

// Runs on each mouse move, so the early return keeps the window from being raised again and again.
// Gaining the focus also clears the shared key and button state through focusInEvent.
void OrthoView::takeFocus() {
    if (hasFocus()) return;
    setFocus(Qt::MouseFocusReason);
    activateWindow();
    raise();
}

// Remembering the id avoids setting the same cursor again on each mouse move.
void OrthoView::setViewCursor(int id) {
    if (id == cursorId_) return;
    cursorId_ = id;
    setCursor(viewCursor(id));
}

// In a view 400 wide, 450 becomes 399 and -20 becomes 0. The inner max keeps the upper limit from
// falling below 0 in an empty view, which std::clamp does not allow.
void OrthoView::clampToClient(int& x, int& y) const {
    x = std::clamp(x, 0, std::max(0, width() - 1));
    y = std::clamp(y, 0, std::max(0, height() - 1));
}

void OrthoView::showPosition(int x, int y) const {
    if (!shared_.showPosition) return;
    const Vector3 p = screenToWorld(x, y);
    // The casts cut toward zero, so -3.7 is shown as -3. The axis the view looks along has no
    // meaningful value and is shown as a dash.
    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y), pz = static_cast<int>(p.z);
    char text[96];
    switch (camera.viewId) {
        case kViewYZ: std::snprintf(text, sizeof text, "X: -\tY: %d\tZ: %d\t", py, pz); break;
        case kViewXZ: std::snprintf(text, sizeof text, "X: %d\tY: -\tZ: %d\t", px, pz); break;
        default: std::snprintf(text, sizeof text, "X: %d\tY: %d\tZ: -\t", px, py); break;
    }
    shared_.showPosition(text);
}

// A click at y 10, z 20 in the YZ view, with the XY view centred on x 64, places the entity at
// (64, 10, 20). If the other view does not exist, the coordinate from p stays.
void OrthoView::createPointEntityAt(const Vector3& p, const std::string& className) {
    if (shared_.document == nullptr) return;
    Vector3 origin = p;
    // The coordinate this view does not show comes from another view's centre.
    switch (camera.viewId) {
        case kViewYZ: if (shared_.viewXY) origin.x = shared_.viewXY->camera.centre.x; break;
        case kViewXZ: if (shared_.viewXY) origin.y = shared_.viewXY->camera.centre.y; break;
        default: if (shared_.viewXZ) origin.z = shared_.viewXZ->camera.centre.z; break;
    }
    shared_.tools.edit("Entity yerlestirme",
                       [&] { addPointEntity(*shared_.document, shared_.entDefs, origin, className); });
    shared_.tools.refreshViewsAndStatus();
}

// ---- mouse ----

void OrthoView::enterEvent(QEnterEvent*) { takeFocus(); }

void OrthoView::mouseMoveEvent(QMouseEvent* event) {
    int x = clientX(*event), y = clientY(*event);
    // While a press is confined, a drag that leaves the view acts as if it stopped at the edge.
    if (confined_) clampToClient(x, y);
    takeFocus();
    // Held keys take precedence over the tools: Space navigates, while M and K change just the
    // cursor, so no region is dragged under them.
    if (shared_.isKeyDown(kVkSpace)) {
        navigate(shared_.leftDown, shared_.rightDown, x - lastMouseX, y - lastMouseY);
    } else if (shared_.isKeyDown('M')) {
        setViewCursor(kCursorSizeAll);
    } else if (shared_.isKeyDown('K')) {
        setViewCursor(kCursorVertex);
    } else {
        setViewCursor(workModeCursor(shared_.workMode));
        dragOrHover(x, y);
    }
    // Stored after the handling above, which needs the previous position for its differences and
    // hit tests.
    lastMouseX = x;
    lastMouseY = y;
    showPosition(x, y);
}

void OrthoView::dragOrHover(int x, int y) {
    ToolContext& tools = shared_.tools;
    const ToolState& s = tools.state;
    const bool skew = shared_.options != nullptr && shared_.options->handleskew;
    if (s.regionState == ToolState::kRegionNone || s.regionState == ToolState::kRegionDragging) {
        // The press event is sent on each move as well, so the same event both begins a region and
        // stretches it.
        if (shared_.leftDown) UpdateRegion(tools, ToolState::kRegionPress, screenToWorld(x, y), viewId());
        return;
    }
    if (!shared_.leftDown) {
        // With the button up this hit test serves the cursor alone. Its result is not kept in
        // hits_, which belongs to the press.
        const ViewHandles handles = ViewHandles::place(frame(), s.regionAnchor, s.regionCorner);
        setViewCursor(handleCursor(hitHandles(handles, s.workMode, s.regionState, x, y, lastMouseX, lastMouseY), skew,
                                   s.workMode));
        return;
    }
    // Uses the handles found at the press, so a handle stays grabbed when the mouse gets ahead of
    // it.
    setViewCursor(handleCursor(hits_, skew, s.workMode));
    bool moved = false;
    // Each move starts again from the selection at the press, so nothing builds up.
    tools.dragTo([&] {
        moved = dragHandle(tools, frame(), hits_, x, y, skew);
        // The selection follows the box on every move.
        if (moved && s.regionState == ToolState::kRegionSelectionBounds && tools.selection != nullptr)
            resizeSelection(*tools.selection, s.regionAnchor, s.regionCorner);
    });
    if (!moved) return;
    tools.invalidateViews();
}

// One notch of the wheel zooms as a right-button drag of this many pixels does.
constexpr float kWheelNotchPixels = 5.0f;
constexpr float kWheelNotch = 120.0f;  // angle delta of one notch

// One notch away from the user gives -120 / 120 * 5 = -5 pixels, and a finer wheel reporting 30
// gives -1.25. The zoom is centred on the cursor.
void OrthoView::wheelEvent(QWheelEvent* event) {
    // Turning the wheel away zooms in, as dragging up does.
    const float pixels = -static_cast<float>(event->angleDelta().y()) / kWheelNotch * kWheelNotchPixels;
    const QPoint at = event->position().toPoint();
    if (camera.zoomAround(at.x(), at.y(), width(), height(), pixels)) redraw();
    event->accept();
}

void OrthoView::mousePressEvent(QMouseEvent* event) {
    // The button is recorded before it is handled, so the handlers below find the shared state up
    // to date.
    recordMouseButton(shared_, *event, true);
    const int x = clientX(*event), y = clientY(*event);
    const QPoint screen = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) {
        leftPress(x, y, screen);
    } else if (event->button() == Qt::RightButton) {
        // The press only shows the cursor; the movement itself comes from mouseMoveEvent while
        // Space is held.
        if (shared_.isKeyDown(kVkSpace)) setViewCursor(kCursorNavigate);
        else openContextMenu(x, y, screen);
    }
}

void OrthoView::leftPress(int x, int y, const QPoint& screen) {
    ToolContext& tools = shared_.tools;
    ToolState& s = tools.state;
    if (shared_.isKeyDown(kVkSpace)) {
        setViewCursor(kCursorNavigate);
    } else if (shared_.isKeyDown('M')) {
        if (shared_.setSplitCentre) shared_.setSplitCentre(screen.x(), screen.y());
    } else if (shared_.isKeyDown('K')) {
        // Loose vertices can be placed only while vertices are the selection kind; otherwise the
        // user gets a message.
        if (shared_.selectionKind == kSelectVertices && shared_.document != nullptr) {
            const Vector3 point = screenToWorld(x, y);
            tools.edit("Nokta ekleme", [&] { shared_.document->looseVertices.addVertex(point); });
            shared_.redrawAll();
        } else if (shared_.showImportantMessage) {
            shared_.showImportantMessage(kVerticesOnlyText);
        }
    } else {
        const Vector3 p = screenToWorld(x, y);
        switch (s.regionState) {
            case ToolState::kRegionNone: UpdateRegion(tools, ToolState::kRegionPress, p, viewId()); break;
            case ToolState::kRegionHeld:
            case ToolState::kRegionSelectionBounds: {
                const ViewHandles handles = ViewHandles::place(frame(), s.regionAnchor, s.regionCorner);
                // Kept until the release, because dragOrHover moves whatever was hit here.
                hits_ = hitHandles(handles, s.workMode, s.regionState, x, y, lastMouseX, lastMouseY);
                if (!hits_.any()) {
                    // A press beside the handles drops the old region and starts a new one at the
                    // same point.
                    UpdateRegion(tools, ToolState::kRegionReset, p, viewId());
                    UpdateRegion(tools, ToolState::kRegionPress, p, viewId());
                } else if (s.workMode == kWorkCut && hits_.cut == 2) {
                    // A press on this cut handle steps to the next side to keep instead of
                    // starting a drag.
                    s.cutSide = static_cast<int>(nextCutSide(static_cast<CutSide>(s.cutSide)));
                    tools.refreshViewsAndStatus();
                } else {
                    const bool skew = shared_.options != nullptr && shared_.options->handleskew;
                    // The name of the edit follows the handle: the centre wins as a move, then an
                    // edge counts as a skew if that option is on, and the rest are resizes.
                    tools.beginDrag(hits_.centre >= 0 ? "Tasima" : (skew && hits_.edge >= 0 ? "Egme" : "Boyutlandirma"));
                }
                break;
            }
            default:
                UpdateRegion(tools, ToolState::kRegionReset, p, viewId());
                UpdateRegion(tools, ToolState::kRegionPress, p, viewId());
                break;
        }
    }
    // Set for each left press, and cleared by the release or by losing the focus.
    confined_ = true;
}

void OrthoView::mouseReleaseEvent(QMouseEvent* event) {
    recordMouseButton(shared_, *event, false);
    if (event->button() == Qt::LeftButton) leftRelease(clientX(*event), clientY(*event));
}

void OrthoView::leftRelease(int x, int y) {
    ToolContext& tools = shared_.tools;
    const ToolState& s = tools.state;
    // Clamped before confined_ is cleared below, so the region ends at the same edge the drag
    // showed.
    if (confined_) clampToClient(x, y);
    if (s.regionState == ToolState::kRegionDragging) {
        UpdateRegion(tools, ToolState::kRegionRelease, screenToWorld(x, y), viewId());
        const bool autoSelect = shared_.options != nullptr && shared_.options->autoselect;
        // s refers to the live state, so the corners are those after the release. In modify mode a
        // plain click, which leaves both corners equal, commits at once, as does any region under
        // autoselect; otherwise it waits for Return.
        if (s.workMode == kWorkModify && (sameCorners(s.regionAnchor, s.regionCorner) || autoSelect))
            CommitRegion(tools, viewId(), shared_.heldModifiers());
    }
    hits_ = HandleHits{};
    confined_ = false;
    // Runs on every left release, also when the press did not begin a drag.
    tools.endDrag();
}

void OrthoView::openContextMenu(int x, int y, const QPoint& screen) {
    QMenu menu(window());
    fillViewContextMenu(menu, shared_.entDefs);
    const int chosen = runViewContextMenu(shared_, menu, screen);
    // The menu took the button's release.
    shared_.rightDown = false;
    // Main menu commands are tried first; other positive numbers index the entity classes, so with
    // 40 classes 1 to 39 are accepted. The entity goes to the point of the right click, not to
    // where the menu item was picked.
    if (const int command = mainMenuCommandFor(chosen)) {
        if (shared_.runCommand) shared_.runCommand(command);
    } else if (chosen > 0 && shared_.entDefs != nullptr && static_cast<size_t>(chosen) < shared_.entDefs->classes.size()) {
        createPointEntityAt(screenToWorld(x, y), shared_.entDefs->classes[static_cast<size_t>(chosen)].name);
    }
}

// ---- keys and focus ----

void OrthoView::keyPressEvent(QKeyEvent* event) {
    // Orthographic views pass a key on once per press.
    if (recordKeyPress(shared_, *event, false) == 0) {
        GlViewWidget::keyPressEvent(event);
        return;
    }
    ToolContext& tools = shared_.tools;
    const int held = heldKeyCursor(shared_);
    // A held navigation key outranks the region, so Return and Escape act only when no such key is
    // down and the region is waiting.
    if (held >= 0) {
        setViewCursor(held);
    } else if (tools.state.regionState == ToolState::kRegionHeld) {
        if (shared_.isKeyDown(kVkReturn)) CommitRegion(tools, viewId(), shared_.heldModifiers());
        else if (shared_.isKeyDown(kVkEscape)) UpdateRegion(tools, ToolState::kRegionReset, Vector3{}, viewId());
    }
}

void OrthoView::keyReleaseEvent(QKeyEvent* event) {
    recordKeyRelease(shared_, *event);
    // While Space is still down, releasing another key must not take away the navigation cursor.
    if (!shared_.isKeyDown(kVkSpace)) setViewCursor(workModeCursor(shared_.workMode));
}

void OrthoView::focusInEvent(QFocusEvent* event) {
    // Releases that happened while another window had the focus were not seen here, so a key or
    // button could otherwise seem held.
    shared_.clearInput();
    GlViewWidget::focusInEvent(event);
}

void OrthoView::focusOutEvent(QFocusEvent* event) {
    shared_.clearInput();
    // The release that would end the confinement may go to another window.
    confined_ = false;
    GlViewWidget::focusOutEvent(event);
}
