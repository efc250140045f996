#pragma once
#include <vector>
#include "core/Brush.h"
#include "core/Entity.h"
#include "core/MapDocument.h"
#include "mesh/Mesh.h"
#include "patch/Patch.h"

// Deep copies of brushes, meshes, patches and whole entities: the editor's own clipboard.
class ObjectSet {
public:
    std::vector<Brush> brushes;
    std::vector<Mesh> meshes;
    std::vector<Patch> patches;
    std::vector<Entity> entities;

    void clear();
    bool empty() const { return brushes.empty() && meshes.empty() && patches.empty() && entities.empty(); }
    // Each add stores a selected copy; a patch copy also gets a new random colour.
    void addBrush(const Brush& brush);
    void addMesh(const Mesh& mesh);
    void addPatch(const Patch& patch);
    void addEntity(const Entity& entity);

    // Appends copies at the places they were copied from: loose objects into the world entity
    // (meshes renamed, patches tessellated with tessN x tessM), entities as new entities. Texture
    // slots are resolved again from the stored paths. The set keeps its contents.
    void pasteInto(MapDocument& document, int tessN, int tessM) const;
};

// Replaces the clipboard with the selection: selected entities whole, otherwise their selected
// brushes, meshes and patches.
void copySelection(const MapDocument& document, ObjectSet& clipboard);
