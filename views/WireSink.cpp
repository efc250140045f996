/*
 * Draws coloured lines, points and stippled strips through OpenGL, either at once or gathered into
 * arrays that still look as if drawn in call order. The gathering sink gives every batched
 * primitive a depth nearer than the one before, which leaves its place on screen unchanged in an
 * orthographic view, and the depth test lets later ones win. Primitives at the near or far limit
 * go through an immediate sink in between. With a recording attached nothing is drawn: vertices
 * and chunk starts are kept for drawRecorded.
 */
#include "views/WireSink.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr GLushort kStipplePattern = 0x3333;
constexpr GLint kStippleFactor = 3;
// Wide lines and points reach this far beyond their vertices.
constexpr float kMarginPixels = 2.0f;

void colour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }
void vertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

// Switching off restores width 1 and no stipple, which the other kinds rely on. It must run
// outside glBegin and glEnd, where OpenGL rejects these calls.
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

// The remainder closes the loop: three points give 0-1, 1-2 and 2-0. A count of zero never reaches
// it.
void WireSink::loop(const Vector3* points, size_t count, const Vector3& c) {
    for (size_t i = 0; i < count; ++i) line(points[i], points[(i + 1) % count], c);
}

// ---- ImmediateSink ----

void ImmediateSink::begin(Kind kind) {
    // A run of one kind shares a single glBegin, so flush has to come before any other OpenGL
    // state change.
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

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

DepthOrderedSink::DepthOrderedSink(const OrthoCamera& camera, int width, int height, Buffers& buffers,
                                   Recording* recording)
    : centre_(camera.centre), right_(camera.rightDirection()), up_(camera.upDirection()),
      look_(camera.lookDirection()), axis_(camera.depthAxis()), r_(camera.rightAxis()), u_(camera.upAxis()),
      lookSign_(look_[axis_]), halfWidth_(static_cast<float>(width) * camera.scale * 0.5f),
      halfHeight_(static_cast<float>(height) * camera.scale * 0.5f), pixel_(camera.scale), buffers_(buffers),
      recording_(recording) {
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // A window's depth buffer may have all 32 bits.
    const double levels = depthBits > 0 ? std::ldexp(1.0, std::min(depthBits, 32)) : 0.0;
    // The moved coordinate reaches this far from zero; its rounding grows with it.
    const float reach = std::fabs(centre_[axis_]) + kFar;
    // The gap to the next float above reach is the coarsest spacing a moved coordinate can meet;
    // at a reach of 8192 it would be 1/1024.
    const float rounding = std::nextafter(reach, 2.0f * reach) - reach;
    const float margin = 64.0f * rounding;
    insideFrom_ = kNear + margin;
    insideTo_ = kFar - margin;
    outsideBefore_ = kNear - margin;
    outsideBeyond_ = kFar + margin;
    const double range = static_cast<double>(insideTo_ - insideFrom_);
    // A 16-bit buffer allows 65536 / 4 - 2 = 16382 primitives per batch. Without a depth buffer
    // the result is negative, capacity_ becomes 0 and placement never answers kInside.
    const double byLevels = levels / kLevelsPerStep - 2.0;
    const double byRounding = range / (kRoundingsPerStep * rounding) - 2.0;
    capacity_ = static_cast<uint32_t>(std::clamp(std::min(byLevels, byRounding), 0.0, 1.0e9));
    step_ = capacity_ > 0 ? static_cast<float>(range / (capacity_ + 1.0)) : 0.0f;
    for (auto& list : buffers_.vertices) list.clear();
    buffers_.strips.clear();
    if (recording_ != nullptr) {
        *recording_ = {};
        // Opens an unbounded first chunk, so that primitives arriving before the first mayShow
        // belong to one.
        endObject();
    }
}

// While recording, the box is stored rather than tested and the answer is true, so objects out of
// view are recorded too; drawRecorded tests the boxes against the camera of the sink that draws.
bool DepthOrderedSink::mayShow(const Vector3& mn, const Vector3& mx, float margin) {
    if (recording_ == nullptr) return visible(mn, mx, margin);
    startChunk(mn, mx, margin, true);
    return true;
}

void DepthOrderedSink::endObject() {
    if (recording_ != nullptr) startChunk({}, {}, 0.0f, false);
}

// Stores only where the chunk begins in each list; its end is the next chunk's start, or the end
// of the list for the last one.
void DepthOrderedSink::startChunk(const Vector3& mn, const Vector3& mx, float margin, bool bounded) {
    Chunk chunk{mn, mx, margin, bounded, {}, static_cast<uint32_t>(buffers_.strips.size())};
    for (int kind = 0; kind < 4; ++kind) chunk.start[kind] = static_cast<uint32_t>(buffers_.vertices[kind].size());
    recording_->chunks.push_back(chunk);
    // A repeat may only be left out beside what it repeats: the chunk before may be left out.
    runKind_ = -1;
}

bool DepthOrderedSink::visible(const Vector3& mn, const Vector3& mx, float margin) const {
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

DepthOrderedSink::Placement DepthOrderedSink::placement(float t0, float t1) const {
    if (capacity_ > 0 && inside(t0) && inside(t1)) return kInside;
    // A line from before the near limit to beyond the far one is not outside, since its middle may
    // show; it counts as at the limit and OpenGL clips it.
    if ((t0 < outsideBefore_ && t1 < outsideBefore_) || (t0 > outsideBeyond_ && t1 > outsideBeyond_)) return kOutside;
    return kAtLimit;
}

void DepthOrderedSink::add(std::vector<Vertex>& list, const Vector3& p, const Vector3& c) const {
    Vertex& v = list.emplace_back(Vertex{{p.x, p.y, p.z}, c.x, c.y, c.z});
    v.p[axis_] = depth_;
}

void DepthOrderedSink::reserve() {
    // Earlier primitives at the limit must reach the screen before the batch that follows them.
    atLimit_.flush();
    // With a capacity of 16382, the next primitive first sends the batch, which resets order_, and
    // becomes number 1 of a new one. A recording can't be split like that, so it is marked
    // incomplete.
    if (order_ >= capacity_) {
        if (recording_ != nullptr) recording_->complete = false;
        drawBatch();
    }
    ++order_;
    // Number 1 lies one step before insideTo_ and each later one a step nearer; lookSign_ turns
    // that distance into the axis's own direction.
    depth_ = centre_[axis_] + (insideTo_ - static_cast<float>(order_) * step_) * lookSign_;
}

// Real depths can't be mixed with assigned ones, so the pending batch goes out first and stays
// underneath. The run of repeats ends, as what comes next may cover earlier lines.
void DepthOrderedSink::drawAtLimit() {
    if (recording_ != nullptr) recording_->complete = false;
    drawBatch();
    runKind_ = -1;
}

// Tells whether the same primitive already came in the current run of one kind and colour, where
// painting it again changes nothing. Only the two screen axes are compared, so edges at different
// depths can match; a line with its ends swapped does not.
bool DepthOrderedSink::repeats(int kind, const Vector3& a, const Vector3& b, const Vector3& c) {
    if (kind != runKind_ || !(c == runColour_) || runLength_ >= kRunRemembered) {
        runKind_ = kind;
        runColour_ = c;
        runLength_ = 0;
        // Slots with an older generation count as free, so this empties the table without touching
        // it.
        ++generation_;
    }
    const Seen key{a[r_], a[u_], b[r_], b[u_], generation_};
    const uint32_t hash = (bitsOf(key.a0) * 73856093u) ^ (bitsOf(key.a1) * 19349663u) ^
                          (bitsOf(key.b0) * 83492791u) ^ (bitsOf(key.b1) * 2654435761u);
    // Probing stops at a match or a free slot, so the limit on runLength_ must stay below
    // kSeenSlots.
    for (size_t i = hash % kSeenSlots;; i = (i + 1) % kSeenSlots) {
        Seen& slot = seen_[i];
        if (slot.generation != generation_) {
            slot = key;
            ++runLength_;
            return false;
        }
        if (slot.a0 == key.a0 && slot.a1 == key.a1 && slot.b0 == key.b0 && slot.b1 == key.b1) return true;
    }
}

void DepthOrderedSink::line(const Vector3& a, const Vector3& b, const Vector3& c, bool wide) {
    switch (placement(distance(a), distance(b))) {
        case kOutside: return;
        case kAtLimit:
            drawAtLimit();
            if (recording_ == nullptr) atLimit_.line(a, b, c, wide);
            return;
        case kInside: break;
    }
    const int kind = wide ? kWideLines : kLines;
    // A line along the view covers no pixel; the same line again in the same colour adds none.
    if (a[r_] == b[r_] && a[u_] == b[u_]) return;
    if (repeats(kind, a, b, c)) return;
    reserve();
    std::vector<Vertex>& list = buffers_.vertices[kind];
    add(list, a, c);
    add(list, b, c);
}

void DepthOrderedSink::point(const Vector3& p, const Vector3& c) {
    const float t = distance(p);
    switch (placement(t, t)) {
        case kOutside: return;
        case kAtLimit:
            drawAtLimit();
            if (recording_ == nullptr) atLimit_.point(p, c);
            return;
        case kInside: break;
    }
    if (repeats(kPoints, p, p, c)) return;
    reserve();
    add(buffers_.vertices[kPoints], p, c);
}

void DepthOrderedSink::stippledStrip(const std::vector<Vector3>& points) {
    bool allInside = capacity_ > 0;
    // One vertex that is not inside sends the whole strip to the immediate sink, since a batched
    // strip has one depth for all its vertices.
    for (const Vector3& p : points) allInside = allInside && inside(distance(p));
    if (!allInside) {
        drawAtLimit();
        if (recording_ == nullptr) atLimit_.stippledStrip(points);
        return;
    }
    runKind_ = -1;
    reserve();
    std::vector<Vertex>& list = buffers_.vertices[kStippledStrip];
    const size_t first = list.size();
    for (const Vector3& p : points) add(list, p, {1.0f, 1.0f, 1.0f});
    buffers_.strips.emplace_back(first, points.size());
}

// At most one of the two has anything to draw: reserve empties the immediate sink and drawAtLimit
// the batch.
void DepthOrderedSink::flush() {
    drawBatch();
    atLimit_.flush();
}

void DepthOrderedSink::beginArrays() {
    // Each batch starts from the far end of the depth range again.
    glDepthMask(GL_TRUE);
    // Needs the depth mask on, as glClear leaves the depth buffer alone otherwise.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Every primitive here has one colour at all its vertices: flat shading gives the same pixels
    // without setting up a colour to interpolate along each line.
    glShadeModel(GL_FLAT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void DepthOrderedSink::endArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
}

void DepthOrderedSink::drawRecorded(const Buffers& recorded, const Recording& recording) {
    // What the sink already holds was asked for earlier and must lie underneath.
    flush();
    if (!recording.complete || recording.chunks.empty()) return;
    // Runs of neighbouring chunks that may show, as ranges of each list.
    thread_local std::vector<GLint> firsts[4];
    thread_local std::vector<GLsizei> counts[4];
    thread_local std::vector<uint8_t> shown;
    shown.clear();
    for (int kind = 0; kind < 4; ++kind) firsts[kind].clear(), counts[kind].clear();
    const size_t n = recording.chunks.size();
    for (size_t i = 0; i < n; ++i) {
        const Chunk& chunk = recording.chunks[i];
        const bool show = !chunk.bounded || visible(chunk.min, chunk.max, chunk.margin);
        shown.push_back(show);
        if (!show) continue;
        for (int kind = 0; kind < 4; ++kind) {
            const GLint from = static_cast<GLint>(chunk.start[kind]);
            const GLint to = static_cast<GLint>(i + 1 < n ? recording.chunks[i + 1].start[kind]
                                                          : recorded.vertices[kind].size());
            if (to <= from) continue;
            // With starts 0, 10 and 24, showing the first two chunks gives one range of 24 instead
            // of ranges of 10 and 14.
            if (!firsts[kind].empty() && firsts[kind].back() + counts[kind].back() == from)
                counts[kind].back() += to - from;
            else
                firsts[kind].push_back(from), counts[kind].push_back(to - from);
        }
    }
    beginArrays();
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<Vertex>& list = recorded.vertices[kind];
        if (firsts[kind].empty()) continue;
        // The pointers are client memory, so no GL_ARRAY_BUFFER may be bound here.
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), list[0].p);
        glColorPointer(3, GL_FLOAT, sizeof(Vertex), &list[0].r);
        setKindState(kind, true);
        if (kind == kStippledStrip) {
            // Strips go out one by one, since a joined range would link the end of one to the
            // start of the next.
            for (size_t i = 0; i < n; ++i) {
                if (!shown[i]) continue;
                const size_t end = i + 1 < n ? recording.chunks[i + 1].strips : recorded.strips.size();
                for (size_t s = recording.chunks[i].strips; s < end; ++s)
                    glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(recorded.strips[s].first),
                                 static_cast<GLsizei>(recorded.strips[s].second));
            }
        } else {
            glMultiDrawArrays(primitiveOf(kind), firsts[kind].data(), counts[kind].data(),
                              static_cast<GLsizei>(firsts[kind].size()));
        }
        setKindState(kind, false);
    }
    endArrays();
}

void DepthOrderedSink::drawBatch() {
    if (order_ == 0) return;
    // While recording, the lists and order_ are kept, because drawRecorded needs them whole and in
    // order.
    if (recording_ != nullptr) return;
    beginArrays();
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<Vertex>& list = buffers_.vertices[kind];
        if (list.empty()) continue;
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), list[0].p);
        glColorPointer(3, GL_FLOAT, sizeof(Vertex), &list[0].r);
        setKindState(kind, true);
        if (kind == kStippledStrip) {
            for (const auto& [first, count] : buffers_.strips)
                glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(first), static_cast<GLsizei>(count));
        } else {
            glDrawArrays(primitiveOf(kind), 0, static_cast<GLsizei>(list.size()));
        }
        setKindState(kind, false);
    }
    endArrays();
    for (auto& list : buffers_.vertices) list.clear();
    buffers_.strips.clear();
    order_ = 0;
}
