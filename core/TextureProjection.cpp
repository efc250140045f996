// Texture axes, per-point coordinates and the alignment edits of a face.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Face.h"
#include "core/TextureResolver.h"

namespace {
// The components of a unit normal have absolute values that sum to at least 1, so a real direction
// never falls below this, while the default zero vector does.
constexpr float kUnsetProjection = 0.5f;
// When x and y are both below this, {n.y, -n.x, 0} is too short to give a dependable direction, so
// deriveAxes takes the x axis instead.
constexpr float kAxisEpsilon = 0.001f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr int kDefaultTextureSize = 64;

// Both sizes fall back together, so the projection never divides by zero or mixes one real size
// with one default.
void textureSize(int slot, int& width, int& height) {
    if (!textureResolver().size(slot, width, height) || width <= 0 || height <= 0)
        width = height = kDefaultTextureSize;
}

}  // namespace

// Angle in radians that turns the pair u, v into the wanted pair, solved from one component with
// the same rotation as deriveAxes: wantedU = u*cos + v*sin, wantedV = v*cos - u*sin. With u =
// (1,0,0), v = (0,1,0), wantedU = (0,1,0) and wantedV = (-1,0,0), component 0 gives sine 1 and
// cosine 0, so 90 degrees.
float axisPairAngle(const Vector3& u, const Vector3& v, const Vector3& wantedU, const Vector3& wantedV) {
    for (int i = 0; i < 3; ++i) {
        // The cosine is found by dividing by this component of u, so a zero one cannot be used.
        if (u[i] == 0.0f) continue;
        const float a = wantedU[i], s = v[i], r = u[i];
        const float y = (a * s - r * wantedV[i]) / (s * s + r * r);
        return std::atan2(y, (a - s * y) / r);
    }
    return 0.0f;
}

// Builds two unit axes perpendicular to the projection normal and turns them by the texture's
// rotation. For n = (0,0,1) the unrotated pair is (1,0,0) and (0,1,0); at 90 degrees it becomes
// (0,1,0) and (-1,0,0).
void Face::deriveAxes() {
    Vector3& n = texture.projectionNormal;
    // An unset normal is filled in through the reference, so the face's normal at this moment
    // stays stored in the texture afterwards.
    if (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z) < kUnsetProjection) n = normal;
    Vector3 a = (std::fabs(n.x) >= kAxisEpsilon || std::fabs(n.y) >= kAxisEpsilon) ? Vector3{n.y, -n.x, 0.0f}
                                                                                     : Vector3{1.0f, 0.0f, 0.0f};
    Vector3 b = cross(n, a);
    a = normalized(a);
    b = normalized(b);
    float theta = texture.rotation * kDegToRad;
    float c = std::cos(theta), s = std::sin(theta);
    uAxis = a * c + b * s;
    vAxis = b * c - a * s;
}

void Face::projectTexture() {
    int w = kDefaultTextureSize, h = kDefaultTextureSize;
    textureSize(textureSlot, w, h);
    projectTexture(w, h);
}

// Makes one coordinate per point. With dot(uAxis, p) = 128, width 64, uScale 2 and uOffset 16, s
// is 128 / 64 / 2 + 16 / 64 = 1.25. In t both terms are negated, which is why fitTexture solves
// vOffset with other signs than uOffset.
void Face::projectTexture(int width, int height) {
    deriveAxes();
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    texCoords.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        texCoords[i].s = dot(uAxis, p) / W / texture.uScale + texture.uOffset / W;
        texCoords[i].t = -dot(vAxis, p) / H / texture.vScale - texture.vOffset / H;
    }
}

// Changes only the projection normal; the texture coordinates stay as they were until
// projectTexture runs. An unknown mode changes nothing.
void Face::orient(int mode, const Vector3& viewDirection) {
    switch (mode) {
    case 0:
        texture.projectionNormal = normal;
        break;
    case 1:
        switch (dominantAxis()) {
        case 1: texture.projectionNormal = {1.0f, 0.0f, 0.0f}; break;
        case 2: texture.projectionNormal = {0.0f, 1.0f, 0.0f}; break;
        default: texture.projectionNormal = {0.0f, 0.0f, 1.0f}; break;
        }
        break;
    case 2:
        texture.projectionNormal = -viewDirection;
        break;
    default:
        break;
    }
}

// Negating scale and offset together turns every s into -s, so a second flip restores the first
// state.
void Face::flipU() {
    texture.uScale = -texture.uScale;
    texture.uOffset = -texture.uOffset;
    projectTexture();
}

void Face::flipV() {
    texture.vScale = -texture.vScale;
    texture.vOffset = -texture.vOffset;
    projectTexture();
}

// Aligns the texture with the first edge, then measures the coordinates this gives and rescales so
// that the face spans exactly 0 to 1 in s and t.
void Face::fitTexture() {
    if (points.size() < 2) return;
    Vector3 d = normalized(points[1] - points[0]);
    Vector3 e = normalized(cross(normal, d));
    if (lengthSquared(d) == 0.0f || lengthSquared(e) == 0.0f) return;
    if (std::fabs(d.z) > std::fabs(e.z)) std::swap(d, e);  // the more horizontal one runs along u

    texture.projectionNormal = normal;
    // The angle is measured from unrotated axes, so the old rotation must be gone before
    // deriveAxes runs.
    texture.rotation = 0.0f;
    deriveAxes();
    texture.rotation += axisPairAngle(uAxis, vAxis, d, e) * kRadToDeg;

    int w = kDefaultTextureSize, h = kDefaultTextureSize;
    textureSize(textureSlot, w, h);
    projectTexture(w, h);
    auto [loS, hiS] = std::minmax_element(texCoords.begin(), texCoords.end(),
                                          [](const TexPair& a, const TexPair& b) { return a.s < b.s; });
    auto [loT, hiT] = std::minmax_element(texCoords.begin(), texCoords.end(),
                                          [](const TexPair& a, const TexPair& b) { return a.t < b.t; });
    const float minS = loS->s, minT = loT->t;
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float rangeS = hiS->s - minS, rangeT = hiT->t - minT;
    // An empty range (or one a zero scale made infinite) leaves the scales and offsets alone.
    if (!(rangeS > 0.0f) || !(rangeT > 0.0f) || !std::isfinite(rangeS) || !std::isfinite(rangeT)) return;
    // With W = 64, scale 1, offset 0 and s running from 0.5 to 3, the range is 2.5: the scale
    // becomes 2.5 and the offset -32 / 2.5 = -12.8, which maps 0.5 to 0.2 - 0.2 = 0 and 3 to 1.2 -
    // 0.2 = 1.
    texture.uScale *= rangeS;
    texture.vScale *= rangeT;
    texture.uOffset = (texture.uOffset - W * minS) / rangeS;
    texture.vOffset = (H * minT + texture.vOffset) / rangeT;
    projectTexture(w, h);
}
