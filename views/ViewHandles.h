#pragma once
#include "core/Vector3.h"
#include "views/Cameras.h"

struct ToolContext;

// How client pixels of one orthographic view map to world points: its camera and client size,
// the depth its clicks carry and the grid they snap to.
struct OrthoFrame {
    const OrthoCamera& camera;
    int width = 0, height = 0;
    float depth = 0.0f;
    float grid = 0.0f;

    Vector3 toWorld(int x, int y) const { return camera.screenToWorld(x, y, width, height, depth, grid); }
    void toScreen(const Vector3& p, int& x, int& y) const { camera.worldToScreen(p, width, height, x, y); }
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// Pixels a handle sits outside the region's screen rectangle, and how near the mouse must come.
constexpr int kHandleOffset = 6;
constexpr int kHandleReach = 5;

// The handles of the region in one view, in client pixels. Edges: top, right, bottom, left;
// corners: top-left, top-right, bottom-right, bottom-left; cut handles: A, B, their midpoint.
struct ViewHandles {
    ScreenPoint edge[4], corner[4], centre, cut[3];
    // From the region's corners as the view shows them.
    static ViewHandles place(const OrthoFrame& frame, const Vector3& a, const Vector3& b);
};

// The handles one press hit: the index of the first hit handle of each kind, -1 for none
// (centre is 0 when hit).
struct HandleHits {
    int edge = -1, corner = -1, centre = -1, cut = -1;
    bool any() const { return edge >= 0 || corner >= 0 || centre >= 0 || cut >= 0; }
};

// Which handles the mouse at (x, y), coming from (px, py), is on. Corners count in the modify and
// place-brush modes, edges in the modify mode while the region shows the selection bounds, the
// centre in the modify, place-entity and place-brush modes and the cut handles in the cut mode;
// the centre and cut handles also count when only the previous position is near them.
HandleHits hitHandles(const ViewHandles& handles, int workMode, int regionState, int x, int y, int px, int py);

// Drags the handle the press hit to the mouse at (x, y): the centre moves the region by whole
// grid steps, a corner or an edge moves those sides, cut handle 0 or 1 moves A or B. With skew on,
// an edge dragged sideways also shears the selection. Returns false when no handle was hit.
bool dragHandle(ToolContext& tools, const OrthoFrame& frame, const HandleHits& hits, int x, int y, bool skew);

// The side of the selection box an edge handle drags, for skewSelection.
int skewSide(char viewId, int edge);
