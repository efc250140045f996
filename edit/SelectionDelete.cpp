// Deleting the selection.
#include "core/TextureResolver.h"
#include "edit/BrushTools.h"
#include "edit/Selection.h"
#include "mesh/MeshEdit.h"

namespace {

// Takes the slot by reference and leaves -1 behind, so the object no longer names the released
// texture.
void releaseSlot(int& slot) {
    textureResolver().release(slot);
    slot = -1;
}

}  // namespace

// Walks the entities once, releasing the texture slots of each object before the object is
// destroyed. Destroyed entities stay in the list until removeEmptyEntities at the end, so the
// index i, and with it the world's place at 0, holds throughout the loop.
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
            // A mesh with all its triangles selected goes whole, slot included: 12 of 12 clears
            // it, while 5 of 12 removes just those five.
            if (selected == m.triangles.size()) {
                releaseSlot(m.textureSlot);
                m.clear();
            } else if (selected > 0) {
                removeSelectedTriangles(m);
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
