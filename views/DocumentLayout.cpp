#include "views/DocumentLayout.h"

#include "core/MapDocument.h"

uint64_t documentLayout(const MapDocument& document) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(reinterpret_cast<uintptr_t>(document.entities.data()));
    mix(document.entities.size());
    for (const Entity& e : document.entities) {
        mix(reinterpret_cast<uintptr_t>(e.brushes.data()));
        mix(e.brushes.size());
    }
    return h;
}
