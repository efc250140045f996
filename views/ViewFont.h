#pragma once
#include <string>

// A view's bitmap font: 96 display lists for the character codes 32 to 127, made in the context that
// is current at construction (a bold 12-pixel fixed-pitch face). Each list draws its glyph with
// glBitmap and advances the raster position, so text is placed with glRasterPos.
class ViewFont {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 96;
    static constexpr int kPixelHeight = 12;

    ViewFont();
    ~ViewFont();  // the owner's context must be current
    ViewFont(const ViewFont&) = delete;
    ViewFont& operator=(const ViewFont&) = delete;

    unsigned int fontBase() const { return fontBase_; }
    bool valid() const { return fontBase_ != 0; }
    // How far the raster position moves per character (the face is fixed-pitch).
    int charAdvance() const { return charAdvance_; }
    // Calls the lists for the bytes of text at the current raster position; bytes outside 32..127 are skipped.
    void callText(const std::string& text) const;

private:
    unsigned int fontBase_ = 0;
    int charAdvance_ = 0;
};

// Writes text at client pixel (x, y) measured from the top-left corner of a width x height client
// area, under the pixel projection (setOrthoProjection with scale 1); texturing is turned off.
void drawViewText(const ViewFont& font, int width, int height, int x, int y, const std::string& text);
// The same at a raster position given directly in pixel-projection coordinates.
void drawTextAtRaster(const ViewFont& font, float x, float y, const std::string& text);
