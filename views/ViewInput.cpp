/*
 * Turns Qt key and mouse events into the held-key table and button flags the views share, and
 * passes key presses to the shell's handler.
 */
#include "views/ViewInput.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "views/KeyCodes.h"
#include "views/ViewShared.h"

int recordKeyPress(ViewShared& shared, const QKeyEvent& event, bool passRepeats) {
    const int code = virtualKeyCode(event);
    if (code == 0) return 0;
    if (shared.keyDown != nullptr) shared.keyDown[code] = 1;
    if ((passRepeats || !event.isAutoRepeat()) && shared.handleKey) shared.handleKey(code);
    return code;
}

void recordKeyRelease(ViewShared& shared, const QKeyEvent& event) {
    const int code = virtualKeyCode(event);
    // Auto-repeat releases are skipped, because the key is still held and its flag must stay set.
    if (code == 0 || event.isAutoRepeat()) return;
    if (shared.keyDown != nullptr) shared.keyDown[code] = 0;
}

void recordMouseButton(ViewShared& shared, const QMouseEvent& event, bool down) {
    if (event.button() == Qt::LeftButton) shared.leftDown = down;
    if (event.button() == Qt::RightButton) shared.rightDown = down;
}
