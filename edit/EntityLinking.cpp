/*
 * Moves the selected brushes, meshes and patches between the document's entities, going by their
 * selected flags. Linking first counts the selection in the world and in the other entities, then
 * refuses it or asks through the prompt, and touches the document only once the answers and the
 * entity limit allow it. Moving to the world asks nothing and takes from each other entity in
 * turn. Both rely on one helper that copies an object to its target, empties the original and then
 * sweeps the emptied ones out.
 */
#include "edit/EntityLinking.h"

#include "core/Console.h"
#include "edit/Prompt.h"
#include "edit/Selection.h"

namespace {
int countSelectedObjects(const Entity& e) {
    int n = 0;
    for (const Brush& b : e.brushes) n += b.selected ? 1 : 0;
    for (const Mesh& m : e.meshes) n += m.selected ? 1 : 0;
    for (const Patch& p : e.patches) n += p.selected ? 1 : 0;
    return n;
}

// Appends copies of the selected objects of from to to (patches tessellated again), keeping their
// selected flags, and drops them from from.
void moveSelectedObjects(Entity& from, Entity& to, const EditSettings& settings) {
    for (Brush& b : from.brushes) {
        if (!b.selected) continue;
        // The copy has to come before destroy empties the original. Removal waits until the loops
        // are done, so no list shrinks while it is being walked.
        to.addBrush(b);
        b.destroy();
    }
    for (Mesh& m : from.meshes) {
        if (!m.selected) continue;
        to.addMesh(m);
        m.clear();
    }
    for (Patch& p : from.patches) {
        if (!p.selected) continue;
        to.addPatch(p).tessellate(settings.patchTessN, settings.patchTessM);
        p.destroy();
    }
    from.removeEmptyBrushes();
    from.removeEmptyMeshes();
    from.removeEmptyPatches();
}
}  // namespace

void linkToEntity(Selection& selection, Prompt& prompt) {
    MapDocument& document = selection.document;
    if (document.entities.empty()) return;
    const int worldObjects = countSelectedObjects(document.world());
    int owners = 0;
    size_t owner = 0;
    // Slot 0 is the world, counted above. owner ends as the last match and is read only when
    // owners is 1.
    for (size_t i = 1; i < document.entities.size(); ++i) {
        if (countSelectedObjects(document.entities[i]) == 0) continue;
        ++owners;
        owner = i;
    }
    if (worldObjects == 0 && owners == 0) {
        prompt.message(kLinkNothingSelected, "", Prompt::Icon::None);
        return;
    }
    if (owners >= 2) {
        prompt.message(kLinkSeveralEntities, "", Prompt::Icon::None);
        return;
    }
    if (worldObjects == 0) return;  // the objects already belong to their one entity
    if (owners == 1 && prompt.askYesNo(kLinkQuestion, "")) {
        moveSelectedObjects(document.world(), document.entities[owner], selection.settings);
        return;
    }

    Entity created;
    if (owners == 1)
        for (const KeyValue& kv : document.entities[owner].keys)
            if (kv.key != "origin") created.keys.push_back(kv);
    if (!prompt.editNewBrushEntity(created)) return;
    // Checked before anything moves: past this point the objects leave their entities and need the
    // new one to go to.
    if (document.entities.size() >= MapDocument::kMaxEntities) {
        consolePrint("Entity table full (%zu entities); nothing linked\n", MapDocument::kMaxEntities);
        return;
    }
    for (Entity& e : document.entities) moveSelectedObjects(e, created, selection.settings);
    document.appendEntity(created);
}

void moveSelectionToWorld(Selection& selection) {
    MapDocument& document = selection.document;
    for (size_t i = 1; i < document.entities.size(); ++i)
        moveSelectedObjects(document.entities[i], document.world(), selection.settings);
    document.removeEmptyEntities();
    selection.recount();
}
