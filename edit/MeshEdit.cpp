/*
 * Applies mesh edits to whatever is selected in a map document, entity by entity. Splitting,
 * flipping, inverting and extruding are left to functions that take one Mesh, and their counts are
 * summed here. The rest needs the whole document: turning brushes and patches into meshes,
 * gathering vertices across meshes, and choosing the entity that receives new geometry. Texture
 * slots are kept by hand, so a replaced object releases its slots and its mesh loads its own. The
 * functions at the end pass texture coordinates as flat lists, which line up only because they
 * share one walk.
 */
#include "edit/MeshEdit.h"

#include <cmath>
#include <vector>

#include "core/Console.h"
#include "core/TextureResolver.h"
#include "edit/TextureAlign.h"
#include "mesh/MeshBuilder.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshExtrude.h"

namespace {
constexpr float kDistinctPoint = 0.01f;  // make_triangle: closer positions count as one
constexpr size_t kNameCopyLength = 64;

// The field becomes -1 so the object no longer names a slot it has given up.
void releaseSlot(int& slot) {
    textureResolver().release(slot);
    slot = -1;
}

// Overwrites textureSlot without releasing it, so the mesh must not hold a slot yet; both callers
// pass a newly made one.
void takeTexture(Mesh& mesh, const TextureInfo& texture) {
    mesh.texturePath = texture.texturePath;
    mesh.textureName = texture.textureName;
    mesh.textureSlot = textureResolver().load(mesh.texturePath);
}

void project(Mesh& mesh, size_t index, const TextureInfo& current) {
    projectTriangleTexture(mesh, index, current, TextureOrientation::Face, Vector3{});
}

Entity* worldOf(MapDocument& document) { return document.entities.empty() ? nullptr : &document.world(); }

// Step may return a bool, an int or a size_t; each is cast to int and added up, so a bool counts
// the meshes for which it was true.
template <class Step>
int forEachMesh(MapDocument& document, Step step) {
    int changed = 0;
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes) changed += static_cast<int>(step(m));
    return changed;
}
}  // namespace

Mesh meshFromBrush(const Brush& brush) {
    Mesh mesh;
    MeshBuilder builder(mesh);
    for (const Face& f : brush.faces) {
        const size_t count = f.points.size();
        // A face of four points gives (0, 1, 2) and (0, 2, 3); one with fewer than three points
        // gives no triangle.
        for (size_t k = 2; k < count; ++k) {
            MeshTriangle t;
            const size_t corners[3] = {0, k - 1, k};
            for (int c = 0; c < 3; ++c) {
                t.v[c] = builder.addVertex(f.points[corners[c]]);
                // A face may hold fewer texture coordinates than points; the corners past their
                // end keep the default st.
                if (corners[c] < f.texCoords.size()) t.st[c] = f.texCoords[corners[c]];
            }
            t.normal = f.normal;
            builder.addTriangle(t);
        }
    }
    mesh.colour = brush.colour;
    mesh.name = next_mesh_name();
    // A mesh has one texture for all its triangles, so the first face decides it. Only the names
    // are set here; loading the slot is left to the caller.
    if (!brush.faces.empty()) {
        mesh.texturePath = brush.faces.front().texture.texturePath;
        mesh.textureName = brush.faces.front().texture.textureName;
    }
    mesh.computeBounds();
    return mesh;
}

int brushes_to_meshes(MapDocument& document) {
    int converted = 0;
    for (Entity& e : document.entities) {
        bool any = false;
        for (Brush& b : e.brushes) {
            if (!b.selected) continue;
            Mesh mesh = meshFromBrush(b);
            mesh.textureSlot = textureResolver().load(mesh.texturePath);
            mesh.selected = 1;  // the converted object stays selected
            e.addMesh(mesh);
            for (Face& f : b.faces) releaseSlot(f.textureSlot);
            // The brush is only emptied here and leaves the list after the loop, because erasing
            // it now would invalidate the iteration over e.brushes.
            b.destroy();
            any = true;
            ++converted;
        }
        if (any) e.removeEmptyBrushes();
    }
    return converted;
}

