#pragma once
#include <cstdint>
#include <string>
#include "core/Vector3.h"

// A face's texture parameters, copied as one block between faces, planes and the clipboard.
struct TextureInfo {
    static constexpr size_t kMaxPathLength = 127;
    static constexpr size_t kMaxNameLength = 127;
    static constexpr size_t kMaxSurfaceLength = 255;
    static constexpr int32_t kDetailFlag = 8;

    std::string texturePath;  // image file path from the shader manager
    std::string textureName;  // name written in the map file
    float uOffset = 0.0f, vOffset = 0.0f;  // texels
    float uScale = 1.0f, vScale = 1.0f;    // world units per texel
    float rotation = 0.0f;                 // degrees
    Vector3 projectionNormal;              // unset while |x|+|y|+|z| < 0.5
    std::string surface;                   // free text; "lite..." light definitions
    int32_t flags = 0;

    bool operator==(const TextureInfo&) const = default;
    bool isDetail() const { return (flags & kDetailFlag) != 0; }
};
