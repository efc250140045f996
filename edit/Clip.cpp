/*
 * Cuts the selected brushes along a line dragged in an orthographic view. The drag and the view's
 * depth axis give one plane, which is held in two copies with opposite normals, one for each half.
 * Each brush is cut on copies first, and only when all its cuts succeed is the original emptied
 * and replaced by the halves. Emptied brushes are removed once an entity's scan is over, and the
 * selection is cleared at the end.
 */
#include "edit/Clip.h"

#include <vector>

#include "core/BrushGeometry.h"
#include "core/Console.h"
#include "edit/BrushTools.h"
#include "edit/Prompt.h"
#include "edit/Selection.h"

namespace {
// Compared with the squared length, which saves a square root.
constexpr float kMinDragSquared = 1.0f;  // the drag must span a unit in the view plane
constexpr float kDepthReach = 99999.9f;  // third plane point, far along the depth axis
}  // namespace

CutSide nextCutSide(CutSide side) {
    switch (side) {
    case CutSide::Both: return CutSide::Front;
    case CutSide::Front: return CutSide::Back;
    default: return CutSide::Both;
    }
}

bool clipSelection(Selection& selection, const Vector3& p1, const Vector3& p2, int viewAxis, CutSide side,
                   Prompt& prompt) {
    if (viewAxis < 0 || viewAxis > 2 || !isFinite(p1) || !isFinite(p2)) {
        consolePrint("clip: invalid view axis or points\n");
        return false;
    }
    // The two axes of the view plane: depth axis 2 leaves 0 and 1, depth axis 1 leaves 2 and 0.
    const int a = (viewAxis + 1) % 3, b = (viewAxis + 2) % 3;
    const float da = p1[a] - p2[a], db = p1[b] - p2[b];
    // Movement along the depth axis does not count. A drag of 0.6 by 0.6 gives 0.72 and is
    // refused.
    if (da * da + db * db < kMinDragSquared) {
        prompt.message(kClipTooShortText, kClipTooShortCaption, Prompt::Icon::Warning);
        return false;
    }
    Vector3 p3 = p2;
    p3[viewAxis] -= kDepthReach;
    PlaneDef planeA;
    // For viewAxis 2, p1 = (0,0,0) and p2 = (10,0,0), p3 lies far down z and this normal is
    // (0,-1,0); planeB gets (0,1,0) from the same three points.
    planeA.normal = normalized(cross(p3 - p1, p2 - p1));
    planeA.p[0] = p1;
    planeA.p[1] = p2;
    planeA.p[2] = p3;
    PlaneDef planeB = planeA;
    planeB.normal = normalized(cross(p1 - p3, p2 - p3));

    const bool keepA = side == CutSide::Both || side == CutSide::Back;
    const bool keepB = side == CutSide::Both || side == CutSide::Front;
    for (Entity& entity : selection.document.entities) {
        const size_t count = entity.brushes.size();  // halves appended below are not visited
        for (size_t i = 0; i < count; ++i) {
            if (!entity.brushes[i].selected) continue;
            std::vector<Brush> halves;
            bool ok = true;
            if (keepA) {
                // Cutting a copy leaves the original whole in case either cut fails.
                halves.push_back(entity.brushes[i]);
                ok = clipBrush(halves.back(), planeA);
            }
            if (ok && keepB) {
                halves.push_back(entity.brushes[i]);
                ok = clipBrush(halves.back(), planeB);
            }
            if (!ok) {
                // Too many faces to rebuild: the brush stays whole rather than being duplicated.
                consolePrint("clip: brush with %zu faces left uncut\n", entity.brushes[i].faces.size());
                continue;
            }
            // The slots are named by the faces, so they are released before destroy empties the
            // brush.
            releaseFaceTextures(entity.brushes[i]);
            entity.brushes[i].destroy();
            for (Brush& half : halves) {
                // A plane that misses the brush leaves one half without faces; only the other goes
                // back in.
                if (half.faces.empty()) continue;
                half.colour = randomBrushColour();
                half.selected = 0;
                resolveFaceTextures(half);
                entity.addBrush(half);
            }
        }
        // Removing brushes inside the loop would shift the indices still to be visited.
        entity.removeEmptyBrushes();
    }
    selection.clearAll();
    return true;
}
