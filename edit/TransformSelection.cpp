// The transforms of the selection: each visits every entity in document order.
#include <cmath>

#include "edit/Transforms.h"

namespace {

using BrushOp = std::function<void(Brush&)>;

bool finite(const Vector3& v) { return isFinite(v); }

// Applies one transform to what the selection kind selects. In the objects kind a selected
// entity counts whole (its origin and all its objects). Patch control points move in the objects
// kind with their patch and in the vertices kind when selected; loose vertices when selected.
void transformSelection(Selection& s, const PointMap& point, const BrushOp& brush) {
    const EditSettings& cfg = s.settings;
    const bool objects = s.kind == SelectionKind::Objects;
    // Outside the objects kind each mesh is visited, and this set decides which of its vertices
    // move.
    const MeshVertexSet set = vertexSetFor(s.kind);
    for (Entity& e : s.document.entities) {
        if (objects && e.selected) {
            Vector3 origin;
            // An entity that yields no origin is passed over here, but its objects are still
            // transformed below.
            if (e.getOrigin(origin)) e.setOrigin(point(origin));
        }
        if (objects)
            for (Brush& b : e.brushes)
                if (b.selected || e.selected) brush(b);
        for (Mesh& m : e.meshes)
            if (!objects || m.selected || e.selected) transformMeshVertices(m, set, point);
        for (Patch& p : e.patches) {
            // The second argument limits the change to selected control points. In the triangles
            // and edges kinds neither branch runs, so patches stay put.
            if (objects && (p.selected || e.selected))
                transformPatchPoints(p, false, point, cfg.patchTessN, cfg.patchTessM);
            else if (s.kind == SelectionKind::Vertices)
                transformPatchPoints(p, true, point, cfg.patchTessN, cfg.patchTessM);
        }
    }
    if (s.kind == SelectionKind::Vertices) transformMeshVertices(s.document.looseVertices, set, point);
}

// Midpoint of the selection box: (0, 0, 0) to (64, 32, 16) gives (32, 16, 8). Callers take it
// before transforming, because the box changes as the points move.
bool pivot(const Selection& s, Vector3& centre) {
    Vector3 lo, hi;
    if (!s.bounds(lo, hi)) return false;
    centre = (lo + hi) * 0.5f;
    return true;
}

}  // namespace

// Needs no pivot, so unlike rotating or scaling it does not stop when bounds() finds nothing. A
// false mask entry zeroes its axis: delta (8, 8, 8) with only x and y set moves by (8, 8, 0).
void moveSelection(Selection& s, const Vector3& delta, const AxisMask& mask) {
    if (!finite(delta)) return;
    Vector3 d = delta;
    for (int a = 0; a < 3; ++a)
        if (!mask[a]) d[a] = 0.0f;
    const bool lock = s.settings.lockTexture;
    transformSelection(
        s, [&](const Vector3& p) { return p + d; }, [&](Brush& b) { translateBrush(b, d, lock); });
}

// Points and brushes get the same centre and angle, so a mixed selection turns as one piece.
void rotateSelection(Selection& s, char axis, float angle) {
    Vector3 c;
    if (!std::isfinite(angle) || (axis != 'X' && axis != 'Y' && axis != 'Z') || !pivot(s, c)) return;
    const bool lock = s.settings.lockTexture;
    transformSelection(
        s, [&](const Vector3& p) { return rotatePoint(p, axis, c, angle); },
        [&](Brush& b) { rotateBrush(b, axis, c, angle, lock); });
}

void scaleSelection(Selection& s, const AxisMask& mask, const Vector3& factors) {
    // A zero factor would flatten brushes into planes that no tool or file can hold.
    for (int a = 0; a < 3; ++a)
        if (mask[a] && (!std::isfinite(factors[a]) || factors[a] == 0.0f)) return;
    Vector3 c;
    if (!pivot(s, c)) return;
    transformSelection(
        s, [&](const Vector3& p) { return scalePoint(p, c, mask, factors); },
        [&](Brush& b) { scaleBrush(b, c, mask, factors); });
}

void mirrorSelection(Selection& s, char axis) {
    Vector3 c;
    if ((axis != 'X' && axis != 'Y' && axis != 'Z') || !pivot(s, c)) return;
    transformSelection(
        s, [&](const Vector3& p) { return mirrorPoint(p, axis, c); }, [&](Brush& b) { mirrorBrush(b, axis, c); });
}

// Both lambdas use the box as it was before the first point moved, so the shear is measured alike
// for each object.
void skewSelection(Selection& s, int side, const Vector3& shear) {
    Vector3 lo, hi;
    if (side < 0 || side > 5 || !finite(shear) || !s.bounds(lo, hi)) return;
    transformSelection(
        s, [&](const Vector3& p) { return skewPoint(p, lo, hi, side, shear); },
        [&](Brush& b) { skewBrush(b, lo, hi, side, shear); });
}

void resizeSelection(Selection& s, const Vector3& cornerA, const Vector3& cornerB) {
    Vector3 oldMin, oldMax;
    if (!finite(cornerA) || !finite(cornerB) || !s.bounds(oldMin, oldMax)) return;
    Vector3 newMin, newMax;
    float change = 0.0f;
    for (int a = 0; a < 3; ++a) {
        newMin[a] = std::min(cornerA[a], cornerB[a]);
        newMax[a] = std::max(cornerA[a], cornerB[a]);
        // Sums how much the size differs on each axis. Going from 0..64 to 16..80 adds |16 - 16| =
        // 0, a plain move; going to 0..128 adds |0 - 64| = 64, a resize.
        change += std::fabs((newMin[a] - oldMin[a]) - (newMax[a] - oldMax[a]));
    }
    constexpr float kSameSize = 0.01f;
    if (change < kSameSize) {
        // This path honours lockTexture, which mapBrushToBox is not given.
        moveSelection(s, newMin - oldMin);
        return;
    }
    transformSelection(
        s, [&](const Vector3& p) { return mapPointToBox(p, oldMin, oldMax, newMin, newMax); },
        [&](Brush& b) { mapBrushToBox(b, oldMin, oldMax, newMin, newMax); });
}

void snapSelectionToGrid(Selection& s) {
    const float g = s.settings.grid();
    // Written as a negation so that NaN is refused along with zero and negative spacing.
    if (!(g > 0.0f) || !std::isfinite(g)) return;
    const EditSettings& cfg = s.settings;
    auto snap = [g](const Vector3& p) { return Vector3{snapToGrid(p.x, g), snapToGrid(p.y, g), snapToGrid(p.z, g)}; };
    // Selected patches and meshes snap whole, unselected ones only at their selected points,
    // whatever the selection kind. Brushes and entity origins are not visited.
    for (Entity& e : s.document.entities) {
        for (Patch& p : e.patches)
            transformPatchPoints(p, !(p.selected || e.selected), snap, cfg.patchTessN, cfg.patchTessM);
        for (Mesh& m : e.meshes)
            transformMeshVertices(m, (m.selected || e.selected) ? MeshVertexSet::All : MeshVertexSet::Selected, snap);
    }
    transformMeshVertices(s.document.looseVertices, MeshVertexSet::Selected, snap);
}
