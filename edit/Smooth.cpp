#include "edit/Smooth.h"

#include <cmath>
#include <vector>

#include "core/BrushGeometry.h"
#include "core/Console.h"
#include "edit/BrushTools.h"
#include "edit/Selection.h"

namespace {
constexpr float kSidePointReach = 10.0f;  // third point of an edge plane, along the plane

// One plane per polygon edge of every face, in face and edge order (so each edge twice).
std::vector<PlaneDef> edgePlanes(const Brush& brush, float depth) {
    const Vector3 centre = brush.bounds.centre();
    const TextureInfo& texture = brush.faces.front().texture;
    std::vector<PlaneDef> planes;
    for (const Face& face : brush.faces) {
        const size_t count = face.points.size();
        for (size_t i = 0; i < count; ++i) {
            const Vector3& pi = face.points[i];
            const Vector3& pj = face.points[(i + 1) % count];
            const Vector3 e = pj - pi;
            const Vector3 m = cross(pi - centre, e);
            const Vector3 n = normalized(cross(e, m));
            if (lengthSquared(n) == 0.0f) continue;
            PlaneDef plane;
            plane.normal = n;
            plane.p[0] = pj - n * depth;
            plane.p[1] = pi - n * depth;
            plane.p[2] = pi + m * kSidePointReach - n * depth;
            plane.texture = texture;
            planes.push_back(plane);
        }
    }
    return planes;
}

// Clips with the planes in order; false when a clip could not be done.
bool clipAll(Brush& brush, const std::vector<PlaneDef>& planes) {
    for (const PlaneDef& plane : planes) {
        if (brush.faces.empty()) break;
        if (!clipBrush(brush, plane)) return false;
    }
    return true;
}
}  // namespace

void smoothSelection(Selection& selection, float depth) {
    if (!(depth > 0.0f) || !std::isfinite(depth)) return;
    for (Entity& entity : selection.document.entities) {
        for (Brush& brush : entity.brushes) {
            if (!brush.selected || brush.faces.empty()) continue;
            Brush cut = brush;
            if (!clipAll(cut, edgePlanes(brush, depth)) || cut.faces.empty()) {
                consolePrint("smooth: depth %g would cut a brush away (or it has too many faces); brush kept\n", depth);
                continue;
            }
            releaseFaceTextures(brush);
            cut.colour = brush.colour;  // the clip rebuilds the record from scratch
            cut.selected = brush.selected;
            brush = std::move(cut);
            resolveFaceTextures(brush);
        }
        entity.removeEmptyBrushes();
    }
    selection.recount();
}
