#pragma once
#include <cstdint>
#include <vector>
#include "core/Face.h"
#include "core/Vector3.h"
#include "patch/Patch.h"

// Fixed constants of the lighting model.
namespace lighting {
constexpr float kConstantAttenuation = 5.0f;    // K0
constexpr float kLinearAttenuation = 0.015f;    // K1
constexpr float kQuadraticAttenuation = 0.0015f;  // K2
constexpr float kLightScale = 0.3f;             // S
constexpr float kDiffuseWeight = 0.8f;          // W, share of the cosine term
constexpr float kRadiusThreshold = 0.14f;
constexpr float kTexelSize = 20.0f;             // world units per lightmap texel (T)
constexpr float kAreaSampleFactor = 0.0625f;    // one area-light sample per 16 units
constexpr float kGridCellSize = 50.0f;
constexpr int kPageSize = 256;
// Largest lightmap side that fits a page beside its one-texel margin, kept a multiple of 8.
constexpr int kMaxLightmapSide = 248;
}  // namespace lighting

struct Light {
    uint8_t spot = 0;
    float spotAngle = 0.0f;  // degrees
    float spotCos = 0.0f;
    Vector3 spotDirection;   // unit
    Vector3 position;
    Vector3 rgb;
    Vector3 ycbcr;
    float intensity = 0.0f;
    float radius = 0.0f;     // ignored beyond this distance
};

// One lightmap: a connected set of coplanar faces, or one patch.
struct LightmapGroup {
    float width = 0.0f, height = 0.0f;  // world units, border included
    float uStep = 0.0f, vStep = 0.0f;   // world units per texel
    Vector3 origin;                     // world position of texel (0, 0)
    Vector3 uAxis, vAxis, normal;
    int texelsWide = 0, texelsHigh = 0;
    std::vector<Vector3> colours;       // row-major, row = V, column = U
    std::vector<uint8_t> mask;          // 1 on a face, 0 off; 2 while a border pass runs
    std::vector<Face*> faces;
    std::vector<Patch*> patches;
    bool placed = false;

    size_t texelCount() const { return static_cast<size_t>(texelsWide) * static_cast<size_t>(texelsHigh); }
    Vector3& texel(int row, int column) { return colours[static_cast<size_t>(row) * texelsWide + column]; }
    const Vector3& texel(int row, int column) const {
        return colours[static_cast<size_t>(row) * texelsWide + column];
    }
    // Zeroed buffers of the given size.
    void allocate(int wide, int high, uint8_t maskValue);
};

// 256 x 256 texels of RGB floats, top row first.
struct LightmapPage {
    std::vector<Vector3> texels;
    LightmapPage();  // filled with pure red, so uncovered areas stand out
    Vector3& at(int row, int column) { return texels[static_cast<size_t>(row) * lighting::kPageSize + column]; }
    const Vector3& at(int row, int column) const {
        return texels[static_cast<size_t>(row) * lighting::kPageSize + column];
    }
};

struct LightGrid {
    Vector3 base;
    float cellSize = lighting::kGridCellSize;
    int nx = 0, ny = 0, nz = 0;
    std::vector<uint8_t> rgb;       // three bytes per cell, x outermost, z fastest
    std::vector<int32_t> strongest; // index of the strongest light per cell
    size_t cellCount() const {
        return static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
    }
};

// Everything the lighting stage builds; freed as a whole at the end of the compile.
struct LightingWorkspace {
    std::vector<Light> lights;
    std::vector<LightmapGroup> groups;  // the index is the group number
    std::vector<LightmapPage> pages;
    LightGrid grid;
    int modelCount = 0;                 // lit models; none in this design
    unsigned long long shadowTests = 0; // made by the last run, for speed figures
    unsigned long long rememberedAnswers = 0;  // of those, answered by a remembered blocker
};

void free_lighting(LightingWorkspace& workspace);

// A float channel as the byte the files store: truncated, limited to 0..255 (NaN gives 0).
inline int channel_value(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<int>(value);
}
