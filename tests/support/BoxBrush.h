#pragma once
#include <string>

#include "core/Brush.h"
#include "core/BrushGeometry.h"

namespace testsupport {

// An axis-aligned box brush built from the editor's own box planes, so its faces come in the
// editor's order: -x, +x, -y, +y, -z, +z. Header-only: the benchmarks share the map generators.
inline Brush boxBrush(const Vector3& min, const Vector3& max, const TextureInfo& texture) {
    Brush brush;
    buildBrush(brush, boxPlanes(min, max, texture));
    return brush;
}

// The same with only the texture name set (as a map file names it).
inline Brush boxBrush(const Vector3& min, const Vector3& max, const std::string& textureName) {
    TextureInfo texture;
    texture.textureName = textureName;
    return boxBrush(min, max, texture);
}

}  // namespace testsupport
