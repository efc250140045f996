// Texture axes and per-point coordinates of a face.
#include <cmath>

#include "core/Face.h"
#include "core/TextureResolver.h"

namespace {
constexpr float kUnsetProjection = 0.5f;
constexpr float kAxisEpsilon = 0.001f;
constexpr float kDegToRad = 0.017453292f;
constexpr int kDefaultTextureSize = 64;
}  // namespace

void Face::deriveAxes() {
    Vector3& n = texture.projectionNormal;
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
    if (!textureResolver().size(textureSlot, w, h) || w <= 0 || h <= 0) w = h = kDefaultTextureSize;
    projectTexture(w, h);
}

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
