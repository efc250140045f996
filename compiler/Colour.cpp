/*
 * Converts colours between RGB and YCbCr with fixed weights, luma offset by 16 and chroma by 128.
 */
#include "compiler/Colour.h"

#include <algorithm>

namespace {
float clampChannel(float v) { return std::clamp(v, 0.0f, 255.0f); }
}  // namespace

// The chroma weights sum to zero, so greys stay at 128: white gives about (235, 128, 128).
Vector3 rgb_to_ycbcr(const Vector3& rgb) {
    const float r = rgb.x, g = rgb.y, b = rgb.z;
    return {clampChannel(0.257f * r + 0.504f * g + 0.098f * b + 16.0f),
            clampChannel(0.439f * b - (0.291f * g + 0.148f * r) + 128.0f),
            clampChannel(0.439f * r - 0.368f * g - 0.071f * b + 128.0f)};
}

Vector3 ycbcr_to_rgb(const Vector3& ycbcr) {
    const float y = ycbcr.x - 16.0f, cb = ycbcr.y - 128.0f, cr = ycbcr.z - 128.0f;
    return {clampChannel(1.164f * y + 1.596f * cr),
            clampChannel(1.164f * y - 0.813f * cr - 0.391f * cb),
            clampChannel(2.018f * cb + 1.164f * y)};
}
