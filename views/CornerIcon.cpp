/*
 * Paints a small titled icon, uploads an image as an OpenGL texture and draws a texture at a place
 * given in client pixels. The name from uploadIconTexture is what drawClientImage takes, and 0
 * stands for no texture and draws nothing. Both need a current OpenGL context, and the caller has
 * to delete the texture.
 */
#include "views/CornerIcon.h"

#include <GL/gl.h>

#include <QFont>
#include <QPainter>

namespace {
constexpr int kIconSize = 32;
}

QImage cornerIconImage(const std::string& title) {
    QImage image(kIconSize, kIconSize, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(200, 200, 120));
    painter.setBrush(QColor(60, 60, 40, 220));
    // Leaves one pixel free on each side, so the outline is not cut off.
    painter.drawRoundedRect(1, 1, kIconSize - 3, kIconSize - 3, 4, 4);
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(230, 230, 160));
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString::fromStdString(title));
    painter.end();
    return image;
}

unsigned int uploadIconTexture(const QImage& source) {
    if (source.isNull()) return 0;
    // OpenGL rows go bottom first.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888).mirrored();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps, and with a single level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.constBits());
    return name;
}

void drawClientImage(unsigned int texture, int clientWidth, int clientHeight, int x, int y, int w, int h) {
    if (texture == 0) return;
    // Expects a projection with the origin in the middle, y upwards and one unit per pixel: in an
    // 800 by 600 area, (10, 10) becomes (-390, 290).
    const float left = static_cast<float>(x - clientWidth / 2);
    const float top = static_cast<float>(clientHeight / 2 - y);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    // The upload flipped the rows, so texture coordinate 1 is the top of the image.
    glTexCoord2f(0.0f, 1.0f); glVertex2f(left, top);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(left, top - static_cast<float>(h));
    glTexCoord2f(1.0f, 0.0f); glVertex2f(left + static_cast<float>(w), top - static_cast<float>(h));
    glTexCoord2f(1.0f, 1.0f); glVertex2f(left + static_cast<float>(w), top);
    glEnd();
    // Modulate is OpenGL's default mode; the earlier state is not saved, so texturing and alpha
    // test end up off.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}
