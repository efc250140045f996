// The selection record: kinds, clearing, counting and the selection box.
#include "edit/Selection.h"

#include "core/Console.h"

// Cycles through Objects, Vertices, Triangles, Edges and back to Objects. The final return also
// serves a value outside the enumeration.
SelectionKind nextSelectionKind(SelectionKind kind) {
    switch (kind) {
        case SelectionKind::Objects: return SelectionKind::Vertices;
        case SelectionKind::Vertices: return SelectionKind::Triangles;
        case SelectionKind::Triangles: return SelectionKind::Edges;
        case SelectionKind::Edges: break;
    }
    return SelectionKind::Objects;
}

// A cube of 16 units centred on the entity's origin, the same for every class name.
void defaultClassBox(const std::string&, Vector3& min, Vector3& max) {
    min = {-8.0f, -8.0f, -8.0f};
    max = {8.0f, 8.0f, 8.0f};
}

// Both a classname and a readable origin are required; without them min and max are left as they
// were. The class box is relative to the origin and is shifted here, so the default box at origin
// (100, 0, 0) spans 92 to 108 in x.
bool entityBox(const Entity& entity, const ClassBoxFunction& classBox, Vector3& min, Vector3& max) {
    const std::string* cls = entity.findKey("classname");
    Vector3 origin;
    if (!cls || !entity.getOrigin(origin)) return false;
    // An empty function is allowed and selects the default box.
    if (classBox) classBox(*cls, min, max);
    else defaultClassBox(*cls, min, max);
    min += origin;
    max += origin;
    return true;
}

Selection::Selection(MapDocument& doc) : document(doc) {}

Selection::~Selection() {
    consolePrint("Close selection...\n");
    consolePrint("done\n");
}

bool Selection::entityBox(const Entity& entity, Vector3& min, Vector3& max) const {
    // The leading :: is needed, because the member of the same name hides the free function inside
    // the class.
    return ::entityBox(entity, classBox, min, max);
}

// Clears everything, even when newKind equals the current kind, so no flags of one kind survive
// into another.
void Selection::setKind(SelectionKind newKind) {
    kind = newKind;
    clearAll();
}

// Resets objects, vertices, edges, triangles and patch points, but deliberately not the face
// flags: facesFromBrushes sets those and then calls this. Use clearAll to drop both.
void Selection::clearObjectFlags() {
    for (Entity& e : document.entities) {
        for (Brush& b : e.brushes) b.selected = 0;
        for (Mesh& m : e.meshes) m.selected = 0;
        for (Patch& p : e.patches) p.selected = 0;
        e.selected = 0;
    }
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes)
            for (MeshVertex& v : m.vertices) v.selected = 0;
    for (MeshVertex& v : document.looseVertices.vertices) v.selected = 0;
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes)
            for (MeshEdge& edge : m.edges) edge.selected = 0;
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes)
            for (MeshTriangle& t : m.triangles) t.selected = 0;
    for (Entity& e : document.entities)
        for (Patch& p : e.patches)
            for (PatchPoint& c : p.points) c.selected = 0;
    // The counts are set here directly, which is right without a recount because no object flag
    // remains.
    brushCount = entityCount = meshCount = patchCount = 0;
    document.touchSelection();
}

void Selection::clearAll() {
    clearObjectFlags();
    clearFaces();
}

// faceFlagged on the brush is reset together with the flags of its faces, so the two stay in step.
// The object counts do not cover faces and need no change.
void Selection::clearFaces() {
    for (Entity& e : document.entities)
        for (Brush& b : e.brushes) {
            for (Face& f : b.faces) f.selected = 0;
            b.faceFlagged = 0;
        }
    document.touchSelection();
}

void Selection::facesFromBrushes() {
    for (Entity& e : document.entities)
        for (Brush& b : e.brushes) {
            // Copies the flag both ways: faces of an unselected brush lose theirs, so any earlier
            // face selection is replaced rather than extended.
            for (Face& f : b.faces) f.selected = b.selected;
            b.faceFlagged = b.selected;
        }
    // Must come last, since it erases the brush flags read above.
    clearObjectFlags();
}

// Needed after flags are written directly. Only whole objects are counted; selected vertices,
// edges, triangles and faces are not. Each flag adds at most 1 whatever its value.
void Selection::recount() {
    brushCount = entityCount = meshCount = patchCount = 0;
    for (const Entity& e : document.entities) {
        entityCount += e.selected ? 1 : 0;
        for (const Brush& b : e.brushes) brushCount += b.selected ? 1 : 0;
        for (const Mesh& m : e.meshes) meshCount += m.selected ? 1 : 0;
        for (const Patch& p : e.patches) patchCount += p.selected ? 1 : 0;
    }
}

// Which flags matter depends on kind; those of the other kinds are ignored. On false nothing was
// selected, and min and max hold only the starting values of the box, so the caller must not use
// them.
bool Selection::bounds(Vector3& min, Vector3& max) const {
    Bounds box;
    box.reset(kFloatLimit);
    bool any = false;
    auto add = [&](const Vector3& p) {
        box.add(p);
        any = true;
    };
    // Two opposite corners are enough to enclose an axis-aligned box.
    auto addBox = [&](const Bounds& b) {
        add(b.min);
        add(b.max);
    };
    auto addMeshVertices = [&](const Mesh& m, auto&& wanted) {
        for (const MeshVertex& v : m.vertices)
            if (wanted(v)) add(v.position);
    };
    for (const Entity& e : document.entities) {
        switch (kind) {
            case SelectionKind::Objects: {
                Vector3 lo, hi;
                // Only an entity with a class box contributes here; its brushes, meshes and
                // patches are added separately below.
                if (e.selected && entityBox(e, lo, hi)) addBox(Bounds{lo, hi});
                // A selected entity counts whole.
                for (const Brush& b : e.brushes)
                    if ((b.selected || e.selected) && !b.faces.empty()) addBox(b.bounds);
                for (const Mesh& m : e.meshes)
                    if ((m.selected || e.selected) && !m.vertices.empty()) addBox(m.bounds);
                for (const Patch& p : e.patches)
                    if ((p.selected || e.selected) && !p.mesh.vertices.empty()) addBox(p.bounds);
                break;
            }
            // Vertices shared by several triangles are added more than once, which does not change
            // the box. Indices beyond the vertex list are passed over.
            case SelectionKind::Triangles:
                for (const Mesh& m : e.meshes)
                    for (const MeshTriangle& t : m.triangles)
                        if (t.selected)
                            for (uint32_t v : t.v)
                                if (v < m.vertices.size()) add(m.vertices[v].position);
                break;
            case SelectionKind::Vertices:
                for (const Mesh& m : e.meshes) addMeshVertices(m, [](const MeshVertex& v) { return v.selected; });
                for (const Patch& p : e.patches)
                    for (const PatchPoint& c : p.points)
                        if (c.selected) add(c.position());
                break;
            case SelectionKind::Edges:
                for (const Mesh& m : e.meshes)
                    for (const MeshEdge& edge : m.edges)
                        if (edge.selected)
                            for (uint32_t v : edge.v)
                                if (v < m.vertices.size()) add(m.vertices[v].position);
                break;
        }
    }
    // Loose vertices belong to no entity, so they are added once after the loop.
    if (kind == SelectionKind::Vertices)
        addMeshVertices(document.looseVertices, [](const MeshVertex& v) { return v.selected; });
    min = box.min;
    max = box.max;
    return any;
}