int patches_to_meshes(MapDocument& document) {
    int converted = 0;
    for (Entity& e : document.entities) {
        bool any = false;
        for (Patch& p : e.patches) {
            if (!p.selected) continue;
            Mesh mesh = p.mesh;
            mesh.texturePath = p.texturePath;
            mesh.textureName = p.textureName;
            mesh.textureSlot = textureResolver().load(mesh.texturePath);
            mesh.name = next_mesh_name();
            mesh.colour = p.colour;
            mesh.selected = 1;
            mesh.computeBounds();
            e.addMesh(mesh);
            releaseSlot(p.textureSlot);
            p.destroy();
            any = true;
            ++converted;
        }
        if (any) e.removeEmptyPatches();
    }
    return converted;
}

int invert_triangles(MapDocument& document) {
    return forEachMesh(document, [](Mesh& m) { return invertTriangles(m, m.selected != 0); });
}

MakeTriangleResult make_triangle(MapDocument& document, const TextureInfo& current) {
    std::vector<Vector3> points;
    Mesh* target = nullptr;
    bool tooMany = false;
    // Adds the mesh's selected vertices to points and tells whether it had any, even one that
    // coincides with a point already known. The distance is the sum over the axes: offsets of
    // 0.004 in x and y make 0.008 and count as the same point, 0.006 in both make 0.012 and count
    // as two. A fourth distinct point only raises tooMany, so points never outgrows three.
    auto collect = [&](const Mesh& mesh) {
        bool contributed = false;
        for (const MeshVertex& v : mesh.vertices) {
            if (!v.selected || tooMany) continue;
            contributed = true;
            bool known = false;
            for (const Vector3& p : points) known = known || manhattan(p, v.position) < kDistinctPoint;
            if (known) continue;
            if (points.size() == 3) tooMany = true;
            else points.push_back(v.position);
        }
        return contributed;
    };
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes)
            if (collect(m)) target = &m;
    // The result is ignored: loose vertices supply points but are never the mesh that receives the
    // triangle.
    collect(document.looseVertices);
    if (tooMany) {
        consolePrint("Exceeded 3pts\n");
        return MakeTriangleResult::TooManyPoints;
    }
    if (points.size() < 3) {
        consolePrint("Only %d pts\n", static_cast<int>(points.size()));
        return MakeTriangleResult::TooFewPoints;
    }
    if (!target) {
        Entity* world = worldOf(document);
        if (!world) return MakeTriangleResult::TooFewPoints;
        Mesh mesh;
        mesh.name = next_mesh_name();
        mesh.colour = randomMeshColour();
        takeTexture(mesh, current);
        // The target must be the mesh stored in the entity, not the local one, since the triangle
        // is added through this pointer.
        target = &world->addMesh(mesh);
    }
    MeshTriangle t;
    for (int k = 0; k < 3; ++k) t.v[k] = target->addVertex(points[static_cast<size_t>(k)]);
    t.selected = 1;
    target->addTriangle(t);
    target->computeNormals();
    project(*target, target->triangles.size() - 1, current);
    target->computeBounds();
    return MakeTriangleResult::Made;
}

int separate_selection(MapDocument& document, const TextureInfo& current) {
    Mesh separated;
    MeshBuilder builder(separated);
    int moved = 0;
    for (Entity& e : document.entities) {
        for (Mesh& m : e.meshes) {
            size_t copied = 0;
            for (MeshTriangle& t : m.triangles) {
                if (!t.selected && !m.selected) continue;
                // Corners outside the vertex list cannot be read, so such a triangle is neither
                // copied nor counted.
                if (t.v[0] >= m.vertices.size() || t.v[1] >= m.vertices.size() || t.v[2] >= m.vertices.size())
                    continue;
                MeshTriangle copy = t;
                // Each index is read in the old mesh's numbering and replaced by the one the new
                // mesh gives that position.
                for (uint32_t& v : copy.v) v = builder.addVertex(m.vertices[v].position);
                builder.addTriangle(copy);
                t.selected = 1;  // a selected mesh gives all of its triangles
                ++copied;
            }
            moved += static_cast<int>(copied);
            // If all 12 of 12 triangles were copied, the mesh is emptied for removeEmptyMeshes to
            // drop; if 5 were, only the flagged ones are taken out and the mesh keeps its slot.
            if (copied == m.triangles.size()) {
                releaseSlot(m.textureSlot);
                m.clear();
            } else if (copied > 0) {
                removeSelectedTriangles(m);
            }
        }
        e.removeEmptyMeshes();
    }
    Entity* world = worldOf(document);
    if (separated.triangles.empty() || !world) return moved;
    separated.computeNormals();
    separated.computeBounds();
    takeTexture(separated, current);
    separated.name = next_mesh_name();
    separated.colour = randomMeshColour();
    // Added only after the walk: the world is one of the entities walked, so an earlier insertion
    // could invalidate the loop over its meshes or have the new triangles separated again.
    world->addMesh(separated);
    return moved;
}

