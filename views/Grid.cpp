#include "views/Grid.h"

#include <GL/gl.h>

#include <charconv>

#include "views/SceneHelpers.h"
#include "views/ViewFont.h"

namespace {

constexpr int kLabelTop = 6;            // client y of the labels of vertical lines
constexpr int kLabelCharWidth = 10;     // spacing rule of labels along the top
constexpr int kLabelRowHeight = 14;     // spacing rule of labels along the left edge

void lineColour(int index, const Vector3& colour) { setColour(index == 0 ? kGridAxisColour : colour); }

}  // namespace

std::string gridLabel(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) return "?";
    return std::string(buffer, result.ptr);
}

void drawGrid(int w, int h, float g, float cx, float cy, float s, const Vector3& colour, const ViewFont* labelFont) {
    if (!(g > 0.0f) || !(s > 0.0f) || !(g / s > kMinGridPixels)) return;
    const int halfW = w / 2, halfH = h / 2;

    int j = static_cast<int>((cx - s * static_cast<float>(w) * 0.5f - g) / g + 0.5f);
    int labelSum = 0;
    for (int n = 0; n < kMaxGridLines; ++n, ++j) {
        const float x = g * static_cast<float>(j);
        const int xs = static_cast<int>((x - cx) / s);
        lineColour(j, colour);
        glBegin(GL_LINES);
        glVertex2i(xs, -halfH);
        glVertex2i(xs, halfH);
        glEnd();
        if (labelFont != nullptr) {
            const std::string text = gridLabel(x);
            if (halfW + xs >= labelSum) {
                setColour(kGridLabelColour);
                drawViewText(*labelFont, w, h, halfW + xs, kLabelTop, text);
                labelSum += kLabelCharWidth * static_cast<int>(text.size());
            }
        }
        if (xs > halfW) break;
    }

    int i = static_cast<int>((cy - s * static_cast<float>(h) * 0.5f - g) / g + 0.5f);
    labelSum = 0;
    for (int n = 0; n < kMaxGridLines; ++n, ++i) {
        const float y = g * static_cast<float>(i);
        const int ys = static_cast<int>((y - cy) / s);
        lineColour(i, colour);
        glBegin(GL_LINES);
        glVertex2i(-halfW, ys);
        glVertex2i(halfW, ys);
        glEnd();
        if (labelFont != nullptr && halfH + ys >= labelSum) {
            setColour(kGridLabelColour);
            drawTextAtRaster(*labelFont, static_cast<float>(1 - halfW), static_cast<float>(ys), gridLabel(y));
            labelSum += kLabelRowHeight;
        }
        if (ys > halfH) break;
    }
}
