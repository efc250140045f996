/*
 * Collects the light sources of a map into one flat list. Lamp and spot entities are read from
 * their keys, and light-emitting faces are replaced by a grid of point lights. All of them are
 * built by make_point_light, which also works out the radius; spotLight then adds direction and
 * cone. Numbers that are missing or not finite count as 0 in the resulting lights.
 */
#include "compiler/LightGather.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "compiler/Colour.h"
#include "compiler/LightingGeometry.h"
#include "core/Console.h"

namespace {

constexpr float kMinSpotAngle = 5.0f;
constexpr float kSmallSpotReplacement = 30.0f;
constexpr float kMaxSpotAngle = 90.0f;
constexpr float kDegToRad = 0.017453292f;
const Vector3 kDefaultSpotDirection{0.0f, 0.0f, -1.0f};
constexpr int kMaxSamplesPerAxis = 1 << 20;  // keeps the count an int for any face size

// A value that does not read as a finite number counts as missing.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

float keyFloat(const Entity& entity, const char* key) {
    float v = 0.0f;
    if (const std::string* text = entity.findKey(key)) std::sscanf(text->c_str(), "%f", &v);
    return finiteOr0(v);
}

Vector3 keyVector(const Entity& entity, const char* key) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    // Components are filled from the left, so "1 2" gives (1, 2, 0).
    if (const std::string* text = entity.findKey(key)) std::sscanf(text->c_str(), "%f %f %f", &v[0], &v[1], &v[2]);
    return {finiteOr0(v[0]), finiteOr0(v[1]), finiteOr0(v[2])};
}

// "_light" holds R G B intensity; missing values stay 0.
Light entityLight(const Entity& entity) {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const std::string* text = entity.findKey("_light"))
        std::sscanf(text->c_str(), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    return make_point_light({finiteOr0(v[0]), finiteOr0(v[1]), finiteOr0(v[2])}, finiteOr0(v[3]),
                            keyVector(entity, "origin"));
}

Light spotLight(const Entity& entity) {
    Light light = entityLight(entity);
    light.spot = 1;
    Vector3 direction{keyFloat(entity, "yon_x"), keyFloat(entity, "yon_y"), keyFloat(entity, "yon_z")};
    // Has to be caught before normalized below, as a zero vector has no direction. Missing
    // direction keys end up here too.
    if (length(direction) == 0.0f) {
        consolePrint("\t[RAD]Spot lambasinin yonu [0,0,0]. Kontrol et.\n");
        direction = kDefaultSpotDirection;
    }
    light.spotDirection = normalized(direction);
    float angle = keyFloat(entity, "angle");
    // Too small an angle is not raised to the limit but replaced: 3 becomes 30, as does a missing
    // angle, which reads as 0. Above the range it is clamped, so 120 becomes 90; exactly 5 and 90
    // are kept.
    if (angle < kMinSpotAngle) {
        consolePrint("\t[RAD]Spot lambasinin acisi cok kucuk(5'den). Kontrol et.\n");
        angle = kSmallSpotReplacement;
    } else if (angle > kMaxSpotAngle) {
        consolePrint("\t[RAD]Spot lambasinin acisi cok buyuk(90'dan). Kontrol et.\n");
        angle = kMaxSpotAngle;
    }
    light.spotAngle = angle;
    // Cosine of the whole stored angle, not of half of it: 60 degrees gives 0.5.
    light.spotCos = std::cos(angle * kDegToRad);
    return light;
}

int sampleCount(float extent) {
    // Truncation means an extent of 40 gives 2 samples and one below 16 gives none, so a face that
    // narrow along either axis emits no light. The limit is tested on the float because casting a
    // value beyond the int range is undefined.
    const float n = std::trunc(extent * lighting::kAreaSampleFactor);
    return n >= static_cast<float>(kMaxSamplesPerAxis) ? kMaxSamplesPerAxis : static_cast<int>(n);
}

// Sample offset along one axis. A single sample (extent 16 up to 32) sits in the middle, where an
// even spacing has no meaning.
float sampleOffset(float lo, float hi, int count, int i) {
    if (count == 1) return lo + 0.5f * (hi - lo);
    // Both ends get a sample: from 0 to 48 with 3 samples the offsets are 0, 24 and 48.
    return lo + static_cast<float>(i) * ((hi - lo) / static_cast<float>(count - 1));
}

