#include "edit/Carve.h"

#include <algorithm>
#include <cmath>

#include "core/BrushGeometry.h"
#include "edit/BrushTools.h"
#include "edit/Selection.h"

namespace {
constexpr float kCarveMargin = -0.01f;  // brushes must overlap by more than 0.02 on every axis

// A degenerate face bounds nothing.
bool isProperFace(const Face& face) { return face.points.size() >= 3 && lengthSquared(face.normal) > 0.0f; }

bool hasVolume(const Brush& brush) {
    if (brush.faces.size() < 4) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!(brush.bounds.max[axis] - brush.bounds.min[axis] > geom::kClipEpsilon)) return false;
    return true;
}

// Moves the pieces into the entity with their textures loaded, then drops emptied brushes.
void appendPieces(Entity& entity, std::vector<Brush>& pieces) {
    for (Brush& piece : pieces) {
        resolveFaceTextures(piece);
        entity.addBrush(piece);
    }
    pieces.clear();
    entity.removeEmptyBrushes();
}
}  // namespace

bool subtractBrush(const Brush& cutter, Brush& target, std::vector<Brush>& pieces) {
    if (std::none_of(cutter.faces.begin(), cutter.faces.end(), isProperFace)) return false;
    const size_t firstPiece = pieces.size();
    Brush inside = target;
    for (const Face& face : cutter.faces) {
        if (!isProperFace(face)) continue;
        PlaneDef plane = planeFromFace(face);
        plane.normal = -face.normal;
        Brush outside = inside;
        bool ok = clipBrush(outside, plane);
        plane.normal = face.normal;
        ok = ok && clipBrush(inside, plane);
        if (!ok) {
            pieces.resize(firstPiece);
            return false;
        }
        if (!outside.faces.empty()) {
            outside.colour = target.colour;  // the clip rebuilds the record from scratch
            outside.selected = 0;
            pieces.push_back(std::move(outside));
        }
        if (inside.faces.empty()) break;
    }
    target.destroy();
    return true;
}

void carveSelection(Selection& selection) {
    MapDocument& document = selection.document;
    // The cutters are never cut themselves, so copies taken now stay exact; taking them first also
    // keeps the compaction of one entity from reordering cutters that are still to come.
    std::vector<Brush> cutters;
    for (const Entity& e : document.entities)
        for (const Brush& b : e.brushes)
            if (b.selected && !b.faces.empty()) cutters.push_back(b);

    std::vector<Brush> pieces;
    for (const Brush& cutter : cutters) {
        for (Entity& entity : document.entities) {
            const size_t count = entity.brushes.size();
            for (size_t i = 0; i < count; ++i) {
                Brush& target = entity.brushes[i];
                if (target.faces.empty() || target.selected) continue;
                if (!boundsOverlap(cutter, target, kCarveMargin) || !brushesIntersect(cutter, target)) continue;
                Brush original = target;
                if (subtractBrush(cutter, target, pieces)) releaseFaceTextures(original);
            }
            appendPieces(entity, pieces);
        }
    }
    selection.recount();
}

void hollowSelection(Selection& selection, float thickness) {
    if (!(thickness > 0.0f) || !std::isfinite(thickness)) return;
    std::vector<Brush> pieces;
    for (Entity& entity : selection.document.entities) {
        for (size_t i = 0; i < entity.brushes.size(); ++i) {
            Brush& shell = entity.brushes[i];
            if (!shell.selected || shell.faces.empty()) continue;
            std::vector<PlaneDef> planes;
            planes.reserve(shell.faces.size());
            for (const Face& face : shell.faces) {
                PlaneDef plane = planeFromFace(face);
                for (Vector3& p : plane.p) p -= face.normal * thickness;
                planes.push_back(plane);
            }
            Brush inner;
            buildBrush(inner, planes);
            // Walls thicker than the brush leave no room inside: keep the brush rather than lose it.
            if (!hasVolume(inner)) continue;
            Brush original = shell;
            if (!subtractBrush(inner, shell, pieces)) continue;
            releaseFaceTextures(original);
            // The pieces go to the end of the list and are not selected, so the scan goes on at i + 1.
            appendPieces(entity, pieces);
        }
    }
    selection.recount();
}
