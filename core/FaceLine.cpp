#include "core/FaceLine.h"

#include <cmath>

#include "core/NumberText.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Reads tokens inside one line; nothing it does goes past the line's end.
class LineReader {
public:
    explicit LineReader(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\v' || *p_ == '\f')) ++p_;
    }
    bool atEnd() {
        skipSpace();
        return p_ >= end_;
    }
    bool expect(char c) {
        skipSpace();
        if (p_ >= end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    template <class T>
    bool value(T& out) {
        skipSpace();
        T v{};
        const char* end = readNumber(p_, end_, v);
        if (!end || !endsToken(end)) return false;
        p_ = end;
        out = v;
        return true;
    }
    bool number(float& out) { return value(out); }
    bool integer(long& out) { return value(out); }
    bool numbers(float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!number(out[i])) return false;
        return true;
    }
    bool point(Vector3& out) {
        float v[3];
        if (!expect('(') || !numbers(v, 3) || !expect(')')) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    std::string_view word() {
        skipSpace();
        const char* start = p_;
        while (p_ < end_ && !isMapSpace(*p_)) ++p_;
        return {start, static_cast<size_t>(p_ - start)};
    }
    char peek() {
        skipSpace();
        return p_ < end_ ? *p_ : '\0';
    }
    std::string_view rest() const { return {p_, static_cast<size_t>(end_ - p_)}; }

private:
    // A number must end at a blank, a bracket or the end of the line: "12abc" is not a number.
    bool endsToken(const char* q) const {
        return q >= end_ || isMapSpace(*q) || *q == ')' || *q == ']' || *q == '(' ||
               *q == '[' || *q == '"';
    }
    const char* p_;
    const char* end_;
};

// Exactly three integers and nothing else.
bool readTriple(std::string_view text, FaceLine& out) {
    LineReader r(text);
    long c = 0, f = 0, v = 0;
    if (!r.integer(c) || !r.integer(f) || !r.integer(v) || !r.atEnd()) return false;
    out.hasTriple = true;
    out.contents = c;
    out.surfaceFlags = f;
    out.value = v;
    return true;
}

// The bracketed form's own tail: flags, then the surface string between the first two quotes. A
// tail too long for the record keeps neither.
void readFlagsAndSurface(std::string_view rest, FaceLine& out) {
    out.flags = 0;
    out.surface.clear();
    if (rest.size() > TextureInfo::kMaxSurfaceLength) return;
    LineReader r(rest);
    long flags = 0;
    if (!r.integer(flags)) return;
    out.flags = static_cast<int32_t>(flags);
    const size_t q1 = rest.find('"');
    if (q1 == std::string_view::npos) return;
    const size_t q2 = rest.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return;
    out.surface.assign(rest.substr(q1 + 1, q2 - q1 - 1));
}

}  // namespace

bool parseFaceLine(std::string_view line, FaceLine& out) {
    out = FaceLine();
    LineReader r(line);
    for (Vector3& p : out.p)
        if (!r.point(p)) return false;
    std::string_view name = r.word();
    if (name.empty() || name.front() == '[' || name.front() == '(') return false;
    out.textureNameCut = name.size() > TextureInfo::kMaxNameLength;
    out.textureName.assign(name.substr(0, TextureInfo::kMaxNameLength));
    if (r.peek() == '[') {
        out.form = FaceLineForm::Bracketed;
        if (!r.expect('[') || !r.numbers(out.uAxis, 4) || !r.expect(']')) return false;
        if (!r.expect('[') || !r.numbers(out.vAxis, 4) || !r.expect(']')) return false;
        float rs[3];
        if (!r.numbers(rs, 3)) return false;
        out.rotation = rs[0];
        out.xScale = rs[1];
        out.yScale = rs[2];
        const std::string_view rest = r.rest();
        if (!readTriple(rest, out)) readFlagsAndSurface(rest, out);
        return true;
    }
    out.form = FaceLineForm::Standard;
    float v[5];
    if (!r.numbers(v, 5)) return false;
    out.xOffset = v[0];
    out.yOffset = v[1];
    out.rotation = v[2];
    out.xScale = v[3];
    out.yScale = v[4];
    return r.atEnd() || readTriple(r.rest(), out);
}

namespace {

// Added to a projection normal, turns -0 into +0: the sign of a zero must not steer the axes
// derived from it, or a map saved twice could differ in the signs of its zero axis components.
constexpr Vector3 kPlusZero{0.0f, 0.0f, 0.0f};

// Base texture axes of the nearest axial plane, the first largest in this order.
struct BaseAxes {
    Vector3 normal, u, v;
    int s, t;  // the two coordinates the rotation turns
};
constexpr BaseAxes kBaseAxes[6] = {
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 0, 1},   // floor
    {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}, 0, 1},  // ceiling
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 2},   // west
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 2},  // east
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0, 2},   // south
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, 0, 2},  // north
};

