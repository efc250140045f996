/*
 * Places the handles of a region in an orthographic view, finds which of them the mouse is on and
 * turns a drag into a new region box. ViewHandles::place and hitHandles work in client pixels;
 * dragHandle takes the hits back to world space. The region itself lives in tools.state: a drag
 * step reads its two corners there and hands changed ones to SetRegionBox, so no drag progress is
 * kept here.
 */
#include "views/ViewHandles.h"

#include <algorithm>
#include <cstdlib>

#include "edit/Transforms.h"
#include "tools/Region.h"
#include "tools/ToolContext.h"

namespace {

enum Edge { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

bool near(const ScreenPoint& h, int x, int y) {
    return std::abs(x - h.x) < kHandleReach && std::abs(y - h.y) < kHandleReach;
}

template <size_t N>
int firstHit(const ScreenPoint (&handles)[N], int x, int y) {
    for (size_t i = 0; i < N; ++i)
        if (near(handles[i], x, y)) return static_cast<int>(i);
    return -1;
}

// The handle order outranks the choice of position: handle 0 near the previous position wins over
// handle 1 near the current one.
template <size_t N>
int firstHitEither(const ScreenPoint (&handles)[N], int x, int y, int px, int py) {
    for (size_t i = 0; i < N; ++i)
        if (near(handles[i], x, y) || near(handles[i], px, py)) return static_cast<int>(i);
    return -1;
}

// Snaps the movement, not the result, and adds the same step to both corners, so the region keeps
// its size and its offset from the grid.
void dragCentre(ToolContext& tools, const OrthoFrame& frame, const Vector3& p) {
    const ToolState& s = tools.state;
    const Vector3 centre = (s.regionAnchor + s.regionCorner) * 0.5f;
    Vector3 move;
    for (int axis : {frame.camera.rightAxis(), frame.camera.upAxis()}) move[axis] = p[axis] - centre[axis];
    const Vector3 step = snapToGrid(move, frame.grid);
    SetRegionBox(tools, s.regionAnchor + step, s.regionCorner + step);
}

// Replaces one side per view axis and keeps the depth axis. Dragging past the opposite side hands
// over mn above mx; dragHandle sorts the corners again on its next call.
void dragCorner(ToolContext& tools, const OrthoFrame& frame, int corner, const Vector3& p, Vector3 mn, Vector3 mx) {
    const int r = frame.camera.rightAxis(), u = frame.camera.upAxis();
    const bool right = corner == kTopRight || corner == kBottomRight;
    const bool top = corner == kTopLeft || corner == kTopRight;
    (right ? mx : mn)[r] = p[r];
    (top ? mx : mn)[u] = p[u];
    SetRegionBox(tools, mn, mx);
}

void dragEdge(ToolContext& tools, const OrthoFrame& frame, int edge, const Vector3& p, Vector3 mn, Vector3 mx,
              bool skew) {
    const int r = frame.camera.rightAxis(), u = frame.camera.upAxis();
    switch (edge) {
        case kTop: mx[u] = p[u]; break;
        case kBottom: mn[u] = p[u]; break;
        case kRight: mx[r] = p[r]; break;
        default: mn[r] = p[r]; break;
    }
    SetRegionBox(tools, mn, mx);
    if (!skew || tools.selection == nullptr) return;
    const int across = edge == kTop || edge == kBottom ? r : u;
    // The switch changed the other axis only, so this is still the middle of the dragged edge.
    // With an edge from 0 to 64 and the mouse at 40, the shear is 2 * (40 - 32) = 16.
    const float centre = (mn[across] + mx[across]) * 0.5f;
    if (p[across] == centre) return;
    Vector3 shear;
    shear[across] = 2.0f * (p[across] - centre);
    skewSelection(*tools.selection, skewSide(frame.camera.viewId, edge), shear);
}

}  // namespace

// With a at pixel (40, 90) and b at (10, 20), the top right corner handle lands at (46, 14), while
// cut handle 0 stays on a itself: the cut handles keep the order of a and b.
ViewHandles ViewHandles::place(const OrthoFrame& frame, const Vector3& a, const Vector3& b) {
    int ax, ay, bx, by;
    frame.toScreen(a, ax, ay);
    frame.toScreen(b, bx, by);
    const int left = std::min(ax, bx), right = std::max(ax, bx);
    const int top = std::min(ay, by), bottom = std::max(ay, by);
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    const int o = kHandleOffset;
    ViewHandles h;
    h.edge[kTop] = {midX, top - o};
    h.edge[kRight] = {right + o, midY};
    h.edge[kBottom] = {midX, bottom + o};
    h.edge[kLeft] = {left - o, midY};
    h.corner[kTopLeft] = {left - o, top - o};
    h.corner[kTopRight] = {right + o, top - o};
    h.corner[kBottomRight] = {right + o, bottom + o};
    h.corner[kBottomLeft] = {left - o, bottom + o};
    frame.toScreen((a + b) * 0.5f, h.centre.x, h.centre.y);
    h.cut[0] = {ax, ay};
    h.cut[1] = {bx, by};
    h.cut[2] = h.centre;
    return h;
}

HandleHits hitHandles(const ViewHandles& handles, int workMode, int regionState, int x, int y, int px, int py) {
    HandleHits hits;
    if (workMode == kWorkModify || workMode == kWorkPlaceBrush) hits.corner = firstHit(handles.corner, x, y);
    if (workMode == kWorkModify && regionState == ToolState::kRegionSelectionBounds)
        hits.edge = firstHit(handles.edge, x, y);
    if (workMode == kWorkModify || workMode == kWorkPlaceEntity || workMode == kWorkPlaceBrush)
        hits.centre = near(handles.centre, x, y) || near(handles.centre, px, py) ? 0 : -1;
    if (workMode == kWorkCut) hits.cut = firstHitEither(handles.cut, x, y, px, py);
    return hits;
}

int skewSide(char viewId, int edge) {
    // Rows: top, right, bottom, left; columns: XY, XZ, YZ.
    static const int kSides[4][3] = {{3, 5, 5}, {1, 1, 3}, {2, 4, 4}, {0, 0, 2}};
    // A view id other than XZ or YZ falls into the XY column.
    const int column = viewId == kViewXZ ? 1 : (viewId == kViewYZ ? 2 : 0);
    return kSides[std::clamp(edge, 0, 3)][column];
}

bool dragHandle(ToolContext& tools, const OrthoFrame& frame, const HandleHits& hits, int x, int y, bool skew) {
    const ToolState& s = tools.state;
    Vector3 mn, mx;
    for (int a = 0; a < 3; ++a) {
        mn[a] = std::min(s.regionAnchor[a], s.regionCorner[a]);
        mx[a] = std::max(s.regionAnchor[a], s.regionCorner[a]);
    }
    const int o = kHandleOffset;
    // Several kinds can be hit at once; the centre goes before cut, corner and edge handles.
    if (hits.centre >= 0) {
        dragCentre(tools, frame, frame.toWorld(x, y));
    } else if (hits.cut == 0 || hits.cut == 1) {
        const Vector3 p = frame.toWorld(x, y);
        Vector3 a = s.regionAnchor, b = s.regionCorner;
        // Works on the unsorted corners, since A and B must not trade places.
        Vector3& moved = hits.cut == 0 ? a : b;
        for (int axis : {frame.camera.rightAxis(), frame.camera.upAxis()}) moved[axis] = p[axis];
        SetRegionBox(tools, a, b);
    } else if (hits.cut == 2) {
        // The midpoint only changes the cut side on its press.
    } else if (hits.corner >= 0) {
        const bool right = hits.corner == kTopRight || hits.corner == kBottomRight;
        const bool top = hits.corner == kTopLeft || hits.corner == kTopRight;
        // Handles sit 6 pixels outside the region, so the mouse is moved back by that much: a
        // right side at pixel 100 has its handle at 106, and 106 - 6 gives 100 again. Otherwise
        // the side would jump when the drag starts.
        dragCorner(tools, frame, hits.corner, frame.toWorld(x + (right ? -o : o), y + (top ? o : -o)), mn, mx);
    } else if (hits.edge >= 0) {
        static const int kBack[4][2] = {{0, o}, {-o, 0}, {0, -o}, {o, 0}};
        const int* back = kBack[std::clamp(hits.edge, 0, 3)];
        dragEdge(tools, frame, hits.edge, frame.toWorld(x + back[0], y + back[1]), mn, mx, skew);
    } else {
        return false;
    }
    return true;
}
