#pragma once
#include <string>
#include <vector>

#include "core/Brush.h"
#include "shapes/Shapes.h"

// The shape builder's preview: the shape built into a fixed small box and projected through a
// camera circling the origin.
inline constexpr float kPreviewHalfSize = 32.0f;
// The arch is shrunk until its frame fits this size.
inline constexpr float kPreviewArchFit = 90.0f;

struct PreviewCamera {
    float yawDegrees = 45.0f;
    float pitchDegrees = 330.0f;
    float distance = 200.0f;
};

// One face on screen: pixel points (y down), its world normal and its mean depth in front of the
// camera.
struct PreviewPolygon {
    std::vector<std::pair<float, float>> points;
    Vector3 normal;
    float depth = 0.0f;
};

// The shape to preview. For the arch, a size check that fails gives its log line in refusal and
// no brushes; otherwise the arch is scaled down to fit before it is built.
ShapeBuild buildPreviewShape(ShapeKind kind, const ShapeValues& values);

// Every face of the brushes projected with a 70-degree horizontal opening onto a width x height
// picture, the far ones first so that painting in order hides what lies behind. The camera
// looks from -distance * v along v, v = (cos p cos y, cos p sin y, sin p). Parts nearer than
// the near plane are cut off.
std::vector<PreviewPolygon> projectPreview(const std::vector<Brush>& brushes, const PreviewCamera& camera, int width,
                                           int height);
