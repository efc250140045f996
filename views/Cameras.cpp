/*
 * Converts between pixels and world points and turns mouse movement into camera changes. The
 * orthographic methods take their coordinates from rightAxis, upAxis and depthAxis, so a view's
 * layout is decided there alone. Screen y grows downwards while the up axis grows upwards, hence
 * the opposite signs in the vertical formulas. The perspective camera stores a position and two
 * angles and works out its directions from them on each use.
 */
#include "views/Cameras.h"

#include <algorithm>
#include <cmath>

Vector3 snapToGrid(const Vector3& v, float grid) {
    if (!(grid > 0.0f)) return v;
    // Halves round up, below zero too: with grid 8, 12 becomes 16 and -12 becomes -8.
    auto snap = [grid](float c) { return grid * std::floor(c / grid + 0.5f); };
    return {snap(v.x), snap(v.y), snap(v.z)};
}

namespace {

Vector3 unitAxis(int axis, float sign) {
    Vector3 v;
    v[axis] = sign;
    return v;
}

}  // namespace

OrthoCamera::OrthoCamera(char id) : viewId(id) {
    switch (id) {
        case kViewXZ: centre = {0.0f, -2000.0f, 0.0f}; break;
        case kViewYZ: centre = {2000.0f, 0.0f, 0.0f}; break;
        // An unknown identifier must be replaced, because the axis methods compare viewId
        // separately and would disagree: up and depth would both be 2.
        default: viewId = kViewXY; centre = {0.0f, 0.0f, 2000.0f}; break;
    }
}

int OrthoCamera::rightAxis() const { return viewId == kViewYZ ? 1 : 0; }
int OrthoCamera::upAxis() const { return viewId == kViewXY ? 1 : 2; }
int OrthoCamera::depthAxis() const { return viewId == kViewYZ ? 0 : (viewId == kViewXZ ? 1 : 2); }
Vector3 OrthoCamera::rightDirection() const { return unitAxis(rightAxis(), 1.0f); }
Vector3 OrthoCamera::upDirection() const { return unitAxis(upAxis(), 1.0f); }
// XY looks down -Z, XZ along +Y, YZ along -X: right x up = -look in every view.
Vector3 OrthoCamera::lookDirection() const { return unitAxis(depthAxis(), viewId == kViewXZ ? 1.0f : -1.0f); }

Vector3 OrthoCamera::screenToWorld(int x, int y, int width, int height, float depth, float grid) const {
    Vector3 p;
    const int r = rightAxis(), u = upAxis();
    // With width 800, scale 2 and centre 0, pixel 500 gives 0 - 800 + 1000 = 200.
    p[r] = centre[r] - static_cast<float>(width) * scale * 0.5f + scale * static_cast<float>(x);
    p[u] = static_cast<float>(height) * scale * 0.5f + centre[u] - scale * static_cast<float>(y);
    p[depthAxis()] = depth;
    // The depth coordinate is snapped along with the other two.
    return snapToGrid(p, grid);
}

// Reverses screenToWorld apart from the snapping. The half sizes are whole numbers here, and the
// casts drop fractions towards zero.
void OrthoCamera::worldToScreen(const Vector3& p, int width, int height, int& x, int& y) const {
    const int r = rightAxis(), u = upAxis();
    x = static_cast<int>((p[r] - centre[r]) / scale + static_cast<float>(width / 2));
    y = static_cast<int>(static_cast<float>(height / 2) - (p[u] - centre[u]) / scale);
}

bool OrthoCamera::worldToScreenVisible(const Vector3& p, int width, int height, int& x, int& y) const {
    worldToScreen(p, width, height, x, y);
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

bool OrthoCamera::navigate(bool left, bool right, int dx, int dy) {
    if (left) {
        // The centre moves against the drag so that the world follows the cursor: 10 pixels right
        // at scale 2 moves it 20 units to the left.
        centre += scale * (rightDirection() * static_cast<float>(-dx) + upDirection() * static_cast<float>(dy));
        return true;
    }
    if (right) {
        scale = std::clamp(scale + kZoomPerPixel * static_cast<float>(dy), kMinScale, kMaxScale);
        return true;
    }
    return false;
}

bool OrthoCamera::zoomAround(int x, int y, int width, int height, float pixels) {
    const float next = std::clamp(scale + kZoomPerPixel * pixels, kMinScale, kMaxScale);
    // At either limit the clamp leaves the scale as it was, so the caller learns that nothing
    // changed.
    if (next == scale) return false;
    const int r = rightAxis(), u = upAxis();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
    // The point under the cursor, unsnapped, before and after.
    const float pr = centre[r] + (fx - halfW) * scale, pu = centre[u] + (halfH - fy) * scale;
    scale = next;
    // Solves the same formula for the centre. With the cursor 100 pixels right of the middle,
    // centre 0 and scale going from 1 to 2, the point is 100 and the centre becomes -100.
    centre[r] = pr - (fx - halfW) * scale;
    centre[u] = pu - (halfH - fy) * scale;
    return true;
}

Vector3 PerspectiveCamera::direction() const {
    return {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
}

void PerspectiveCamera::basis(Vector3& dir, Vector3& up, Vector3& right) const {
    dir = direction();
    const float upPitch = pitch + kQuarterTurn;
    // The viewing direction pitched a quarter turn further is perpendicular to it, and stays
    // defined when looking straight up or down.
    up = {std::cos(upPitch) * std::cos(yaw), std::cos(upPitch) * std::sin(yaw), std::sin(upPitch)};
    right = cross(dir, up);
}

bool PerspectiveCamera::navigate(bool left, bool right, int dx, int dy) {
    Vector3 dir, up, side;
    basis(dir, up, side);
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (left && right) {
        position += side * fx - dir * fy;
    } else if (left) {
        yaw -= kTurnPerPixel * fx;
        pitch -= kTurnPerPixel * fy;
        // One correction is enough while a single move turns less than a full circle, about 2513
        // pixels.
        if (yaw > kFullTurn) yaw -= kFullTurn;
        else if (yaw < 0.0f) yaw += kFullTurn;
        // Past a quarter turn the view would tip over and hang upside down.
        pitch = std::clamp(pitch, -kQuarterTurn, kQuarterTurn);
    } else if (right) {
        position += side * fx - up * fy;
    } else {
        return false;
    }
    return true;
}