Vector3 rotated(const Vector3& axis, int s, int t, double cosA, double sinA) {
    Vector3 r;
    r[s] = static_cast<float>(cosA * axis[s] - sinA * axis[t]);
    r[t] = static_cast<float>(sinA * axis[s] + cosA * axis[t]);
    return r;
}

// Exact values at whole quarter turns, so 90, 180 and 270 degrees give clean axes.
void cosSin(double degrees, double& c, double& s) {
    const double quarters = degrees / 90.0;
    if (std::fabs(quarters - std::round(quarters)) < 1e-9) {
        static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        const long q = ((static_cast<long>(std::llround(quarters)) % 4) + 4) % 4;
        c = kCos[q];
        s = kSin[q];
        return;
    }
    c = std::cos(degrees * kDegToRad);
    s = std::sin(degrees * kDegToRad);
}

// The standard form's texture frame expressed as the editor's projection normal, rotation, scales
// and offsets: the editor gives s = p.u / uscale + uoffset and t = -(p.v / vscale) - voffset (in
// texels), the standard form s = p.u' / xscale + xoff and t = p.v' / yscale + yoff.
void standardToProjection(const FaceLine& line, const Vector3& normal, TextureInfo& t) {
    const BaseAxes* base = &kBaseAxes[0];
    float best = -1e30f;
    for (const BaseAxes& b : kBaseAxes) {
        const float d = dot(normal, b.normal);
        if (d > best) {
            best = d;
            base = &b;
        }
    }
    double c = 1, s = 0;
    cosSin(line.rotation, c, s);
    const Vector3 uWanted = rotated(base->u, base->s, base->t, c, s);
    const Vector3 vWanted = -rotated(base->v, base->s, base->t, c, s);
    const float xs = line.xScale == 0.0f ? 1.0f : line.xScale;
    const float ys = line.yScale == 0.0f ? 1.0f : line.yScale;

    // The editor derives its axis pair from the projection normal and turns it by the rotation.
    Face frame;
    frame.texture.projectionNormal = cross(base->v, base->u);
    frame.texture.rotation = 0.0f;
    frame.deriveAxes();
    const double angle = std::atan2(dot(uWanted, frame.vAxis), dot(uWanted, frame.uAxis));
    frame.texture.rotation = static_cast<float>(angle / kDegToRad);
    frame.deriveAxes();
    t.projectionNormal = frame.texture.projectionNormal + kPlusZero;
    t.rotation = frame.texture.rotation;
    t.uScale = xs;
    t.vScale = dot(frame.vAxis, vWanted) < 0.0f ? -ys : ys;
    t.uOffset = line.xOffset;
    t.vOffset = 0.0f - line.yOffset;  // not -0 for a zero offset
}

}  // namespace

PlaneDef planeFromFaceLine(const FaceLine& line) {
    PlaneDef p;
    for (int i = 0; i < 3; ++i) p.p[i] = line.p[i];
    p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    TextureInfo& t = p.texture;
    t.textureName = line.textureName;
    if (line.form == FaceLineForm::Bracketed) {
        t.uOffset = line.uAxis[3];
        t.vOffset = line.vAxis[3];
        t.projectionNormal = cross(Vector3{line.uAxis[0], line.uAxis[1], line.uAxis[2]},
                                   Vector3{line.vAxis[0], line.vAxis[1], line.vAxis[2]});
        t.projectionNormal += kPlusZero;
        t.rotation = line.rotation;
        t.uScale = line.xScale;
        t.vScale = line.yScale;
    } else {
        standardToProjection(line, p.normal, t);
    }
    if (line.hasTriple) {
        // Surface flags become the face's flags; a detail brush's contents bit sets the detail
        // flag. The contents' other bits and the value have no place in the face and are dropped.
        t.flags = static_cast<int32_t>(line.surfaceFlags);
        if (line.contents & kDetailContents) t.flags |= TextureInfo::kDetailFlag;
        t.surface.clear();
    } else {
        t.flags = line.flags;
        t.surface = line.surface;
    }
    return p;
}

FaceLinePlane readFaceLinePlane(std::string_view line) {
    FaceLinePlane result;
    FaceLine face;
    if (line.empty() || line.front() != '(' || !parseFaceLine(line, face)) return result;
    result.ok = true;
    result.textureNameCut = face.textureNameCut;
    result.plane = planeFromFaceLine(face);
    return result;
}
