#include "compiler/LightingShading.h"

#include <algorithm>
#include <cmath>

#include "compiler/Colour.h"

namespace {

constexpr float kFull = 255.0f;
constexpr float kRadiusSlack = 1.0001f;
// Room for rounding, in world units, when a light is ruled out before reach() would rule it out.
constexpr double kReachSlack = 1.0;
constexpr float kFaceBoundsGrowth = 0.01f;  // above the point-in-face test's 0.001

// Distance and offset from the light to the point; false beyond the light's radius. d is
// exactly length(delta), so the shadow test takes it as the segment's length.
[[gnu::always_inline]] inline bool reach(const Light& light, const Vector3& position, float& d, Vector3& delta) {
    delta = position - light.position;
    // Most lights are far from most points: a squared test with room for rounding settles those
    // without a square root, and the exact test below decides the rest.
    const float squared = lengthSquared(delta), limit = light.radius * kRadiusSlack;
    if (squared > limit * limit) return false;
    d = std::sqrt(squared);
    return !(d > light.radius);
}

// The unit direction of that offset; at distance 0 there is none and it is left zero. Only the
// callers that use it pay its divisions.
Vector3 directionOf(const Vector3& delta, float d) { return d == 0.0f ? Vector3{} : delta / d; }

float luma(const Light& light, float d, float cosine) {
    using namespace lighting;
    const float y = light.ycbcr.x * kLightScale * light.intensity * (1.0f - kDiffuseWeight + kDiffuseWeight * cosine) /
                    (kQuadraticAttenuation * d * d + kLinearAttenuation * d + kConstantAttenuation);
    return std::min(y, kFull);
}

Vector3 lightRgb(const Light& light, float y) { return ycbcr_to_rgb({y, light.ycbcr.y, light.ycbcr.z}); }

void addSaturating(Vector3& sum, const Vector3& c) {
    sum.x = std::min(sum.x + c.x, kFull);
    sum.y = std::min(sum.y + c.y, kFull);
    sum.z = std::min(sum.z + c.z, kFull);
}

bool saturated(const Vector3& c) { return c.x >= kFull && c.y >= kFull && c.z >= kFull; }

}  // namespace

bool light_may_reach(const Light& light, const Bounds& box) {
    const double r = static_cast<double>(light.radius) * kRadiusSlack + kReachSlack;
    double squared = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double p = light.position[a];
        const double gap = p < box.min[a] ? box.min[a] - p : (p > box.max[a] ? p - box.max[a] : 0.0);
        squared += gap * gap;
    }
    // Anything not finite (a light of endless reach, a box of NaN) is kept: reach() decides.
    return !(squared > r * r);
}

std::vector<const Light*> select_group_lights(const LightmapGroup& group, const std::vector<Light>& lights) {
    // Lit texels lie inside the group's faces, so within their bounds as the point-in-face test
    // grows them.
    Bounds box;
    box.reset(Bounds::kMapEmpty);
    for (const Face* face : group.faces)
        for (int a = 0; a < 3; ++a) {
            box.min[a] = std::min(box.min[a], face->bounds.min[a] - kFaceBoundsGrowth);
            box.max[a] = std::max(box.max[a], face->bounds.max[a] + kFaceBoundsGrowth);
        }
    std::vector<const Light*> selected;
    for (const Light& light : lights) {
        const float side = dot(group.origin - light.position, group.normal);
        if (side <= 0.0f && side >= -light.radius && light_may_reach(light, box)) selected.push_back(&light);
    }
    return selected;
}

namespace {
// Every place 0 .. count - 1, without a list (the standard library's counting view does not
// build with every compiler the project supports).
struct AllPlaces {
    size_t count;
    struct Place {
        size_t at;
        size_t operator*() const { return at; }
        Place& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Place& other) const { return at != other.at; }
    };
    Place begin() const { return {0}; }
    Place end() const { return {count}; }
};

template <typename Places>
Vector3 texelColour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                    const Places& places, const Vector3& position, ShadowMemory& shadows,
                    unsigned long long& shadowTests) {
    Vector3 colour;
    for (const size_t slot : places) {
        const Light* light = lights[slot];
        if (dot(group.origin - light->position, group.normal) > 0.0f) continue;
        float d;
        Vector3 delta;
        if (!reach(*light, position, d, delta)) continue;
        const bool here = d == 0.0f;
        const Vector3 direction = directionOf(delta, d);
        float g;
        if (light->spot) {
            if (here) continue;
            g = dot(direction, light->spotDirection);
            if (g < light->spotCos) continue;
        } else {
            g = here ? 1.0f : dot(direction, group.normal);
        }
        ++shadowTests;
        if (!shadows.segmentClear(slot, light->position, position, groupNumber, d)) continue;
        addSaturating(colour, lightRgb(*light, luma(*light, d, std::fabs(g))));
        if (saturated(colour)) break;
    }
    return colour;
}
}  // namespace

