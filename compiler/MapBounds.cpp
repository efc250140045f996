#include "compiler/MapBounds.h"

#include <algorithm>

namespace {
// Component-wise union: an empty (inverted) box leaves the map bounds unchanged.
void unite(Bounds& map, const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
        map.min[a] = std::min(map.min[a], b.min[a]);
        map.max[a] = std::max(map.max[a], b.max[a]);
    }
}
}  // namespace

Bounds map_bounds(const MapDocument& document) {
    Bounds map;
    map.reset(Bounds::kMapEmpty);
    for (const Entity& e : document.entities) {
        for (const Brush& b : e.brushes) unite(map, b.bounds);
        for (const Patch& p : e.patches) unite(map, p.bounds);
    }
    return map;
}
