/*
 * Carries out edits that span the whole in-memory map: adding and merging entities, pruning empty
 * ones, counting, and moving texture names through the shared resolver to paths and slots. Entity
 * 0 is the world throughout, so pruning starts after it and merging pours other worlds into it.
 * Patches have to pass the triangle budget before they are tessellated, with the same densities in
 * both calls. Of the editing methods here only clear raises the revision; after the others that is
 * left to the caller.
 */
#include "core/MapDocument.h"

#include <algorithm>
#include <atomic>

#include <strings.h>

#include "core/Console.h"
#include "core/TextureResolver.h"

void MapDocument::clear() {
    entities.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back. The document now has no
    // world either, so world() must not be called until an entity is appended.
    entities.shrink_to_fit();
    looseVertices.clear();
    progress = nullptr;
    touch();  // a wholesale change: drawing caches and pages keyed on the revision must see it
}

bool MapDocument::appendEntity(const Entity& source) {
    if (entities.size() >= kMaxEntities) {
        consolePrint("Entity table full (%zu entities); entity not added\n", kMaxEntities);
        return false;
    }
    // May reallocate the table, so references to entities taken earlier, the one from world()
    // included, do not survive this call.
    entities.push_back(source);
    return true;
}

void MapDocument::appendAll(const MapDocument& source) {
    // Stops at the first refusal, so a full table gives one console line instead of one per
    // remaining entity. The source must be another document, as appending would invalidate this
    // loop's iterators.
    for (const Entity& e : source.entities)
        if (!appendEntity(e)) break;
}

void MapDocument::removeEmptyEntities() {
    size_t i = 1;
    while (i < entities.size()) {
        Entity& e = entities[i];
        // An entity without keys goes even if it holds brushes; one with keys but no brushes or
        // meshes stays if it has an origin, as point entities do.
        bool empty = e.keys.empty() || (e.brushes.empty() && e.meshes.empty() && !e.getKey("origin"));
        if (empty) {
            swapRemove(entities, i);
            i = 1;
        } else {
            ++i;
        }
    }
}

MapStatistics MapDocument::statistics() const {
    MapStatistics s;
    // The guard keeps an empty document from wrapping 0 - 1 round to a huge count.
    s.entities = entities.empty() ? 0 : static_cast<uint32_t>(entities.size() - 1);
    for (const Entity& e : entities) {
        s.brushes += static_cast<uint32_t>(e.brushes.size());
        for (const Brush& b : e.brushes) s.faces += static_cast<uint32_t>(b.faces.size());
        s.meshes += static_cast<uint32_t>(e.meshes.size());
        s.patches += static_cast<uint32_t>(e.patches.size());
        for (const Mesh& m : e.meshes) s.triangles += static_cast<uint32_t>(m.triangles.size());
    }
    return s;
}

void MapDocument::forEachFaceTexture(const std::function<void(const std::string&)>& callback) const {
    for (const Entity& e : entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) callback(f.texture.textureName);
}

void MapDocument::resolveTextures() {
    TextureResolver& r = textureResolver();
    for (Entity& e : entities) {
        for (Brush& b : e.brushes) {
            for (Face& f : b.faces) {
                f.texture.texturePath = r.pathFor(f.texture.textureName);
                f.textureSlot = r.load(f.texture.texturePath);
                f.projectTexture();
            }
        }
        for (Patch& p : e.patches) {
            p.texturePath = r.pathFor(p.textureName);
            p.textureSlot = r.load(p.texturePath);
        }
        for (Mesh& m : e.meshes) {
            m.texturePath = r.pathFor(m.textureName);
            m.textureSlot = r.load(m.texturePath);
        }
    }
}

void MapDocument::retessellatePatches(int n, int m) {
    for (Entity& e : entities)
        for (Patch& p : e.patches) p.tessellate(n, m);
}