int split_selected_edges(MapDocument& document) {
    return forEachMesh(document, [](Mesh& m) { return splitSelectedEdges(m); });
}

int flip_selected_edge(MapDocument& document) {
    return forEachMesh(document, [](Mesh& m) { return flipSelectedEdges(m); });
}

// Counts at most one flip per mesh, as each mesh's result is reduced to 1 or 0.
int flip_between_selected_triangles(MapDocument& document) {
    return forEachMesh(document, [](Mesh& m) { return flipBetweenSelectedTriangles(m) ? 1 : 0; });
}

int extrude(MapDocument& document, const Vector3& vector, int steps, ExtrudeMode mode, const TextureInfo& current) {
    // The finite checks are needed beside the zero test because NaN compares unequal to everything
    // and would pass it.
    if (vector == Vector3{} || !std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z))
        return 0;
    return forEachMesh(document, [&](Mesh& m) {
        std::vector<size_t> added;
        const size_t pulled = mode == ExtrudeMode::Edges ? extrudeEdges(m, vector, steps, added)
                                                         : extrudeFaces(m, vector, steps, added);
        // Only the triangles reported as added are projected; the loop leaves the other texture
        // coordinates alone.
        for (size_t i : added) project(m, i, current);
        return pulled;
    });
}

// With no mesh selected, name keeps what the caller had in it.
int selected_mesh_name(const MapDocument& document, std::string& name) {
    int count = 0;
    for (const Entity& e : document.entities)
        for (const Mesh& m : e.meshes)
            if (m.selected) {
                name = m.name.substr(0, kNameCopyLength);
                ++count;
            }
    return count;
}

void set_selected_mesh_name(MapDocument& document, const std::string& name) {
    for (Entity& e : document.entities)
        for (Mesh& m : e.meshes)
            if (m.selected) m.name = name.substr(0, Mesh::kMaxNameLength);
}

namespace {
// The readers and the writer below must visit the same triangles in the same order, so the
// selection and index tests live here once. The document type is a parameter so that const and
// mutable documents both fit.
template <class DocumentT, class Visit>
void forEachSelectedTriangle(DocumentT& document, Visit visit) {
    for (auto& e : document.entities)
        for (auto& m : e.meshes)
            for (auto& t : m.triangles)
                if (t.selected && t.v[0] < m.vertices.size() && t.v[1] < m.vertices.size() && t.v[2] < m.vertices.size())
                    visit(m, t);
}
}  // namespace

std::vector<TexPair> selectedTriangleTexCoords(const MapDocument& document) {
    std::vector<TexPair> st;
    forEachSelectedTriangle(document, [&](const Mesh&, const MeshTriangle& t) { st.insert(st.end(), t.st, t.st + 3); });
    return st;
}

std::vector<Vector3> selectedTrianglePositions(const MapDocument& document) {
    std::vector<Vector3> positions;
    forEachSelectedTriangle(document, [&](const Mesh& m, const MeshTriangle& t) {
        for (uint32_t v : t.v) positions.push_back(m.vertices[v].position);
    });
    return positions;
}

// The list must come from the same selection, as triangle n takes entries 3n to 3n + 2. A short
// list is used for as many whole triangles as it covers: 7 entries write two triangles, and the
// rest stay unchanged.
int writeSelectedTriangleTexCoords(MapDocument& document, const std::vector<TexPair>& st) {
    size_t at = 0;
    int written = 0;
    forEachSelectedTriangle(document, [&](Mesh&, MeshTriangle& t) {
        if (at + 3 > st.size()) return;
        for (int k = 0; k < 3; ++k) t.st[k] = st[at++];
        ++written;
    });
    return written;
}

// Looks at the flag alone, without the index test of the shared walk. When nothing is found, *last
// is not written, so the caller should set it beforehand; otherwise it points into the document's
// own mesh list.
int meshesWithSelectedTriangles(const MapDocument& document, const Mesh** last) {
    int count = 0;
    for (const Entity& e : document.entities)
        for (const Mesh& m : e.meshes)
            for (const MeshTriangle& t : m.triangles)
                if (t.selected) {
                    ++count;
                    if (last) *last = &m;
                    // Leaves only the triangle loop, so a mesh counts once however many of its
                    // triangles are selected.
                    break;
                }
    return count;
}
