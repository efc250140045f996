/*
 * Hashes the addresses and lengths of a document's arrays, not their contents, so a value edited
 * in place leaves the result unchanged.
 */
#include "views/DocumentLayout.h"

#include "core/MapDocument.h"

uint64_t documentLayout(const MapDocument& document) {
    uint64_t h = 1469598103934665603ull;
    // Xor first, then multiply, in the FNV manner, so the order of the values counts too.
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(reinterpret_cast<uintptr_t>(document.entities.data()));
    mix(document.entities.size());
    auto list = [&mix](const auto& v) {
        mix(reinterpret_cast<uintptr_t>(v.data()));
        mix(v.size());
    };
    for (const Entity& e : document.entities) {
        list(e.brushes);
        list(e.meshes);
        list(e.patches);
        // Tessellating again replaces a patch's triangles without raising the revision.
        for (const Patch& p : e.patches) {
            list(p.mesh.vertices);
            list(p.mesh.triangles);
        }
    }
    return h;
}
