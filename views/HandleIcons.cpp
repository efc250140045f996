/*
 * Paints small marker pictures on a transparent square, one for each known id, all centred on (16,
 * 16) so that the middle of the picture is the point it marks.
 */
#include "views/HandleIcons.h"

#include <QPainter>

QImage handleIconImage(int id) {
    QImage image(kHandleIconSide, kHandleIconSide, QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    switch (id) {
        case kIconSkewHandle:
            p.setPen(QPen(QColor(40, 10, 0), 1.5));
            p.setBrush(QColor(240, 120, 40));
            p.drawPolygon(QPolygonF({{16, 10}, {22, 16}, {16, 22}, {10, 16}}));
            break;
        case kIconEntityMark:
            p.setPen(QPen(QColor(56, 200, 150), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 7, 7);
            // The lines cross the whole circle and reach 4 pixels beyond its radius of 7.
            p.drawLine(QPointF(16, 5), QPointF(16, 27));
            p.drawLine(QPointF(5, 16), QPointF(27, 16));
            break;
        case kIconSizeHandle:
            p.setPen(QPen(QColor(0, 20, 40), 1.5));
            p.setBrush(QColor(90, 200, 240));
            p.drawRect(QRectF(12, 12, 8, 8));
            break;
        case kIconCentreHandle:
            p.setPen(QPen(QColor(40, 30, 0), 1.5));
            p.setBrush(QColor(250, 220, 60));
            p.drawEllipse(c, 5, 5);
            // Four separate ticks, each starting 2 pixels outside the circle of radius 5.
            p.drawLine(QPointF(16, 4), QPointF(16, 9));
            p.drawLine(QPointF(16, 23), QPointF(16, 28));
            p.drawLine(QPointF(4, 16), QPointF(9, 16));
            p.drawLine(QPointF(23, 16), QPointF(28, 16));
            break;
        // An unknown id gives a fully transparent picture.
        default: break;
    }
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}
