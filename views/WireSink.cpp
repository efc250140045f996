#include "views/WireSink.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr GLushort kStipplePattern = 0x3333;
constexpr GLint kStippleFactor = 3;
// Wide lines and points reach this far beyond their vertices.
constexpr float kMarginPixels = 2.0f;

void colour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }
void vertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

void setKindState(int kind, bool on) {
    if (kind == WireSink::kWideLines) glLineWidth(on ? 2.0f : 1.0f);
    if (kind == WireSink::kStippledStrip) {
        if (on) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(kStippleFactor, kStipplePattern);
        } else {
            glDisable(GL_LINE_STIPPLE);
        }
    }
}

GLenum primitiveOf(int kind) {
    switch (kind) {
        case WireSink::kPoints: return GL_POINTS;
        case WireSink::kStippledStrip: return GL_LINE_STRIP;
        default: return GL_LINES;
    }
}

}  // namespace

void WireSink::loop(const Vector3* points, size_t count, const Vector3& c) {
    for (size_t i = 0; i < count; ++i) line(points[i], points[(i + 1) % count], c);
}

// ---- ImmediateSink ----

void ImmediateSink::begin(Kind kind) {
    if (open_ == kind) return;
    flush();
    setKindState(kind, true);
    glBegin(primitiveOf(kind));
    open_ = kind;
}

void ImmediateSink::flush() {
    if (open_ < 0) return;
    glEnd();
    setKindState(open_, false);
    open_ = -1;
}

void ImmediateSink::line(const Vector3& a, const Vector3& b, const Vector3& c, bool wide) {
    begin(wide ? kWideLines : kLines);
    colour(c);
    vertex(a);
    vertex(b);
}

void ImmediateSink::point(const Vector3& p, const Vector3& c) {
    begin(kPoints);
    colour(c);
    vertex(p);
}

void ImmediateSink::stippledStrip(const std::vector<Vector3>& points) {
    flush();
    setKindState(kStippledStrip, true);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_STRIP);
    for (const Vector3& p : points) vertex(p);
    glEnd();
    setKindState(kStippledStrip, false);
}

// ---- DepthOrderedSink ----

namespace {

// Depth steps between neighbouring primitives, in depth-buffer levels and in units of the rounding
// of the moved coordinate, so that rounding never makes two of them meet.
constexpr double kLevelsPerStep = 4.0;
constexpr float kRoundingsPerStep = 16.0f;
// How far back a run is searched for a repeat; a brush's outline fits.
constexpr size_t kRunSearch = 32;

}  // namespace

DepthOrderedSink::DepthOrderedSink(const OrthoCamera& camera, int width, int height)
    : centre_(camera.centre), right_(camera.rightDirection()), up_(camera.upDirection()),
      look_(camera.lookDirection()), axis_(camera.depthAxis()), lookSign_(look_[axis_]),
      halfWidth_(static_cast<float>(width) * camera.scale * 0.5f),
      halfHeight_(static_cast<float>(height) * camera.scale * 0.5f), pixel_(camera.scale) {
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    const double levels = depthBits > 0 && depthBits < 32 ? static_cast<double>(1u << depthBits) : 0.0;
    // The moved coordinate reaches this far from zero; its rounding grows with it.
    const float reach = std::fabs(centre_[axis_]) + kFar;
    const float rounding = std::nextafter(reach, 2.0f * reach) - reach;
    limitMargin_ = 64.0f * rounding;
    const double range = static_cast<double>(kFar - kNear) - 2.0 * limitMargin_;
    const double byLevels = levels / kLevelsPerStep - 2.0;
    const double byRounding = range / (kRoundingsPerStep * rounding) - 2.0;
    capacity_ = static_cast<uint32_t>(std::clamp(std::min(byLevels, byRounding), 0.0, 1.0e9));
    step_ = capacity_ > 0 ? static_cast<float>(range / (capacity_ + 1.0)) : 0.0f;
}

bool DepthOrderedSink::mayShow(const Vector3& mn, const Vector3& mx, float margin) const {
    // The box's extent in eye space along each of the three view axes.
    margin += kMarginPixels * pixel_;
    auto range = [&](const Vector3& axis, float& lo, float& hi) {
        const Vector3 c = (mn + mx) * 0.5f - centre_, e = (mx - mn) * 0.5f;
        const float mid = dot(c, axis);
        const float r = std::fabs(e.x * axis.x) + std::fabs(e.y * axis.y) + std::fabs(e.z * axis.z) + margin;
        lo = mid - r;
        hi = mid + r;
    };
    float lo, hi;
    range(right_, lo, hi);
    if (hi < -halfWidth_ || lo > halfWidth_) return false;
    range(up_, lo, hi);
    if (hi < -halfHeight_ || lo > halfHeight_) return false;
    range(look_, lo, hi);
    return !(hi < kNear || lo > kFar);
}