void addFaceLights(const Face& face, std::vector<Light>& lights, CompileLog& log) {
    char keyword[256];
    float r = 0.0f, g = 0.0f, b = 0.0f, intensity = 0.0f;
    // All five fields must be present; the keyword is read only to get past it. The width 255
    // leaves room for the terminator.
    if (std::sscanf(face.texture.surface.c_str(), "%255s %f %f %f %f", keyword, &r, &g, &b, &intensity) < 5) {
        log_error(log, "RAD Patch okunamadi\n ");
        return;
    }
    if (face.points.empty()) return;
    Vector3 u, v;
    lightmap_axes(face.normal, u, v);
    // Extents are measured from the first point, and the samples are rebuilt from the same point,
    // so the two must use one reference.
    const Vector3 reference = face.points[0];
    float minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
    for (const Vector3& p : face.points) {
        const float k = dot(p - reference, u), l = dot(p - reference, v);
        minU = std::fmin(minU, k); maxU = std::fmax(maxU, k);
        minV = std::fmin(minV, l); maxV = std::fmax(maxV, l);
    }
    const int nU = sampleCount(maxU - minU), nV = sampleCount(maxV - minV);
    const Vector3 rgb{finiteOr0(r), finiteOr0(g), finiteOr0(b)};
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const Vector3 point =
                reference + u * sampleOffset(minU, maxU, nU, i) + v * sampleOffset(minV, maxV, nV, j);
            // The grid spans the face's bounding rectangle along u and v, so samples outside the
            // polygon are dropped here. Each one kept carries the full intensity, not a share: a
            // 64 x 64 square can yield up to 4 x 4 = 16 such lights, and a larger face gives more
            // light in total.
            if (point_in_face(face, point)) lights.push_back(make_point_light(rgb, finiteOr0(intensity), point));
        }
    }
}

// Compares the first four letters without regard to case, so any surface text beginning that way
// counts.
bool isLightFace(const Face& face) { return strncasecmp(face.texture.surface.c_str(), "lite", 4) == 0; }

}  // namespace

float light_radius(float luma, float intensity) {
    using namespace lighting;
    const float k0 = kConstantAttenuation, k1 = kLinearAttenuation, k2 = kQuadraticAttenuation;
    // The radius is the larger root of k2*r*r + k1*r + k0 = luma * intensity * kLightScale *
    // kRadiusThreshold. With k0 = 1, k1 = 0, k2 = 1 and a right side of 5, for instance, the
    // discriminant is 16 and the radius 4 / 2 = 2.
    const float discriminant = k1 * k1 - 4.0f * k2 * (k0 - luma * intensity * kLightScale * kRadiusThreshold);
    // Written as a negated test so that a NaN discriminant also returns 0.
    if (!(discriminant >= 0.0f)) return 0.0f;
    const float r = (std::sqrt(discriminant) - k1) / (2.0f * k2);
    return r > 0.0f ? r : 0.0f;
}

Light make_point_light(const Vector3& rgb, float intensity, const Vector3& position) {
    Light light;
    light.ycbcr = rgb_to_ycbcr(rgb);
    light.rgb = ycbcr_to_rgb(light.ycbcr);
    light.intensity = intensity;
    light.position = position;
    // The x component of the YCbCr colour is the luma, so this must follow the conversion above.
    light.radius = light_radius(light.ycbcr.x, intensity);
    return light;
}

std::vector<Light> gather_lights(const MapDocument& document, CompileLog& log) {
    std::vector<Light> lights;
    for (const Entity& entity : document.entities) {
        const std::string cls = entity.className();
        if (cls == "isik_lamba") lights.push_back(entityLight(entity));
        else if (cls == "isik_spot") lights.push_back(spotLight(entity));
        // Brushes are searched whatever the entity's class; an entity's own light comes before
        // those of its faces.
        for (const Brush& brush : entity.brushes)
            for (const Face& face : brush.faces)
                if (isLightFace(face)) addFaceLights(face, lights, log);
    }
    return lights;
}
