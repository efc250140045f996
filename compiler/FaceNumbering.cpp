#include "compiler/FaceNumbering.h"

#include <vector>

#include "compiler/LightingParallel.h"

int number_faces(MapDocument& document, unsigned threads) {
    // Each brush's first number comes from a count in document order; the brushes are then done
    // side by side, as walking every face point is the cost.
    std::vector<std::pair<Brush*, int>> brushes;
    std::vector<Patch*> patches;
    int number = 0;
    for (Entity& e : document.entities) {
        for (Brush& b : e.brushes) {
            brushes.push_back({&b, number});
            number += static_cast<int>(b.faces.size());
        }
        for (Patch& p : e.patches) patches.push_back(&p);
    }
    constexpr size_t kBrushesPerRun = 64;
    parallel_runs(threads, brushes.size(), kBrushesPerRun, [&](size_t i) {
        int next = brushes[i].second;
        for (Face& f : brushes[i].first->faces) {
            f.dominant = f.dominantAxis();
            f.computeBounds();
            f.faceNumber = next++;
            f.groupVisited = 0;
        }
    });
    // Lighting samples the patches' current shape.
    parallel_items(threads, patches.size(), [&](size_t i, unsigned) {
        patches[i]->tessellate(kCompilePatchTessellation, kCompilePatchTessellation);
    });
    return number;
}
