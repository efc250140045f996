// Object and entity properties, the world entity's keys and linking objects to an entity.
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/BrushInfoDialog.h"
#include "app/dialogs/EntityDialog.h"
#include "app/dialogs/MeshInfoDialog.h"
#include "app/dialogs/PatchInfoDialog.h"
#include "edit/EntityLinking.h"

namespace {
constexpr const char* kOnlyOneObject = "Sadece 1 tane obje seciniz!";

struct SelectedObjects {
    int pointEntities = 0, brushes = 0, meshes = 0, patches = 0;
};

template <typename Object>
int countSelected(const std::vector<Object>& objects) {
    int n = 0;
    for (const Object& object : objects) n += object.selected ? 1 : 0;
    return n;
}

// Counts pieces, not owners: a selected brush counts as a brush whichever entity holds it. An
// entity's own selected flag counts only when it has no brushes, meshes or patches.
SelectedObjects countSelectedObjects(const MapDocument& document) {
    SelectedObjects count;
    for (const Entity& e : document.entities) {
        const bool point = e.brushes.empty() && e.meshes.empty() && e.patches.empty();
        if (point && e.selected) ++count.pointEntities;
        count.brushes += countSelected(e.brushes);
        count.meshes += countSelected(e.meshes);
        count.patches += countSelected(e.patches);
    }
    return count;
}
}  // namespace

// True only when the dialog was accepted. The dialog edits the keys passed in, so callers hand
// over a working entity and write it to the document themselves.
bool Shell::EditEntityKeys(int mode, Entity& keys) {
    return RunDialog(kEntityDialog, [&] {
               return RunEntityDialog(dialogParent(), mode, keys, globals.entDefs, globals.options, platform) ? 1 : 0;
           }) == 1;
}

// Picks the dialog from the selection: exactly one object opens the dialog for its kind, nothing
// selected opens the world's keys, and the rest gets the message. One brush plus one point entity,
// for example, fits none of the single-object branches.
void Shell::ObjectProperties() {
    const SelectedObjects n = countSelectedObjects(globals.document);
    const bool noBrushOrPatch = n.brushes == 0 && n.patches == 0;
    if (n.pointEntities == 1 && n.meshes == 0 && noBrushOrPatch) {
        EntityProperties();
    } else if (n.pointEntities == 0 && n.meshes == 1 && noBrushOrPatch) {
        // A rename in the dialog is one step.
        globals.editor.transaction("Yeniden adlandirma", [this] {
            RunDialog(kMeshInfoDialog, [this] {
                RunMeshInfoDialog(dialogParent(), globals.document, [this] { RefreshViewsAndStatus(); });
                return 0;
            });
        });
    } else if (n.pointEntities == 0 && n.meshes == 0 && n.brushes == 1 && n.patches == 0) {
        RunDialog(kBrushInfoDialog, [this] {
            RunBrushInfoDialog(dialogParent(), globals.document);
            return 0;
        });
    } else if (n.pointEntities == 0 && n.meshes == 0 && n.brushes == 0 && n.patches == 1) {
        RunDialog(kPatchInfoDialog, [this] {
            RunPatchInfoDialog(dialogParent(), globals.document);
            return 0;
        });
    } else if (n.pointEntities == 0 && n.meshes == 0 && n.brushes == 0 && n.patches == 0) {
        WorldSpawnKeys();
    } else {
        ShowImportantMessage(kOnlyOneObject);
    }
}

// gatherKeys fills the shared dialogEntity and returns how many entities are involved. A single
// point entity gets the edited keys back through applyKeys, a single brush entity through
// applyKeysToOwner. With several, the dialog opens in its own mode and its result is not applied.
void Shell::EntityProperties() {
    Entity& keys = globals.dialogEntity;
    bool pointEntity = false;
    const int count = globals.selection.gatherKeys(keys, pointEntity);
    if (count == 1 && pointEntity) {
        // The transaction starts after the dialog is accepted, so a cancelled dialog changes
        // nothing in the document.
        if (EditEntityKeys(kEntityEditPoint, keys))
            globals.editor.transaction("Anahtarlar", [&] { globals.selection.applyKeys(keys); });
    } else if (count == 1) {
        if (EditEntityKeys(kEntityEditBrush, keys))
            globals.editor.transaction("Anahtarlar", [&] { globals.selection.applyKeysToOwner(keys); });
    } else if (count > 1) {
        EditEntityKeys(kEntitySeveral, keys);
    }
    RefreshClassField();
}

// Does not redraw the views; the menu command and the Ctrl+E row each do that after calling it.
void Shell::LinkToEntity() {
    globals.editor.transaction("Entity'e baglama", [this] { linkToEntity(globals.selection, prompt); });
    // Empties the shared dialog entity so that keys gathered for an earlier selection do not
    // outlive the link.
    globals.dialogEntity.init();
    RefreshClassField();
}

// The dialog works on a copy of the world's keys, and only acceptance copies them back, inside a
// transaction. A document with no entities has no world to edit, hence the early return.
void Shell::WorldSpawnKeys() {
    if (globals.document.entities.empty()) return;
    Entity& keys = globals.dialogEntity;
    keys.init();
    keys.keys = globals.document.world().keys;
    if (EditEntityKeys(kEntityWorld, keys))
        globals.editor.transaction("Dunya anahtarlari", [&] { globals.document.world().keys = keys.keys; });
}

void installEntityCommands(CommandTable& table) {
    table.add(kCmdObjectProperties, [](Shell& s) { s.ObjectProperties(); });
    table.add(kCmdWorldSpawn, [](Shell& s) { s.WorldSpawnKeys(); });
    // "Entity'e bagla" does what Ctrl+E shown beside it does.
    table.add(kCmdLinkToEntity, [](Shell& s) {
        s.LinkToEntity();
        s.RefreshViewsAndStatus();
    });
}
