/*
 * Draws the region being edited in an orthographic view: a stippled rectangle, and the handle
 * icons, entity mark or cut line that suit the work mode. The rectangle is sent in world
 * coordinates and the handles in pixel units, so the caller has to set the matching projection
 * before each call. Both take their state from ToolState without changing it, and draw nothing
 * when there is no region.
 */
#include "views/RegionDraw.h"

#include <GL/gl.h>

#include <cmath>

#include "tools/ToolState.h"
#include "views/CornerIcon.h"
#include "views/HandleIcons.h"
#include "views/SceneHelpers.h"

namespace {

// Client pixel (x, y) as a point of the pixel projection.
void pixelVertex(const OrthoFrame& f, float x, float y) {
    // The origin is the middle of the view and y points up: in a 640 by 480 frame, pixel (0, 0)
    // becomes (-320, 240) and (320, 240) becomes (0, 0).
    glVertex2f(x - static_cast<float>(f.width / 2), static_cast<float>(f.height / 2) - y);
}

void pixelLine(const OrthoFrame& f, float x0, float y0, float x1, float y1) {
    glBegin(GL_LINES);
    pixelVertex(f, x0, y0);
    pixelVertex(f, x1, y1);
    glEnd();
}

void icon(const OrthoFrame& f, unsigned int texture, const ScreenPoint& at) {
    // Drawing starts at the icon's top left, so half a side is taken off to centre it on the
    // point.
    const int half = kHandleIconSide / 2;
    drawClientImage(texture, f.width, f.height, at.x - half, at.y - half, kHandleIconSide, kHandleIconSide);
}

template <size_t N>
void icons(const OrthoFrame& f, unsigned int texture, const ScreenPoint (&at)[N]) {
    for (const ScreenPoint& p : at) icon(f, texture, p);
}

void drawEntityMark(const OrthoFrame& f, const ToolState& s, const HandleTextures& t) {
    ScreenPoint b;
    f.toScreen(s.regionCorner, b.x, b.y);
    setColour(kEntityMarkColour);
    glLineWidth(1.0f);
    // The two lines cross at the region's corner and run the full height and width of the view.
    pixelLine(f, static_cast<float>(b.x), 0.0f, static_cast<float>(b.x), static_cast<float>(f.height));
    pixelLine(f, 0.0f, static_cast<float>(b.y), static_cast<float>(f.width), static_cast<float>(b.y));
    icon(f, t.entity, b);
}

void drawCutLine(const OrthoFrame& f, const ToolState& s, const ViewHandles& h, const HandleTextures& t) {
    const ScreenPoint a = h.cut[0], b = h.cut[1], mid = h.cut[2];
    setColour(kCutLineColour);
    glLineWidth(s.regionState == ToolState::kRegionHeld ? 2.0f : 1.0f);
    pixelLine(f, static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x), static_cast<float>(b.y));
    // This is the cut line turned by a right angle. From a (10, 50) to b (110, 50) it is (0, 100),
    // a tick pointing down on the screen.
    const float dx = static_cast<float>(a.y - b.y), dy = static_cast<float>(b.x - a.x);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Both ends may fall on one pixel, which would mean dividing by zero.
    if (length > 0.0f) {
        const float tx = dx / length * kCutTickLength, ty = dy / length * kCutTickLength;
        const float mx = static_cast<float>(mid.x), my = static_cast<float>(mid.y);
        // Side 1 gets the tick along the turned direction, side 2 the opposite one, and 0 gets
        // both.
        if (s.cutSide == 0 || s.cutSide == 1) pixelLine(f, mx, my, mx + tx, my + ty);
        if (s.cutSide == 0 || s.cutSide == 2) pixelLine(f, mx, my, mx - tx, my - ty);
    }
    // Line width is lasting GL state, so later lines would stay thick.
    glLineWidth(1.0f);
    icon(f, t.skew, a);
    icon(f, t.skew, b);
    icon(f, t.skew, mid);
}

}  // namespace

void drawRegionRectangle(const OrthoCamera& camera, const ToolState& s) {
    if (s.regionState == ToolState::kRegionNone) return;
    // Placing an entity and cutting have marks of their own in drawRegionHandles; applying a
    // texture shows none.
    if (s.workMode == kWorkPlaceEntity || s.workMode == kWorkApplyTexture || s.workMode == kWorkCut) return;
    const Vector3& colour = s.regionState == ToolState::kRegionDragging ? kRegionDraggingColour
                            : s.regionState == ToolState::kRegionHeld   ? kRegionHeldColour
                                                                        : kRegionBoundsColour;
    const int r = camera.rightAxis(), u = camera.upAxis();
    auto corner = [&](const Vector3& x, const Vector3& y) {
        // The right coordinate comes from the first point and the up coordinate from the second.
        // Anchor (0, 0) and corner (64, 32) thus give the loop (0, 0), (64, 0), (64, 32), (0, 32).
        Vector3 p;
        p[r] = x[r];
        p[u] = y[u];
        glVertex3f(p.x, p.y, p.z);
    };
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    setColour(colour);
    const Vector3 &a = s.regionAnchor, &b = s.regionCorner;
    glBegin(GL_LINE_LOOP);
    corner(a, a);
    corner(b, a);
    corner(b, b);
    corner(a, b);
    glEnd();
    // Left on, the stipple would break up lines drawn later too.
    glDisable(GL_LINE_STIPPLE);
}

void drawRegionHandles(const OrthoFrame& f, const ToolState& s, bool handleSkew, const HandleTextures& t) {
    if (s.regionState == ToolState::kRegionNone) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    const ViewHandles h = ViewHandles::place(f, s.regionAnchor, s.regionCorner);
    switch (s.workMode) {
        case kWorkPlaceEntity: drawEntityMark(f, s, t); break;
        case kWorkModify:
            // Handles appear only once the drag has ended.
            if (s.regionState == ToolState::kRegionDragging) break;
            icons(f, t.size, h.corner);
            // Edge handles belong to selection bounds alone, and show the skew icon instead of the
            // size icon when handleSkew is set.
            if (s.regionState == ToolState::kRegionSelectionBounds) icons(f, handleSkew ? t.skew : t.size, h.edge);
            icon(f, t.centre, h.centre);
            break;
        case kWorkPlaceBrush:
            // A new brush has no edge handles, and its corners and centre show only while the
            // region is held.
            if (s.regionState != ToolState::kRegionHeld) break;
            icons(f, t.size, h.corner);
            icon(f, t.centre, h.centre);
            break;
        case kWorkCut: drawCutLine(f, s, h, t); break;
        default: break;
    }
}
