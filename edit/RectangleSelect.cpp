// Rectangle selection in an orthographic view.
#include <algorithm>

#include "core/Face.h"
#include "edit/PickGeometry.h"
#include "edit/Selection.h"

namespace {

// Axis-aligned, with min not above max on any axis; rectangleSelect sorts the corners to ensure
// this.
struct Box {
    Vector3 min, max;
};

// One touching face is enough. A brush without faces never passes.
bool polygonsTouch(const Brush& brush, const Box& box) {
    for (const Face& f : brush.faces)
        if (polygonTouchesBox(f.points.data(), f.points.size(), f.normal, box.min, box.max)) return true;
    return false;
}

bool trianglePasses(const Mesh& mesh, size_t index, const Box& box) {
    const Face polygon = mesh.triangleAsPolygon(index);
    // A triangle may yield no polygon, and then it cannot be selected.
    return !polygon.points.empty() &&
           polygonTouchesBox(polygon.points.data(), polygon.points.size(), polygon.normal, box.min, box.max);
}

bool trianglesTouch(const Mesh& mesh, const Box& box) {
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
        if (trianglePasses(mesh, t, box)) return true;
    return false;
}

// Applies one rectangle to the whole document by writing value_ into the flags of whatever passes.
// Two boxes are kept: rect_ serves vertices, edges, triangles and entity boxes, objects_ serves
// brushes, meshes and patches. They differ only when objects are grabbed by their centre.
class RectangleScan {
public:
    RectangleScan(Selection& selection, const Box& rect, const Box& objectBox, const Modifiers& modifiers)
        : s_(selection), rect_(rect), objects_(objectBox), modifiers_(modifiers),
          value_(modifiers.ctrl ? 0 : 1), centres_(selection.settings.grabFromCenter) {}

    // Flags are written directly during the scan, so the object counts are stale until recount()
    // runs at the end.
    void run() {
        MapDocument& doc = s_.document;
        if (s_.kind == SelectionKind::Vertices)
            for (MeshVertex& v : doc.looseVertices.vertices)
                if (strictlyInside(v.position, rect_.min, rect_.max)) v.selected = value_;
        for (size_t i = 0; i < doc.entities.size(); ++i) entity(doc.entities[i], i == 0);
        s_.recount();
    }

private:
    // Object tests: the centre inside with grabfromcenter, else bounds touching and a polygon passing.
    bool meshPasses(const Mesh& m) const {
        // Here the centre alone decides: a mesh reaching into the rectangle is not taken if its
        // centre lies outside. Without this setting, the box comparison spares the triangle tests
        // for distant meshes.
        if (centres_) return strictlyInside(m.centre, objects_.min, objects_.max);
        return boxesTouch(m.bounds.min, m.bounds.max, objects_.min, objects_.max) && trianglesTouch(m, objects_);
    }
    bool brushPasses(const Brush& b) const {
        if (centres_) return strictlyInside(b.centre, objects_.min, objects_.max);
        return boxesTouch(b.bounds.min, b.bounds.max, objects_.min, objects_.max) && polygonsTouch(b, objects_);
    }

    void entity(Entity& e, bool world) {
        switch (s_.kind) {
            case SelectionKind::Objects: objects(e, world); break;
            case SelectionKind::Triangles:
                for (Mesh& m : e.meshes)
                    for (size_t t = 0; t < m.triangles.size(); ++t)
                        if (trianglePasses(m, t, rect_)) m.triangles[t].selected = value_;
                break;
            case SelectionKind::Vertices:
                for (Mesh& m : e.meshes)
                    for (MeshVertex& v : m.vertices)
                        if (strictlyInside(v.position, rect_.min, rect_.max)) v.selected = value_;
                for (Patch& p : e.patches)
                    for (PatchPoint& c : p.points)
                        if (strictlyInside(c.position(), rect_.min, rect_.max)) c.selected = value_;
                break;
            case SelectionKind::Edges:
                for (Mesh& m : e.meshes)
                    for (MeshEdge& edge : m.edges) {
                        // An edge naming a vertex beyond the list has no segment to test.
                        if (edge.v[0] >= m.vertices.size() || edge.v[1] >= m.vertices.size()) continue;
                        if (segmentTouchesBox(m.vertices[edge.v[0]].position, m.vertices[edge.v[1]].position,
                                              rect_.min, rect_.max))
                            edge.selected = value_;
                    }
                break;
        }
    }

    void objects(Entity& e, bool world) {
        Vector3 lo, hi;
        // The first entity is the world and is never selected as an entity. The others are
        // compared through their box with rect_, whether or not centres are used.
        if (!world && s_.entityBox(e, lo, hi) && boxesTouch(lo, hi, rect_.min, rect_.max)) e.selected = value_;
        for (Mesh& m : e.meshes)
            if (meshPasses(m)) m.selected = value_;
        // A patch is judged by its tessellated mesh, not its control points, so that mesh must be
        // current.
        for (Patch& p : e.patches)
            if (meshPasses(p.mesh)) p.selected = value_;
        for (Brush& b : e.brushes) {
            if (!brushPasses(b)) continue;
            // One passing brush sets every brush of its entity, including those outside the
            // rectangle, so the remaining ones need no test. Meshes and patches of the entity
            // still decide for themselves.
            if (modifiers_.wholeEntity) {
                for (Brush& other : e.brushes) other.selected = value_;
                break;
            }
            b.selected = value_;
        }
    }

    Selection& s_;
    Box rect_, objects_;
    Modifiers modifiers_;
    uint8_t value_;
    bool centres_;
};

}  // namespace

void rectangleSelect(Selection& selection, const Vector3& cornerA, const Vector3& cornerB, int viewAxis,
                     const Modifiers& modifiers) {
    // A plain drag replaces the selection. This happens before the corners are checked, so a
    // rectangle that turns out unusable still clears it. With ctrl the scan writes 0 and so
    // deselects, even if shift is held too.
    if (!modifiers.shift && !modifiers.ctrl) selection.clearAll();
    Box rect;
    int equalAxes = 0, equalAxis = -1;
    for (int a = 0; a < 3; ++a) {
        rect.min[a] = std::min(cornerA[a], cornerB[a]);
        rect.max[a] = std::max(cornerA[a], cornerB[a]);
        // Exact equality is meant: the flat axis is expected to carry the same value in both
        // corners.
        if (cornerA[a] == cornerB[a]) {
            ++equalAxes;
            equalAxis = a;
        }
    }
    // Two equal axes leave a line, which encloses nothing.
    if (equalAxes == 2) return;
    // One equal axis is the depth of the view: corners (0, 0, 5) and (64, 32, 5) give open = 2,
    // and z becomes unlimited. Three equal axes are a click, where only viewAxis tells the depth.
    // With none equal, the corners already span a volume and nothing is opened.
    int open = equalAxes == 1 ? equalAxis : (equalAxes == 3 ? viewAxis : -1);
    if (equalAxes == 3 && (open < 0 || open > 2)) return;  // no view axis to open
    if (open >= 0) {
        rect.min[open] = -kFloatLimit;
        rect.max[open] = kFloatLimit;
    }
    Box objects = rect;
    // Centres get one grid step of leeway: with a step of 8, a side from 0 to 64 accepts centres
    // strictly between -8 and 72. Other tests keep the exact rectangle.
    if (selection.settings.grabFromCenter) {
        const float g = selection.settings.grid();
        objects.min -= Vector3{g, g, g};
        objects.max += Vector3{g, g, g};
    }
    RectangleScan(selection, rect, objects, modifiers).run();
    // Comes after the scan, so that the document is notified once the flags and counts are final.
    selection.document.touchSelection();
}
