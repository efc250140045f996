#pragma once

class QCursor;
class QWidget;
struct HandleHits;
struct ViewShared;

// The cursors of the views: the editor's own pictures under their resource numbers, and the
// system shapes under small numbers of their own.
enum ViewCursorId : int {
    kCursorArrow = 0,
    kCursorSizeAll = 1,
    kCursorSizeWE = 2,
    kCursorSizeNS = 3,
    kCursorSizeNESW = 4,
    kCursorSizeNWSE = 5,
    kCursorNavigate = 152,     // navigating with a button held
    kCursorTexture = 153,      // texture work mode
    kCursorSkew = 154,         // over an edge handle while handles skew
    kCursorSpace = 157,        // Space held without a button
    kCursorPlaceEntity = 161,
    kCursorPlaceBrush = 162,
    kCursorCut = 163,
    kCursorHandle = 164,       // over the centre and cut handles
    kCursorVertex = 165,       // "K" held
};

int workModeCursor(int workMode);
// The cursor of a held Space, "M" or "K", or -1 when none of them is held.
int heldKeyCursor(const ViewShared& shared);
// The cursor over the handles hit; the work mode's cursor when none was hit.
int handleCursor(const HandleHits& hits, bool handleSkew, int workMode);

// The cursor of that number (the arrow for unknown numbers). Needs the application.
QCursor viewCursor(int id);