// First come, first served in entity order: a refused patch adds nothing to the total, so a
// smaller one after it may still fit.
size_t MapDocument::dropPatchesOverBudget(int n, int m, uint64_t budget) {
    const uint64_t cells = static_cast<uint64_t>(std::max(n, 1)) * static_cast<uint64_t>(std::max(m, 1));
    uint64_t total = 0;
    size_t dropped = 0;
    for (Entity& e : entities) {
        for (size_t i = 0; i < e.patches.size();) {
            const Patch& p = e.patches[i];
            // Each 3 x 3 piece shares its border rows and columns with its neighbours. A 5 x 3
            // patch has 2 * 1 = 2 pieces, and at density 6 x 6 takes 2 * 2 * 36 = 144 triangles.
            // An invalid grid counts as 0 and is kept.
            const uint64_t pieces = p.isValidGrid() ? static_cast<uint64_t>((p.rows - 1) / 2) * ((p.columns - 1) / 2) : 0;
            const uint64_t triangles = 2 * pieces * cells;
            if (total + triangles <= budget) {
                total += triangles;
                ++i;
                continue;
            }
            consolePrint("Map: patch %d x %d \"%s\" would take %llu more triangles at density %d x %d, past the "
                         "budget of %llu; patch not loaded\n",
                         p.rows, p.columns, p.textureName.c_str(), static_cast<unsigned long long>(triangles), n, m,
                         static_cast<unsigned long long>(budget));
            // Has to follow the message, which still reads p; i stays put because the next patch
            // moves into this place.
            e.patches.erase(e.patches.begin() + static_cast<std::ptrdiff_t>(i));
            ++dropped;
        }
    }
    if (dropped)
        consolePrint("Map: %zu patches not loaded: together they pass the budget of %llu tessellated triangles\n",
                     dropped, static_cast<unsigned long long>(budget));
    return dropped;
}

void MapDocument::releaseTextures() {
    TextureResolver& r = textureResolver();
    for (Entity& e : entities)
        for (Brush& b : e.brushes)
            for (Face& f : b.faces) {
                r.release(f.textureSlot);
                f.textureSlot = -1;
            }
}

// Matches names without regard to case and returns the number of faces changed. oldName must not
// refer to a face's own name in this document, or the assignment below would change what the
// remaining faces are compared with.
int MapDocument::replaceTexture(const std::string& oldName, const std::string& newName) {
    TextureResolver& r = textureResolver();
    int changed = 0;
    for (Entity& e : entities)
        for (Brush& b : e.brushes)
            for (Face& f : b.faces) {
                if (strcasecmp(f.texture.textureName.c_str(), oldName.c_str()) != 0) continue;
                r.release(f.textureSlot);
                f.texture.textureName = newName;
                f.texture.texturePath = r.pathFor(newName);
                f.textureSlot = r.load(f.texture.texturePath);
                ++changed;
            }
    return changed;
}

void MapDocument::mergeDocument(MapDocument& source) {
    // Resolving and selecting happen in the source before anything is copied, so the copies arrive
    // with their texture slots and as the new selection.
    source.resolveTextures();
    for (Entity& e : entities) {
        e.selected = 0;
        for (Brush& b : e.brushes) b.selected = 0;
        for (Patch& p : e.patches) p.selected = 0;
        for (Mesh& m : e.meshes) m.selected = 0;
    }
    for (Entity& e : source.entities) {
        e.selected = 1;
        for (Brush& b : e.brushes) b.selected = 1;
        for (Patch& p : e.patches) p.selected = 1;
        for (Mesh& m : e.meshes) m.selected = 1;
    }
    for (const Entity& e : source.entities) {
        const std::string* cls = e.findKey("classname");
        // With no entities here yet, even a worldspawn is appended whole and becomes entity 0.
        // Otherwise only its objects move over and its keys are left behind.
        if (!cls || *cls != "worldspawn" || entities.empty()) {
            if (!appendEntity(e)) break;
            continue;
        }
        // Fetched anew for each world entity, since an append in an earlier round may have moved
        // the table.
        Entity& w = world();
        for (const Brush& b : e.brushes) w.addBrush(b);
        for (const Mesh& m : e.meshes) w.addMesh(m);
        for (const Patch& p : e.patches) w.addPatch(p);
    }
}

uint64_t MapDocument::nextRevision() {
    static std::atomic<uint64_t> counter{0};
    // The first number handed out is 1, so 0 can stand for "nothing seen yet"; the atomic
    // increment gives concurrent callers different numbers.
    return ++counter;
}
