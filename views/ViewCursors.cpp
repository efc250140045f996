/*
 * Chooses a cursor number from held keys, handle hits and the work mode, and turns numbers into
 * QCursor objects. The choosing functions only return numbers; viewCursor builds the matching
 * cursor through makeCursor on first use and keeps it. Custom pictures are stroked from painter
 * paths, and the rest are Qt's standard shapes.
 */
#include "views/ViewCursors.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

#include "views/KeyCodes.h"
#include "views/ViewHandles.h"
#include "views/ViewShared.h"

namespace {

// The path coordinates below are pixels in this square, with y pointing down.
constexpr int kCursorSide = 32;

// A 32 x 32 picture: white lines with a black outline so it shows on every background.
QCursor drawnCursor(int hotX, int hotY, void (*draw)(QPainterPath& path)) {
    QPixmap pixmap(kCursorSide, kCursorSide);
    // A new pixmap has undefined contents, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainterPath path;
    draw(path);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wide black stroke goes first and the white one on top, leaving (3.5 - 1.5) / 2 = 1 pixel
    // of black on either side of the line.
    painter.strokePath(path, QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Painting must end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

void crossAt(QPainterPath& p, float x, float y, float r) {
    p.moveTo(x - r, y);
    p.lineTo(x + r, y);
    p.moveTo(x, y - r);
    p.lineTo(x, y + r);
}

void fourArrows(QPainterPath& p) {
    crossAt(p, 16, 16, 12);
    const float e = 12, a = 4;
    for (int k = 0; k < 4; ++k) {
        // The passes point right, left, down and up.
        const float dx = k == 0 ? 1.0f : (k == 1 ? -1.0f : 0.0f), dy = k == 2 ? 1.0f : (k == 3 ? -1.0f : 0.0f);
        const float tx = 16 + dx * e, ty = 16 + dy * e;
        // The barbs start a pixels back from the tip and a pixels to each side. For the right
        // arrow the tip is (28, 16) and the barbs are (24, 20) and (24, 12).
        p.moveTo(tx - dx * a + dy * a, ty - dy * a + dx * a);
        p.lineTo(tx, ty);
        p.lineTo(tx - dx * a - dy * a, ty - dy * a - dx * a);
    }
}

// Draws a palm and three fingers. Closed, the palm is shorter and the fingers are 3 pixel stubs;
// open, they are 7 pixels long.
void hand(QPainterPath& p, bool closed) {
    p.addRoundedRect(9, closed ? 14 : 10, 14, closed ? 12 : 16, 4, 4);
    for (int f = 0; f < 3; ++f) {
        p.moveTo(12 + 4 * f, closed ? 14 : 10);
        p.lineTo(12 + 4 * f, closed ? 11 : 3);
    }
}

QCursor makeCursor(int id) {
    switch (id) {
        case kCursorNavigate: return drawnCursor(16, 16, [](QPainterPath& p) { hand(p, true); });
        case kCursorSpace: return drawnCursor(16, 16, [](QPainterPath& p) { hand(p, false); });
        case kCursorTexture:
            // The hot spot (2, 30) is the path's first point, the tip at the lower left.
            return drawnCursor(2, 30, [](QPainterPath& p) {
                p.moveTo(2, 30);
                p.lineTo(8, 20);
                p.lineTo(22, 6);
                p.lineTo(26, 10);
                p.lineTo(12, 24);
                p.closeSubpath();
                p.addRect(22, 2, 8, 6);
            });
        case kCursorSkew:
            // A parallelogram whose top edge sits 6 pixels right of its bottom edge.
            return drawnCursor(16, 16, [](QPainterPath& p) {
                p.moveTo(10, 6);
                p.lineTo(28, 6);
                p.lineTo(22, 26);
                p.lineTo(4, 26);
                p.closeSubpath();
            });
        case kCursorPlaceEntity:
            return drawnCursor(16, 16, [](QPainterPath& p) {
                crossAt(p, 16, 16, 10);
                p.addEllipse(QPointF(16, 16), 5, 5);
            });
        case kCursorPlaceBrush:
            // The hot spot is the centre of the small cross, not of the picture; the square to its
            // lower right is only a sign.
            return drawnCursor(8, 8, [](QPainterPath& p) {
                crossAt(p, 8, 8, 7);
                p.addRect(14, 14, 14, 14);
            });
        case kCursorCut:
            // The hot spot is the upper left end of the long line.
            return drawnCursor(4, 4, [](QPainterPath& p) {
                p.moveTo(4, 4);
                p.lineTo(22, 22);
                p.moveTo(4, 12);
                p.lineTo(12, 4);
                p.addEllipse(QPointF(25, 25), 4, 4);
            });
        case kCursorHandle: return drawnCursor(16, 16, fourArrows);
        case kCursorVertex:
            return drawnCursor(16, 16, [](QPainterPath& p) {
                crossAt(p, 16, 16, 12);
                p.addRect(13, 13, 6, 6);
            });
        case kCursorSizeAll: return QCursor(Qt::SizeAllCursor);
        case kCursorSizeWE: return QCursor(Qt::SizeHorCursor);
        case kCursorSizeNS: return QCursor(Qt::SizeVerCursor);
        case kCursorSizeNESW: return QCursor(Qt::SizeBDiagCursor);
        case kCursorSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
        default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

int workModeCursor(int workMode) {
    switch (workMode) {
        case kWorkPlaceEntity: return kCursorPlaceEntity;
        case kWorkPlaceBrush: return kCursorPlaceBrush;
        case kWorkApplyTexture: return kCursorTexture;
        case kWorkCut: return kCursorCut;
        default: return kCursorArrow;
    }
}

int heldKeyCursor(const ViewShared& shared) {
    // Space wins over M, and M over K, when several are held. Either mouse button turns the open
    // hand into the closed one.
    if (shared.isKeyDown(kVkSpace)) return shared.leftDown || shared.rightDown ? kCursorNavigate : kCursorSpace;
    if (shared.isKeyDown('M')) return kCursorSizeAll;
    if (shared.isKeyDown('K')) return kCursorVertex;
    // Zero would not do for "no key", as it is the arrow's number.
    return -1;
}

int handleCursor(const HandleHits& hits, bool handleSkew, int workMode) {
    // A negative field means no hit. The tests run in order of priority, so a centre or cut handle
    // wins over a corner, and a corner over an edge.
    if (hits.centre >= 0 || hits.cut >= 0) return kCursorHandle;
    // Corner numbers alternate between the two diagonals: 0 and 2 share one resize shape, 1 and 3
    // the other.
    if (hits.corner >= 0) return hits.corner % 2 == 0 ? kCursorSizeNWSE : kCursorSizeNESW;
    if (hits.edge >= 0) {
        if (handleSkew) return kCursorSkew;
        // Even edges resize vertically, odd ones horizontally.
        return hits.edge % 2 == 0 ? kCursorSizeNS : kCursorSizeWE;
    }
    return workModeCursor(workMode);
}

QCursor viewCursor(int id) {
    // Made once each: the pictures are drawn on first use.
    static std::map<int, QCursor> made;
    // Unknown numbers are stored too, each with its own arrow entry.
    auto it = made.find(id);
    if (it == made.end()) it = made.emplace(id, makeCursor(id)).first;
    return it->second;
}
