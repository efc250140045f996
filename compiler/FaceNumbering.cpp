#include "compiler/FaceNumbering.h"

int number_faces(MapDocument& document) {
    int number = 0;
    for (Entity& e : document.entities) {
        for (Brush& b : e.brushes) {
            for (Face& f : b.faces) {
                f.dominant = f.dominantAxis();
                f.computeBounds();
                f.faceNumber = number++;
                f.groupVisited = 0;
            }
        }
        // Lighting samples the patches' current shape.
        for (Patch& p : e.patches) p.tessellate(kCompilePatchTessellation, kCompilePatchTessellation);
    }
    return number;
}
