#pragma once
#include <string>
#include <vector>
#include "core/Vector3.h"

class ViewFont;

constexpr Vector3 kSmallGridColour{0.3f, 0.3f, 0.3f};
constexpr Vector3 kMajorGridColour{0.4f, 0.4f, 0.3f};
constexpr Vector3 kGridAxisColour{0.25f, 0.7f, 0.7f};
constexpr Vector3 kGridLabelColour{0.6f, 0.6f, 0.3f};
// Lines closer than this many pixels are not drawn.
constexpr float kMinGridPixels = 3.0f;
constexpr int kMaxGridLines = 10000;

// One family of grid lines of spacing g over a width x height client area whose middle shows the
// world point (cx, cy) at scale s; under the pixel projection. With a font, labels "%.1f" too.
void drawGrid(int width, int height, float spacing, float cx, float cy, float scale, const Vector3& colour,
              const ViewFont* labelFont);

// A grid coordinate as its label shows it ("%.1f", whatever the process locale).
std::string gridLabel(float value);

// One line of a grid family across one axis: its index (0 is the axis), world value and pixel
// offset from the middle of the client area.
struct GridLine {
    int index;
    float value;
    int offset;
};
// The lines of spacing g across a client extent whose middle shows world coordinate c at scale s.
std::vector<GridLine> gridLines(int extent, float g, float c, float s);

struct GridLabel {
    int position;  // client x of a label on the top edge; pixels above the middle on the left edge
    std::string text;
};
// The labels drawn along the top edge (lines across the width w) and the left edge (lines across
// the height h): each one where the running-sum spacing rule lets it, and never over the previous
// one on its edge, whose text is charAdvance pixels a character wide and rowHeight pixels high.
std::vector<GridLabel> topGridLabels(const std::vector<GridLine>& lines, int w, int charAdvance);
std::vector<GridLabel> leftGridLabels(const std::vector<GridLine>& lines, int h, int rowHeight);
