/*
 * Paints the button bar's icons in code on a 16 by 16 pixel grid. Each public function picks a
 * paint routine and hands it to one shared helper, which supplies a transparent pixmap and an
 * antialiased painter. The box and triangle shapes are shared, so related buttons look alike, and
 * later strokes land on top of earlier ones.
 */
#include "app/BarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "views/ViewShared.h"

namespace {
constexpr int kSize = 16;

// Paint runs at once, inside this call, so a routine may refer to locals of its caller.
QIcon draw(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return QIcon(pixmap);
}

const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kRed(200, 30, 20);
const QColor kYellow(230, 190, 40);

// Draws the front, then a lighter top and a darker right side that share the front's edges. Pen
// and brush stay changed afterwards, so callers that draw on set their own pen.
void cube(QPainter& p, const QColor& face) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(face);
    p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(10, 5), QPointF(10, 14), QPointF(2, 14)}));
    p.setBrush(face.lighter(130));
    p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(6, 1), QPointF(14, 1), QPointF(10, 5)}));
    p.setBrush(face.darker(130));
    p.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(14, 1), QPointF(14, 10), QPointF(10, 14)}));
}

void triangleMesh(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(120, 170, 120));
    p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(8, 2), QPointF(15, 14)}));
    // The inner lines join the midpoints of the sides, for example (4.5, 8) between (1, 14) and
    // (8, 2), which splits the triangle into four.
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    p.drawLine(QPointF(4.5, 8), QPointF(8, 14));
    p.drawLine(QPointF(11.5, 8), QPointF(8, 14));
}
}  // namespace

// An unknown mode gives a null icon, so its button would stay blank.
QIcon workModePicture(int mode) {
    switch (mode) {
        case kWorkModify:  // an arrow
            return draw([](QPainter& p) {
                p.setPen(QPen(kInk, 1));
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(3, 14), QPointF(6, 11), QPointF(9, 15),
                                         QPointF(11, 14), QPointF(8, 10), QPointF(12, 10)}));
            });
        case kWorkPlaceEntity:  // a lamp with its light
            return draw([](QPainter& p) {
                p.setPen(QPen(kInk, 1));
                p.setBrush(kYellow);
                p.drawEllipse(QPointF(8, 7), 4, 4);
                p.drawLine(QPointF(6, 12), QPointF(10, 12));
                p.drawLine(QPointF(6.5, 14), QPointF(9.5, 14));
                p.setPen(QPen(kYellow.darker(120), 1));
                p.drawLine(QPointF(1, 7), QPointF(2.5, 7));
                p.drawLine(QPointF(13.5, 7), QPointF(15, 7));
                p.drawLine(QPointF(8, 0), QPointF(8, 1.5));
            });
        case kWorkPlaceBrush:  // a new box
            return draw([](QPainter& p) { cube(p, QColor(150, 150, 150)); });
        case kWorkApplyTexture:  // a checkered face
            return draw([](QPainter& p) {
                // Sixteen cells of 3 pixels fill 2 to 14 in both directions. Cells with an even x
                // + y are light, so the top left one is.
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        p.fillRect(2 + x * 3, 2 + y * 3, 3, 3, (x + y) % 2 ? QColor(160, 90, 40) : QColor(240, 210, 150));
                p.setPen(QPen(kInk, 1));
                p.setBrush(Qt::NoBrush);
                // The half-pixel offset centres the 1-pixel pen on a pixel: the left edge at 1.5
                // covers exactly 1 to 2, where a whole number would smear it over two.
                p.drawRect(QRectF(1.5, 1.5, 12, 12));
            });
        case kWorkCut:  // a box with a cutting line through it
            return draw([](QPainter& p) {
                cube(p, QColor(150, 150, 150));
                p.setPen(QPen(kRed, 2));
                p.drawLine(QPointF(0, 15), QPointF(15, 0));
            });
        default: return QIcon();
    }
}

// Translates a selection kind into the picture number that selectionKindPicture expects; the two
// numberings are separate, so a kind must not be passed there directly. Any other kind shows the
// objects picture.
int selectionKindPictureIndex(int kind) {
    switch (kind) {
        case kSelectTriangles: return 1;
        case kSelectVertices: return 0;
        case kSelectEdges: return 3;
        default: return 2;
    }
}

QIcon selectionKindPicture(int picture) {
    switch (picture) {
        case 0:  // vertices
            return draw([](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                // Each point is the centre of a 4-pixel square, hence the 2 taken off: (3, 13) is
                // drawn from (1, 11).
                for (QPointF at : {QPointF(3, 13), QPointF(8, 3), QPointF(13, 13), QPointF(8, 9)})
                    p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
            });
        case 1: return draw(triangleMesh);
        case 3:  // edges
            return draw([](QPainter& p) {
                p.setPen(QPen(kBlue, 2));
                p.drawLine(QPointF(2, 14), QPointF(8, 2));
                p.drawLine(QPointF(8, 2), QPointF(14, 14));
                p.setPen(QPen(kInk, 1, Qt::DotLine));
                p.drawLine(QPointF(2, 14), QPointF(14, 14));
            });
        // Picture 2, objects, and any number outside the list.
        default: return draw([](QPainter& p) { cube(p, QColor(110, 140, 190)); });
    }
}

QIcon brushToMeshPicture() {
    return draw([](QPainter& p) {
        cube(p, QColor(150, 150, 150));
        p.setPen(QPen(kBlue, 1));
        // The diagonal of the cube's front face, from its lower left to its upper right corner, so
        // the face reads as two triangles.
        p.drawLine(QPointF(2, 14), QPointF(10, 5));
    });
}

QIcon patchToMeshPicture() {
    return draw([](QPainter& p) {
        QPainterPath curve(QPointF(1, 13));
        // The control point lies above the icon, but the curve only goes halfway towards it: its
        // top is at y = 13/4 - 2/2 + 13/4 = 5.5.
        curve.quadTo(QPointF(8, -2), QPointF(15, 13));
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 160, 90));
        // The path is left open; filling closes it with a straight line, while the pen draws only
        // the arc.
        p.drawPath(curve);
        p.setPen(QPen(kBlue, 1));
        // The two chords meet at (8, 6), just below the arc's top, and show the curve replaced by
        // straight pieces.
        p.drawLine(QPointF(1, 13), QPointF(8, 6));
        p.drawLine(QPointF(8, 6), QPointF(15, 13));
    });
}
