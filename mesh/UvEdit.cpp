/*
 * Edits texture coordinates by pointer drags in a flat view, and pans and zooms that view. Scaling
 * and rotating first take the average of the flagged corners from centre and then work around it,
 * while moving needs no average. Corners, flags and view belong to the caller, and nothing is
 * remembered here between calls. Where two lists are walked together, the shorter one ends the
 * loop and further corners stay unchanged.
 */
#include "mesh/UvEdit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kFlatRange = 0.0001f;
constexpr float kRangeStart = 999999.875f;

// Average of the flagged corners; false when none is flagged.
bool centre(const UvCorners& st, const UvFlags& flags, float& cs, float& ct) {
    double s = 0, t = 0;
    int n = 0;
    for (size_t i = 0; i < st.size() && i < flags.size(); ++i)
        if (flags[i]) s += st[i].s, t += st[i].t, ++n;
    if (!n) return false;
    cs = static_cast<float>(s / n);
    ct = static_cast<float>(t / n);
    return true;
}
}  // namespace

// The middle pixel shows (panX, panY). Pixel rows grow downwards and view y upwards, hence the
// reversed difference.
void UvView::viewPoint(int px, int py, int w, int h, float& x, float& y) const {
    x = static_cast<float>(px - w / 2) * zoom + panX;
    y = static_cast<float>(h / 2 - py) * zoom + panY;
}

// Pixels times zoom are view units, so the point under the pointer stays under it during the drag.
void UvView::pan(int dx, int dy) {
    panX -= static_cast<float>(dx) * zoom;
    panY += static_cast<float>(dy) * zoom;
}

// Dragging 25 pixels down multiplies zoom by 1.1. From 250 pixels up the factor is zero or
// negative, and the clamp turns that into kMinZoom.
void UvView::zoomBy(int dy) { zoom = std::clamp(zoom * (1.0f + 0.004f * static_cast<float>(dy)), kMinZoom, kMaxZoom); }

void uvScale(UvCorners& st, const UvFlags& flags, int dx, int dy, bool keepRatio, float aspect) {
    float cs, ct;
    if (!centre(st, flags, cs, ct)) return;
    if (keepRatio) dx = -dy;
    // At aspect 1, 50 pixels to the right give fs = 1.5 and 50 pixels up give ft = 1.5.
    const float fs = 1.0f + static_cast<float>(dx) / (100.0f * aspect), ft = 1.0f - static_cast<float>(dy) / 100.0f;
    for (size_t i = 0; i < st.size() && i < flags.size(); ++i)
        if (flags[i]) st[i] = {cs + (st[i].s - cs) * fs, ct + (st[i].t - ct) * ft};
}

void uvMove(UvCorners& st, const UvFlags& flags, int dx, int dy, float zoom, float aspect) {
    for (size_t i = 0; i < st.size() && i < flags.size(); ++i)
        if (flags[i]) {
            // Undoes the display scale of 100 aspect by 100: 50 pixels at zoom 2 and aspect 1 move
            // s by 1.
            st[i].s += static_cast<float>(dx) * zoom / (100.0f * aspect);
            st[i].t -= static_cast<float>(dy) * zoom / 100.0f;
        }
}

void uvRotate(UvCorners& st, const UvFlags& flags, int dy) {
    float cs, ct;
    if (!centre(st, flags, cs, ct)) return;
    // In radians: 100 pixels up turn the corners by 1 counter-clockwise in (s, t).
    const float a = -static_cast<float>(dy) / 100.0f, c = std::cos(a), s = std::sin(a);
    for (size_t i = 0; i < st.size() && i < flags.size(); ++i)
        if (flags[i]) {
            const float ds = st[i].s - cs, dt = st[i].t - ct;
            st[i] = {cs + ds * c - dt * s, ct + dt * c + ds * s};
        }
}

void uvSelect(const UvCorners& st, UvFlags& flags, const UvRect& rect, bool shift, bool ctrl, float aspect) {
    if (shift && ctrl) return;
    for (size_t i = 0; i < st.size() && i < flags.size(); ++i) {
        const float x = 100.0f * aspect * st[i].s, y = 100.0f * st[i].t;
        // The border counts as outside, so a rectangle without extent hits nothing and, with no
        // key held, clears the flags.
        const bool inside = rect.minX < x && x < rect.maxX && rect.minY < y && y < rect.maxY;
        if (inside) flags[i] = ctrl ? 0 : 1;
        else if (!shift && !ctrl) flags[i] = 0;
    }
}

void uvRemap(UvCorners& st, const std::vector<Vector3>& positions, const Vector3& u, const Vector3& v,
             const UvRect& rect, float aspect) {
    const size_t n = std::min(st.size(), positions.size());
    float minS = kRangeStart, maxS = -kRangeStart, minT = kRangeStart, maxT = -kRangeStart;
    for (size_t i = 0; i < n; ++i) {
        st[i] = {dot(u, positions[i]), dot(v, positions[i])};
        minS = std::min(minS, st[i].s), maxS = std::max(maxS, st[i].s);
        minT = std::min(minT, st[i].t), maxT = std::max(maxT, st[i].t);
    }
    const float smin = rect.minX / 100.0f / aspect, smax = rect.maxX / 100.0f / aspect;
    const float tmin = rect.minY / 100.0f, tmax = rect.maxY / 100.0f;
    const float rangeS = maxS - minS, rangeT = maxT - minT;
    // A second pass, because the fit needs the full range first. Projections 10..30 fitted to view
    // 0..100 at aspect 1 turn 20 into 0.5. The flat case avoids dividing by a range near zero.
    for (size_t i = 0; i < n; ++i) {
        st[i].s = std::fabs(rangeS) > kFlatRange ? smin + (st[i].s - minS) * (smax - smin) / rangeS : smin;
        st[i].t = std::fabs(rangeT) > kFlatRange ? tmin + (st[i].t - minT) * (tmax - tmin) / rangeT : tmin;
    }
}
