#pragma once
#include <cstdint>
#include <vector>

#include "core/Vector3.h"
#include "mesh/Mesh.h"

// The UV editor's editing of texture coordinates, three corners per working triangle, with one
// point flag per corner. A corner (s, t) is shown at (100 aspect s, 100 t): one repetition of the
// texture covers (0, 0) .. (100 aspect, 100).
enum class UvOperation : int { Scale = 0, Move = 1, Region = 2, Select = 3, Pan = 4, Rotate = 5 };

struct UvView {
    static constexpr float kMinZoom = 0.1f, kMaxZoom = 100.0f;
    float zoom = 1.0f;  // view units per pixel
    float panX = 50.0f, panY = 50.0f;
    // The view point of pixel (px, py) of a w x h control (w and h halved as integers).
    void viewPoint(int px, int py, int w, int h, float& x, float& y) const;
    // A pan drag: the picture follows the pointer (left button) or zooms (right button).
    void pan(int dx, int dy);
    void zoomBy(int dy);
};

struct UvRect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

using UvCorners = std::vector<TexPair>;
using UvFlags = std::vector<uint8_t>;

// Steps of a drag by (dx, dy) pixels (y grows downwards) on the flagged corners. Nothing happens
// without a flagged corner.
void uvScale(UvCorners& st, const UvFlags& flags, int dx, int dy, bool keepRatio, float aspect);
void uvMove(UvCorners& st, const UvFlags& flags, int dx, int dy, float zoom, float aspect);
void uvRotate(UvCorners& st, const UvFlags& flags, int dy);

// Rectangle selection at the button's release: Shift adds, Ctrl takes out, neither replaces,
// both change nothing.
void uvSelect(const UvCorners& st, UvFlags& flags, const UvRect& rect, bool shift, bool ctrl, float aspect);

// Projects every corner's position on the axes u and v and fits the result into the rectangle
// (view units); a direction without extent collapses onto the rectangle's minimum.
void uvRemap(UvCorners& st, const std::vector<Vector3>& positions, const Vector3& u, const Vector3& v,
             const UvRect& rect, float aspect);
