#pragma once

class QKeyEvent;
class QMouseEvent;
struct ViewShared;

// Input handling both view kinds share: the key-down table, the mouse-button flags.
// Returns the virtual-key code of a key press after recording it (0 for keys without one); the
// shell's key handler hears it unless it is an auto-repeat and repeats are not passed on.
int recordKeyPress(ViewShared& shared, const QKeyEvent& event, bool passRepeats);
void recordKeyRelease(ViewShared& shared, const QKeyEvent& event);
void recordMouseButton(ViewShared& shared, const QMouseEvent& event, bool down);