DepthOrderedSink::Placement DepthOrderedSink::placement(std::initializer_list<float> distances) const {
    bool allBefore = true, allBeyond = true, allInside = true;
    for (const float t : distances) {
        allBefore = allBefore && t < kNear - limitMargin_;
        allBeyond = allBeyond && t > kFar + limitMargin_;
        allInside = allInside && t > kNear + limitMargin_ && t < kFar - limitMargin_;
    }
    if (allInside && capacity_ > 0) return kInside;
    return allBefore || allBeyond ? kOutside : kAtLimit;
}

DepthOrderedSink::Vertex DepthOrderedSink::ordered(const Vector3& p, const Vector3& c) const {
    Vector3 moved = p;
    const float t = kFar - limitMargin_ - static_cast<float>(order_ + 1) * step_;
    moved[axis_] = centre_[axis_] + t * lookSign_;
    return {moved.x, moved.y, moved.z, c.x, c.y, c.z};
}

void DepthOrderedSink::reserve() {
    atLimit_.flush();
    if (order_ >= capacity_) drawBatch();
}

bool DepthOrderedSink::repeats(int kind, const Vector3& a, const Vector3& b, const Vector3& c) {
    const int r = (axis_ + 1) % 3, u = (axis_ + 2) % 3;
    const Seen seen{a[r], a[u], b[r], b[u]};
    if (kind != runKind_ || !(c == runColour_)) {
        runKind_ = kind;
        runColour_ = c;
        run_.clear();
    }
    const size_t from = run_.size() > kRunSearch ? run_.size() - kRunSearch : 0;
    for (size_t i = from; i < run_.size(); ++i)
        if (run_[i].a0 == seen.a0 && run_[i].a1 == seen.a1 && run_[i].b0 == seen.b0 && run_[i].b1 == seen.b1)
            return true;
    run_.push_back(seen);
    return false;
}

void DepthOrderedSink::line(const Vector3& a, const Vector3& b, const Vector3& c, bool wide) {
    switch (placement({distance(a), distance(b)})) {
        case kOutside: return;
        case kAtLimit:
            drawBatch();
            runKind_ = -1;
            atLimit_.line(a, b, c, wide);
            return;
        case kInside: break;
    }
    const int kind = wide ? kWideLines : kLines;
    // A line along the view covers no pixel; the same line again in the same colour adds none.
    if (a[(axis_ + 1) % 3] == b[(axis_ + 1) % 3] && a[(axis_ + 2) % 3] == b[(axis_ + 2) % 3]) return;
    if (repeats(kind, a, b, c)) return;
    reserve();
    std::vector<Vertex>& list = vertices_[kind];
    list.push_back(ordered(a, c));
    list.push_back(ordered(b, c));
    ++order_;
}

void DepthOrderedSink::point(const Vector3& p, const Vector3& c) {
    switch (placement({distance(p)})) {
        case kOutside: return;
        case kAtLimit:
            drawBatch();
            runKind_ = -1;
            atLimit_.point(p, c);
            return;
        case kInside: break;
    }
    if (repeats(kPoints, p, p, c)) return;
    reserve();
    vertices_[kPoints].push_back(ordered(p, c));
    ++order_;
}

void DepthOrderedSink::stippledStrip(const std::vector<Vector3>& points) {
    bool inside = capacity_ > 0;
    for (const Vector3& p : points) inside = inside && placement({distance(p)}) == kInside;
    runKind_ = -1;
    if (!inside) {
        drawBatch();
        atLimit_.stippledStrip(points);
        return;
    }
    reserve();
    std::vector<Vertex>& list = vertices_[kStippledStrip];
    const size_t first = list.size();
    for (const Vector3& p : points) list.push_back(ordered(p, {1.0f, 1.0f, 1.0f}));
    strips_.emplace_back(first, points.size());
    ++order_;
}

void DepthOrderedSink::flush() {
    drawBatch();
    atLimit_.flush();
}

void DepthOrderedSink::drawBatch() {
    if (order_ == 0) return;
    // Each batch starts from the far end of the depth range again.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<Vertex>& list = vertices_[kind];
        if (list.empty()) continue;
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &list[0].x);
        glColorPointer(3, GL_FLOAT, sizeof(Vertex), &list[0].r);
        setKindState(kind, true);
        if (kind == kStippledStrip) {
            for (const auto& [first, count] : strips_)
                glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(first), static_cast<GLsizei>(count));
        } else {
            glDrawArrays(primitiveOf(kind), 0, static_cast<GLsizei>(list.size()));
        }
        setKindState(kind, false);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    for (auto& list : vertices_) list.clear();
    strips_.clear();
    order_ = 0;
}
