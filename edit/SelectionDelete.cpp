// Deleting the selection.
#include "core/TextureResolver.h"
#include "edit/BrushTools.h"
#include "edit/Selection.h"

namespace {

void releaseSlot(int& slot) {
    textureResolver().release(slot);
    slot = -1;
}

// Rebuilds the mesh from its unselected triangles; vertices no triangle uses any more go too.
void deleteSelectedTriangles(Mesh& mesh) {
    std::vector<MeshTriangle> kept;
    for (const MeshTriangle& t : mesh.triangles)
        if (!t.selected) kept.push_back(t);
    std::vector<int64_t> remap(mesh.vertices.size(), -1);
    std::vector<MeshVertex> vertices;
    for (MeshTriangle& t : kept)
        for (uint32_t& v : t.v) {
            if (v >= remap.size()) continue;
            if (remap[v] < 0) {
                remap[v] = static_cast<int64_t>(vertices.size());
                vertices.push_back(mesh.vertices[v]);
            }
            v = static_cast<uint32_t>(remap[v]);
        }
    mesh.vertices = std::move(vertices);
    mesh.triangles = std::move(kept);
    mesh.rebuildEdges();
    mesh.computeBounds();
}

}  // namespace

void Selection::deleteSelected() {
    for (size_t i = 0; i < document.entities.size(); ++i) {
        Entity& e = document.entities[i];
        // The world entity is never destroyed whole: only its selected objects go.
        if (e.selected && i != 0) {
            for (Brush& b : e.brushes) releaseFaceTextures(b);
            for (Mesh& m : e.meshes) releaseSlot(m.textureSlot);
            for (Patch& p : e.patches) releaseSlot(p.textureSlot);
            e.destroy();
            --entityCount;
            continue;
        }
        for (Brush& b : e.brushes)
            if (b.selected) {
                releaseFaceTextures(b);
                b.destroy();
            }
        e.removeEmptyBrushes();
        for (Mesh& m : e.meshes)
            if (m.selected) {
                releaseSlot(m.textureSlot);
                m.clear();
            }
        e.removeEmptyMeshes();
        for (Mesh& m : e.meshes) {
            size_t selected = 0;
            for (const MeshTriangle& t : m.triangles) selected += t.selected ? 1 : 0;
            if (selected == m.triangles.size()) {
                releaseSlot(m.textureSlot);
                m.clear();
            } else if (selected > 0) {
                deleteSelectedTriangles(m);
            }
        }
        e.removeEmptyMeshes();
        for (Patch& p : e.patches)
            if (p.selected) {
                releaseSlot(p.textureSlot);
                p.destroy();
            }
        e.removeEmptyPatches();
    }
    clearAll();
    document.removeEmptyEntities();
}
