#pragma once
#include "views/Cameras.h"

// State every view context starts with (clear colour 26/255, 26/255, 11/255, depth test function
// less-or-equal, point size 3, alpha test greater than 0.5, ...).
void initGlState();
// Viewport (0, 0, w, h) and an orthographic box of w*s by h*s around the origin, depth -1..5000.
// With s = 1 it is the pixel projection of grids, texts and handles.
void setOrthoProjection(int width, int height, float scale);
// Viewport (0, 0, w, h) and a frustum with a horizontal opening of 70 degrees, depth 10..5000.
void setPerspectiveProjection(int width, int height);
// Modelview of an orthographic camera: eye at the centre, looking along the view axis.
void applyOrthoCamera(const OrthoCamera& camera);
// Modelview of the perspective camera.
void applyPerspectiveCamera(const PerspectiveCamera& camera);
// Identity modelview under the pixel projection of a width x height client area.
void setPixelProjection(int width, int height);

// The clear colour initGlState sets.
constexpr float kDefaultClear[3] = {26.0f / 255.0f, 26.0f / 255.0f, 11.0f / 255.0f};
