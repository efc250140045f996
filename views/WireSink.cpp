#include "views/WireSink.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr GLushort kStipplePattern = 0x3333;
constexpr GLint kStippleFactor = 3;
// Depth levels between neighbouring primitives, so that rounding never makes two of them equal.
constexpr double kLevelsPerStep = 4.0;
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

DepthOrderedSink::DepthOrderedSink(const OrthoCamera& camera, int width, int height)
    : centre_(camera.centre), right_(camera.rightDirection()), up_(camera.upDirection()),
      look_(camera.lookDirection()), halfWidth_(static_cast<float>(width) * camera.scale * 0.5f),
      halfHeight_(static_cast<float>(height) * camera.scale * 0.5f), pixel_(camera.scale) {}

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

DepthOrderedSink::Vertex DepthOrderedSink::toEye(const Vector3& p, const Vector3& c) const {
    const Vector3 e = p - centre_;
    return {dot(e, right_), dot(e, up_), dot(e, look_), c.x, c.y, c.z, order_};
}

void DepthOrderedSink::line(const Vector3& a, const Vector3& b, const Vector3& c, bool wide) {
    Vertex va = toEye(a, c), vb = toEye(b, c);
    // Clip to the depth range the projection would clip to.
    if ((va.t < kNear && vb.t < kNear) || (va.t > kFar && vb.t > kFar)) return;
    auto cut = [](Vertex& keep, const Vertex& other, float bound) {
        const float s = (bound - keep.t) / (other.t - keep.t);
        keep.x += (other.x - keep.x) * s;
        keep.y += (other.y - keep.y) * s;
        keep.t = bound;
    };
    if (va.t < kNear) cut(va, vb, kNear);
    if (vb.t < kNear) cut(vb, va, kNear);
    if (va.t > kFar) cut(va, vb, kFar);
    if (vb.t > kFar) cut(vb, va, kFar);
    const int kind = wide ? kWideLines : kLines;
    if (runs_.empty() || runs_.back().first != kind) runs_.emplace_back(kind, vertices_[kind].size());
    vertices_[kind].push_back(va);
    vertices_[kind].push_back(vb);
    ++order_;
}

void DepthOrderedSink::point(const Vector3& p, const Vector3& c) {
    const Vertex v = toEye(p, c);
    if (v.t < kNear || v.t > kFar) return;
    if (runs_.empty() || runs_.back().first != kPoints) runs_.emplace_back(kPoints, vertices_[kPoints].size());
    vertices_[kPoints].push_back(v);
    ++order_;
}

void DepthOrderedSink::stippledStrip(const std::vector<Vector3>& points) {
    // A strip that leaves the depth range keeps only its points inside it (such nets are rare).
    std::vector<Vertex>& list = vertices_[kStippledStrip];
    const size_t first = list.size();
    for (const Vector3& p : points) {
        const Vertex v = toEye(p, {1.0f, 1.0f, 1.0f});
        if (v.t >= kNear && v.t <= kFar) list.push_back(v);
    }
    if (list.size() - first < 2) {
        list.resize(first);
        return;
    }
    runs_.emplace_back(kStippledStrip, first);
    strips_.emplace_back(first, list.size() - first);
    ++order_;
}

void DepthOrderedSink::flush() {
    if (order_ == 0) return;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    const double levels = depthBits > 0 && depthBits < 32 ? static_cast<double>(1u << depthBits) : 0.0;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (levels / (order_ + 1.0) >= kLevelsPerStep) drawWithDepth();
    else drawOrdered();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glPopMatrix();
    for (auto& list : vertices_) list.clear();
    strips_.clear();
    runs_.clear();
    order_ = 0;
}

namespace {

// Eye-space positions (x, y, z) and colours of a range, with z from the order or from the real depth.
struct Packed {
    std::vector<float> positions, colours;
};

}  // namespace

void DepthOrderedSink::drawWithDepth() {
    // Later primitives lie nearer; eye z is minus the distance along the view.
    const double step = (kFar - kNear) / (order_ + 1.0);
    Packed packed[4];
    for (int kind = 0; kind < 4; ++kind) {
        Packed& p = packed[kind];
        p.positions.reserve(vertices_[kind].size() * 3);
        p.colours.reserve(vertices_[kind].size() * 3);
        for (const Vertex& v : vertices_[kind]) {
            const float t = static_cast<float>(kFar - (v.order + 1.0) * step);
            p.positions.insert(p.positions.end(), {v.x, v.y, -t});
            p.colours.insert(p.colours.end(), {v.r, v.g, v.b});
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    for (int kind = 0; kind < 4; ++kind) {
        const Packed& p = packed[kind];
        if (p.positions.empty()) continue;
        glVertexPointer(3, GL_FLOAT, 0, p.positions.data());
        glColorPointer(3, GL_FLOAT, 0, p.colours.data());
        setKindState(kind, true);
        if (kind == kStippledStrip) {
            for (const auto& [first, count] : strips_)
                glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(first), static_cast<GLsizei>(count));
        } else {
            glDrawArrays(primitiveOf(kind), 0, static_cast<GLsizei>(p.positions.size() / 3));
        }
        setKindState(kind, false);
    }
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
}

void DepthOrderedSink::drawOrdered() {
    Packed packed[4];
    for (int kind = 0; kind < 4; ++kind)
        for (const Vertex& v : vertices_[kind]) {
            packed[kind].positions.insert(packed[kind].positions.end(), {v.x, v.y, -v.t});
            packed[kind].colours.insert(packed[kind].colours.end(), {v.r, v.g, v.b});
        }
    // Each run ends where the next run of its kind starts.
    std::vector<size_t> ends(runs_.size());
    size_t nextStart[4];
    for (int kind = 0; kind < 4; ++kind) nextStart[kind] = vertices_[kind].size();
    for (size_t i = runs_.size(); i-- > 0;) {
        ends[i] = nextStart[runs_[i].first];
        nextStart[runs_[i].first] = runs_[i].second;
    }
    size_t strip = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const auto [kind, first] = runs_[i];
        const size_t end = ends[i];
        const Packed& p = packed[kind];
        glVertexPointer(3, GL_FLOAT, 0, p.positions.data());
        glColorPointer(3, GL_FLOAT, 0, p.colours.data());
        setKindState(kind, true);
        if (kind == kStippledStrip) {
            const auto [sf, sc] = strips_[strip++];
            glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(sf), static_cast<GLsizei>(sc));
        } else {
            glDrawArrays(primitiveOf(kind), static_cast<GLint>(first), static_cast<GLsizei>(end - first));
        }
        setKindState(kind, false);
    }
}
