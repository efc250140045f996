#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Brush.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"

// The shapes in the order the shape builder's list shows them (sorted by name).
enum class ShapeKind : int { Arch = 0, SpiralStairs = 1, Cone = 2, Stairs = 3, Cylinder = 4 };
inline constexpr int kShapeKindCount = 5;

// The five typed fields of a shape: the count first (sides, steps or pieces), then up to four
// numbers in the order the builder's fields show them. Unused numbers are ignored.
struct ShapeValues {
    int count = 0;
    std::array<float, 4> numbers{};
};

// What a builder produced: the brushes in building order, or a refusal saying which field is
// wrong (then there are no brushes).
struct ShapeBuild {
    std::vector<Brush> brushes;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// Limits of typed values. Larger counts or sizes are typing slips, not shapes.
inline constexpr int kMaxRoundSides = 47;
inline constexpr int kMaxShapeCount = 1000;
inline constexpr float kMaxShapeSize = 100000.0f;
// The arch's frame is this thick along y.
inline constexpr float kArchThickness = 16.0f;

// Builds the shape's brushes. The cylinder, cone and stairs fill the cube between boxMin and
// boxMax; the spiral stairs use its x and y extent as radii around the world z axis from z = 0;
// the arch stands at the world origin. Every face gets the texture (nothing is projected or
// loaded here). Pieces that come out empty or without volume are left out.
ShapeBuild buildShape(ShapeKind kind, const ShapeValues& values, const Vector3& boxMin, const Vector3& boxMax,
                      const TextureInfo& texture = {});

ShapeBuild buildCylinder(int sides, const Vector3& boxMin, const Vector3& boxMax, const TextureInfo& texture);
ShapeBuild buildCone(int sides, const Vector3& boxMin, const Vector3& boxMax, const TextureInfo& texture);
ShapeBuild buildStairs(int steps, float stepHeight, float stepDepth, const Vector3& boxMin, const Vector3& boxMax,
                       const TextureInfo& texture);
// totalDegrees, rise, thickness and gapPercent are whole numbers as typed.
ShapeBuild buildSpiralStairs(int steps, int totalDegrees, int rise, int thickness, int gapPercent,
                             const Vector3& boxMin, const Vector3& boxMax, const TextureInfo& texture);
ShapeBuild buildArch(int piecesPerSide, float frameWidth, float frameHeight, float openingWidth,
                     float openingHeight, const TextureInfo& texture);
