// The editor's own clipboard.
#include "edit/Clipboard.h"

#include "core/TextureResolver.h"
#include "edit/BrushTools.h"

namespace {

// Copies in the clipboard carry slots that belong to their originals; every pasted copy loads
// its own from the stored path.
template <class T>
void resolveSlot(T& object) {
    // The old slot is overwritten without a release, because it is still in use by the original.
    object.textureSlot = textureResolver().load(object.texturePath);
}

void resolveEntity(Entity& entity) {
    for (Brush& b : entity.brushes) resolveFaceTextures(b);
    for (Mesh& m : entity.meshes) resolveSlot(m);
    for (Patch& p : entity.patches) resolveSlot(p);
}

}  // namespace

void ObjectSet::clear() {
    brushes.clear();
    meshes.clear();
    patches.clear();
    entities.clear();
}

// The flag is raised on the stored copy, leaving the source untouched, and pasted copies arrive
// selected.
void ObjectSet::addBrush(const Brush& brush) {
    brushes.push_back(brush);
    brushes.back().selected = 1;
}

void ObjectSet::addMesh(const Mesh& mesh) {
    meshes.push_back(mesh);
    meshes.back().selected = 1;
}

void ObjectSet::addPatch(const Patch& patch) {
    patches.push_back(patch);
    patches.back().selected = 1;
    patches.back().colour = randomPatchColour();
}

void ObjectSet::addEntity(const Entity& entity) {
    entities.push_back(entity);
    entities.back().selected = 1;
}

// Loose objects go in first, then whole entities. Textures are loaded on the copies inside the
// document, not on those in the set, so the set can be pasted again and each paste loads its own
// slots.
void ObjectSet::pasteInto(MapDocument& document, int tessN, int tessM) const {
    if (empty()) return;
    // Only loose objects call for a world; a set holding nothing but entities does not create one
    // here.
    if (document.entities.empty() && (!brushes.empty() || !meshes.empty() || !patches.empty())) {
        // Loose objects need a world entity to live in.
        Entity world;
        world.setKey("classname", "worldspawn");
        document.appendEntity(world);
    }
    if (!document.entities.empty()) {
        // addBrush hands back the brush in its new place, and that is the one that must receive
        // the slots.
        for (const Brush& b : brushes) resolveFaceTextures(document.world().addBrush(b));
        for (const Mesh& m : meshes) {
            Mesh& copy = document.world().addMesh(m);
            // Each pasted mesh takes a new name, so it does not share the name of its original.
            copy.name = next_mesh_name();
            resolveSlot(copy);
        }
        for (const Patch& p : patches) {
            Patch& copy = document.world().addPatch(p);
            resolveSlot(copy);
            copy.tessellate(tessN, tessM);
        }
    }
    for (const Entity& e : entities) {
        // The first entity the document refuses ends the paste. The check also guards the next
        // line: back() is the new entity only when the append succeeded.
        if (!document.appendEntity(e)) break;
        resolveEntity(document.entities.back());
    }
}

// Walks the document in order, so the copies keep the order of their originals within each list.
void copySelection(const MapDocument& document, ObjectSet& clipboard) {
    // Done before anything is looked at, so copying with nothing selected leaves the clipboard
    // empty.
    clipboard.clear();
    for (size_t i = 0; i < document.entities.size(); ++i) {
        const Entity& e = document.entities[i];
        // The world entity is never copied whole: a paste would make a second world.
        if (e.selected && i != 0) {
            clipboard.addEntity(e);
            // The entity's copy already holds its brushes, meshes and patches; going on to the
            // loops below would store the selected ones twice.
            continue;
        }
        // Reached for the world even when it is selected itself: it contributes only those of its
        // parts that carry their own flag.
        for (const Brush& b : e.brushes)
            if (b.selected) clipboard.addBrush(b);
        for (const Mesh& m : e.meshes)
            if (m.selected) clipboard.addMesh(m);
        for (const Patch& p : e.patches)
            if (p.selected) clipboard.addPatch(p);
    }
}