Vector3 texel_colour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                     const Vector3& position, ShadowMemory& shadows, unsigned long long& shadowTests) {
    return texelColour(group, groupNumber, lights, AllPlaces{lights.size()}, position, shadows,
                       shadowTests);
}

Vector3 texel_colour(const LightmapGroup& group, int groupNumber, const std::vector<const Light*>& lights,
                     std::span<const uint32_t> places, const Vector3& position, ShadowMemory& shadows,
                     unsigned long long& shadowTests) {
    return texelColour(group, groupNumber, lights, places, position, shadows, shadowTests);
}

namespace {
// clear(light index, from, to, length(to - from)) is the shadow test.
template <typename Clear>
Vector3 surfaceColour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                      unsigned long long& shadowTests, Clear&& clear) {
    Vector3 colour;
    for (size_t i = 0; i < lights.size(); ++i) {
        const Light& light = lights[i];
        float d;
        Vector3 delta;
        if (!reach(light, position, d, delta)) continue;
        const bool here = d == 0.0f;
        if (here && light.spot) continue;
        const Vector3 direction = directionOf(delta, d);
        const float s = light.spot ? dot(direction, light.spotDirection) : 1.0f;
        const float f = here ? 1.0f : s * -dot(direction, normal);
        if (!(f >= 0.0f)) continue;
        if (light.spot && f < light.spotCos) continue;
        ++shadowTests;
        if (!clear(i, light.position, position, d)) continue;
        addSaturating(colour, lightRgb(light, luma(light, d, f)));
        if (saturated(colour)) break;
    }
    return colour;
}
}  // namespace

Vector3 surface_colour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                       const ShadowGrid& shadows, unsigned long long& shadowTests) {
    return surfaceColour(lights, position, normal, shadowTests, [&](size_t, const Vector3& from, const Vector3& to, float) {
        return shadows.segmentClear(from, to, kNoGroup);
    });
}

Vector3 surface_colour(const std::vector<Light>& lights, const Vector3& position, const Vector3& normal,
                       ShadowMemory& shadows, unsigned long long& shadowTests) {
    return surfaceColour(lights, position, normal, shadowTests, [&](size_t i, const Vector3& from, const Vector3& to, float d) {
        return shadows.segmentClear(i, from, to, kNoGroup, d);
    });
}

namespace {
// reach() and a spot's cone for a grid sample; g is the cosine its luma takes.
[[gnu::always_inline]] inline bool gridReach(const Light& light, const Vector3& position, float& d, float& g) {
    Vector3 delta;
    if (!reach(light, position, d, delta)) return false;
    g = 1.0f;
    if (light.spot) {
        if (d == 0.0f) return false;
        g = dot(directionOf(delta, d), light.spotDirection);
        if (g < light.spotCos) return false;
    }
    return true;
}

struct GridSum {
    Vector3 colour;
    int strongest = 0;
    float strongestLuma = -1.0f;

    void add(const Light& light, uint32_t i, float y) {
        if (y > strongestLuma) {
            strongestLuma = y;
            strongest = static_cast<int>(i);
        }
        addSaturating(colour, lightRgb(light, y));
    }
};
}  // namespace

void grid_light_samples(const Light& light, uint32_t index, std::span<const Vector3> positions, bool downwards,
                        ShadowMemory& shadows, GridLight* lit, const uint32_t* starts, uint32_t* counts,
                        unsigned long long& shadowTests) {
    for (size_t k = 0; k < positions.size(); ++k) {
        const size_t j = downwards ? positions.size() - 1 - k : k;
        float d, g;
        if (!gridReach(light, positions[j], d, g)) continue;
        ++shadowTests;
        if (shadows.segmentClear(index, light.position, positions[j], kNoGroup, d))
            lit[starts[j] + counts[j]++] = {index, luma(light, d, std::fabs(g))};
    }
}

Vector3 grid_colour(const std::vector<Light>& lights, std::span<const GridLight> lit, int& strongest) {
    GridSum sum;
    for (const GridLight& l : lit) sum.add(lights[l.index], l.index, l.luma);
    strongest = sum.strongest;
    return sum.colour;
}

Vector3 grid_colour(const std::vector<Light>& lights, const Vector3& position, const ShadowGrid& shadows, int& strongest,
                    unsigned long long& shadowTests) {
    GridSum sum;
    for (size_t i = 0; i < lights.size(); ++i) {
        const Light& light = lights[i];
        float d, g;
        if (!gridReach(light, position, d, g)) continue;
        ++shadowTests;
        if (shadows.segmentClear(light.position, position, kNoGroup))
            sum.add(light, static_cast<uint32_t>(i), luma(light, d, std::fabs(g)));
    }
    strongest = sum.strongest;
    return sum.colour;
}
