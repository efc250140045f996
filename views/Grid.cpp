/*
 * Works out which grid lines cross a client area, which of them get a label, and draws both.
 * gridLines yields lines in rising order with pixel offsets from the middle; the two label
 * functions pick from that list, relying on its order, and drawGrid walks lines and labels side by
 * side. Drawing expects the pixel projection, whose origin is the middle of the area.
 */
#include "views/Grid.h"

#include <GL/gl.h>

#include <charconv>
#include <limits>

#include "views/SceneHelpers.h"
#include "views/ViewFont.h"

namespace {

constexpr int kLabelTop = 6;            // client y of the labels of vertical lines
constexpr int kLabelCharWidth = 10;     // spacing rule of labels along the top
constexpr int kLabelRowHeight = 14;     // spacing rule of labels along the left edge

void lineColour(int index, const Vector3& colour) { setColour(index == 0 ? kGridAxisColour : colour); }

}  // namespace

std::string gridLabel(float value) {
    // Room enough for the largest float in fixed form: a sign, 39 digits, the point and one
    // decimal.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) return "?";
    return std::string(buffer, result.ptr);
}

std::vector<GridLine> gridLines(int extent, float g, float c, float s) {
    std::vector<GridLine> lines;
    const int half = extent / 2;
    // Starts at or shortly before the first visible line. With extent 800, g 64, c 0 and s 1 this
    // is -7.25 + 0.5 = -6.75, cut to -6: the line at -384, the first inside the edge at -400. For
    // positive values the cut goes downwards, so a line or two outside the edge may come first.
    int j = static_cast<int>((c - s * static_cast<float>(extent) * 0.5f - g) / g + 0.5f);
    for (int n = 0; n < kMaxGridLines; ++n, ++j) {
        const float value = g * static_cast<float>(j);
        const int offset = static_cast<int>((value - c) / s);
        lines.push_back({j, value, offset});
        // Tested after the push, so the list ends with one line beyond the far edge; in the
        // example above that is 448, past 400. The loop's limit ends it if that edge isn't
        // reached.
        if (offset > half) break;
    }
    return lines;
}

std::vector<GridLabel> topGridLabels(const std::vector<GridLine>& lines, int w, int charAdvance) {
    std::vector<GridLabel> labels;
    int labelSum = 0;
    int freeFrom = std::numeric_limits<int>::min();  // where the previous label ends, and a gap
    for (const GridLine& line : lines) {
        std::string text = gridLabel(line.value);
        const int x = w / 2 + line.offset;
        const int textWidth = charAdvance * static_cast<int>(text.size());
        // Two rules apply: x must have passed 10 pixels for each character labelled so far, and
        // the end of the previous label plus a gap. With 8-pixel characters, "-384.0" at x 16 sets
        // the limits to 60 and 16 + 48 + 8 = 72, so a line at 80 gets its label. Lines left of the
        // area have a negative x and get none.
        if (x < labelSum || x < freeFrom) continue;
        labelSum += kLabelCharWidth * static_cast<int>(text.size());
        freeFrom = x + textWidth + charAdvance;
        labels.push_back({x, std::move(text)});
    }
    return labels;
}

std::vector<GridLabel> leftGridLabels(const std::vector<GridLine>& lines, int h, int rowHeight) {
    std::vector<GridLabel> labels;
    int labelSum = 0;
    int freeFrom = std::numeric_limits<int>::min();  // lines run upwards: the previous label's top
    for (const GridLine& line : lines) {
        // The running sum is measured up from the bottom edge, the free position from the middle,
        // hence the h / 2 in the first test only. Lines below the area fail that first test.
        if (h / 2 + line.offset < labelSum || line.offset < freeFrom) continue;
        labelSum += kLabelRowHeight;
        freeFrom = line.offset + rowHeight;
        labels.push_back({line.offset, gridLabel(line.value)});
    }
    return labels;
}

void drawGrid(int w, int h, float g, float cx, float cy, float s, const Vector3& colour, const ViewFont* labelFont) {
    // Written as negated comparisons so that NaN is turned away too. Spacing 8 at scale 2 is 4
    // pixels and gets drawn; at scale 4 it is 2 pixels and doesn't.
    if (!(g > 0.0f) || !(s > 0.0f) || !(g / s > kMinGridPixels)) return;
    const int halfW = w / 2, halfH = h / 2;
    const std::vector<GridLine> vertical = gridLines(w, g, cx, s), horizontal = gridLines(h, g, cy, s);
    std::vector<GridLabel> top, left;
    if (labelFont != nullptr) {
        top = topGridLabels(vertical, w, labelFont->charAdvance());
        left = leftGridLabels(horizontal, h, ViewFont::kPixelHeight);
    }
    // Each label right after its line, as the lines come.
    size_t next = 0;
    for (const GridLine& line : vertical) {
        // Set again for each line, because a label drawn in between changes the colour.
        lineColour(line.index, colour);
        glBegin(GL_LINES);
        glVertex2i(line.offset, -halfH);
        glVertex2i(line.offset, halfH);
        glEnd();
        // Labels are a subset of the lines in the same order, so one index moving forward pairs
        // them. Without a font the list is empty and labelFont isn't touched.
        if (next < top.size() && top[next].position == halfW + line.offset) {
            setColour(kGridLabelColour);
            drawViewText(*labelFont, w, h, top[next].position, kLabelTop, top[next].text);
            ++next;
        }
    }
    next = 0;
    for (const GridLine& line : horizontal) {
        lineColour(line.index, colour);
        glBegin(GL_LINES);
        glVertex2i(-halfW, line.offset);
        glVertex2i(halfW, line.offset);
        glEnd();
        if (next < left.size() && left[next].position == line.offset) {
            setColour(kGridLabelColour);
            drawTextAtRaster(*labelFont, static_cast<float>(1 - halfW), static_cast<float>(line.offset), left[next].text);
            ++next;
        }
    }
}
