/*
 * Renders a fixed-pitch font with Qt into one GL display list per character, then draws text by
 * calling those lists. The constructor compiles them and the destructor deletes them, so both need
 * the GL context current. The free functions place the raster position and leave the drawing to
 * callText.
 */
#include "views/ViewFont.h"

#include <GL/gl.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

QFont viewFontFace() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter, QFont::PreferAntialias);
    font.setFixedPitch(true);
    font.setPixelSize(ViewFont::kPixelHeight);
    font.setBold(true);
    return font;
}

// Packs the glyph's coverage into the rows-bottom-first, byte-aligned bit rows glBitmap takes.
std::vector<GLubyte> bitmapRows(const QImage& glyph) {
    const int w = glyph.width(), h = glyph.height();
    // Rounds up to whole bytes: a glyph 10 pixels wide takes 2 bytes per row.
    const int stride = (w + 7) / 8;
    std::vector<GLubyte> bits(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = glyph.constScanLine(h - 1 - y);
        // The leftmost pixel is the highest bit, so x = 9 sets 0x40 in the second byte. Coverage
        // below 128 is dropped, as a bitmap has no grey.
        for (int x = 0; x < w; ++x)
            if (row[x] >= 128) bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
    }
    return bits;
}

}  // namespace

ViewFont::ViewFont() {
    glDisable(GL_TEXTURE_2D);
    const GLuint base = glGenLists(kCharCount);
    // glGenLists gives 0 on failure; fontBase_ then stays 0, which makes callText and the
    // destructor do nothing.
    if (base == 0) return;
    fontBase_ = base;

    const QFont font = viewFontFace();
    const QFontMetrics metrics(font);
    const int cellWidth = metrics.maxWidth() + 2;
    const int cellHeight = metrics.height();
    const int descent = metrics.descent();
    charAdvance_ = metrics.horizontalAdvance(QLatin1Char('0'));

    // The rows are packed without padding, while GL by default expects them to start on 4-byte
    // boundaries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < kCharCount; ++i) {
        const QChar ch(static_cast<char16_t>(kFirstChar + i));
        QImage glyph(cellWidth, cellHeight, QImage::Format_Grayscale8);
        glyph.fill(0);
        {
            QPainter painter(&glyph);
            painter.setFont(font);
            painter.setPen(Qt::white);
            // The baseline leaves descent rows below it. With height 15 and descent 3 it lies at y
            // = 12, matching the origin given to glBitmap.
            painter.drawText(0, cellHeight - descent, QString(ch));
        }
        const std::vector<GLubyte> bits = bitmapRows(glyph);
        // Compiling copies the bits into the list, so the buffer may go at the end of the pass.
        glNewList(base + i, GL_COMPILE);
        // The glyph origin lies on the baseline, so the raster position is the text's baseline.
        glBitmap(cellWidth, cellHeight, 0.0f, static_cast<GLfloat>(descent),
                 static_cast<GLfloat>(metrics.horizontalAdvance(ch)), 0.0f, bits.data());
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

ViewFont::~ViewFont() {
    if (fontBase_ != 0) glDeleteLists(fontBase_, kCharCount);
}

void ViewFont::callText(const std::string& text) const {
    if (fontBase_ == 0 || text.empty()) return;
    std::vector<GLubyte> codes;
    codes.reserve(text.size());
    for (unsigned char c : text)
        if (c >= kFirstChar && c < kFirstChar + kCharCount) codes.push_back(c);
    // Restores the list base for other users of glCallLists. The raster position is not part of
    // this group, so it stays advanced past the text.
    glPushAttrib(GL_LIST_BIT);
    // Character codes serve directly as list offsets: 'A' (65) reaches list fontBase_ + 33.
    glListBase(fontBase_ - kFirstChar);
    glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glPopAttrib();
}

void drawTextAtRaster(const ViewFont& font, float x, float y, const std::string& text) {
    glDisable(GL_TEXTURE_2D);
    // If this point is clipped, GL marks the raster position invalid and the whole string is not
    // drawn.
    glRasterPos2f(x, y);
    font.callText(text);
}

void drawViewText(const ViewFont& font, int width, int height, int x, int y, const std::string& text) {
    // Moves the origin from the top-left corner to the centre and turns y upwards: in an 800 x 600
    // area, (0, 0) becomes (-400, 300).
    drawTextAtRaster(font, static_cast<float>(x - width / 2), static_cast<float>(height / 2 - y), text);
}
