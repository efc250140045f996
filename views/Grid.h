#pragma once
#include <string>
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
