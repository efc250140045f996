// The click of the modification work mode.
#include "edit/Selection.h"

// Limits the ray to the things the selection kind can select, so that clickSelect gets a hit it
// can turn into a flag. A value outside the listed kinds picks everything.
unsigned clickMask(SelectionKind kind) {
    switch (kind) {
        case SelectionKind::Objects: return 1u;
        case SelectionKind::Triangles: return 4u;
        case SelectionKind::Vertices: return kPickVertices;
        case SelectionKind::Edges: return kPickEdges;
    }
    return kPickAll;
}

// Shift is tested first and so wins when both keys are held. Shift only ever adds and ctrl only
// ever removes; a plain click replaces the selection, even when the thing hit is already selected.
ClickOutcome clickRule(bool alreadySelected, const Modifiers& modifiers) {
    if (modifiers.shift) return alreadySelected ? ClickOutcome::Unchanged : ClickOutcome::Add;
    if (modifiers.ctrl) return alreadySelected ? ClickOutcome::Deselect : ClickOutcome::Unchanged;
    return ClickOutcome::Replace;
}

namespace {
// Applies the click rule to one flag; counter is null for things without a counter.
void clickOn(Selection& selection, SelectedFlag& flag, int* counter, const Modifiers& modifiers) {
    switch (clickRule(flag != 0, modifiers)) {
        case ClickOutcome::Unchanged: return;
        case ClickOutcome::Deselect:
            // The rule gives Deselect only for a raised flag, so the counter goes down once for
            // each flag lowered.
            flag = 0;
            if (counter) --*counter;
            return;
        case ClickOutcome::Replace:
            // Clearing has to come before the flag is raised, or it would drop the new selection
            // as well. The fall through then raises and counts the flag as for an added object.
            selection.clearAll();
            [[fallthrough]];
        case ClickOutcome::Add:
            flag = 1;
            if (counter) ++*counter;
            return;
    }
}
}  // namespace

// Casts the ray, turns the hit's indices into the one flag the selection kind is about, and
// applies the click rule to it. The hit is returned whether or not a flag was found.
PickResult clickSelect(Selection& selection, const Vector3& origin, const Vector3& direction,
                       const Modifiers& modifiers) {
    MapDocument& doc = selection.document;
    const PickResult hit = pickRay(doc, origin, direction, clickMask(selection.kind), selection.classBox);
    // Negative indices mean nothing was hit, so each is checked before it is used in a list.
    Entity* owner = hit.owner >= 0 ? &doc.entities[hit.owner] : nullptr;
    Mesh* mesh = hit.looseVertex ? &doc.looseVertices : (owner && hit.mesh >= 0 ? &owner->meshes[hit.mesh] : nullptr);
    Patch* patch = owner && hit.patch >= 0 ? &owner->patches[hit.patch] : nullptr;

    SelectedFlag* flag = nullptr;
    int* counter = nullptr;
    switch (selection.kind) {
        case SelectionKind::Objects:
            // The loose-vertex list is not an object: it is selected by its vertices only.
            if (owner && hit.brush >= 0) {
                // The brush is tested before the entity, so a hit that names both selects the
                // brush.
                flag = &owner->brushes[hit.brush].selected;
                counter = &selection.brushCount;
            } else if (hit.entity >= 0) {
                flag = &doc.entities[hit.entity].selected;
                counter = &selection.entityCount;
            } else if (mesh && !hit.looseVertex) {
                flag = &mesh->selected;
                counter = &selection.meshCount;
            } else if (patch) {
                flag = &patch->selected;
                counter = &selection.patchCount;
            }
            break;
        case SelectionKind::Triangles:
            // Parts leave the counter null: only whole objects are counted here.
            if (mesh && hit.triangle >= 0) flag = &mesh->triangles[hit.triangle].selected;
            break;
        case SelectionKind::Vertices:
            if (mesh && hit.vertex >= 0) flag = &mesh->vertices[hit.vertex].selected;
            else if (patch && hit.controlPoint >= 0) flag = &patch->points[hit.controlPoint].selected;
            break;
        case SelectionKind::Edges:
            if (mesh && hit.edge >= 0) flag = &mesh->edges[hit.edge].selected;
            break;
    }
    // Without a flag to act on, a plain click clears the selection, while one with shift or ctrl
    // keeps it, so a near miss does not lose a selection being built up.
    if (flag) {
        clickOn(selection, *flag, counter, modifiers);
        doc.touchSelection();
    } else if (!modifiers.shift && !modifiers.ctrl) selection.clearAll();
    return hit;
}
