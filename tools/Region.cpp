/*
 * Keeps the region, the box dragged or shown in the views, as two corners and a state inside
 * ToolState. UpdateRegion steps the state through press, drag and release, while SetRegionBox
 * replaces the corners without touching the state. ShowSelectionBounds joins the two. Views are
 * redrawn only on a visible change, but the size is reported after every accepted update.
 */
#include "tools/Region.h"

#include <cmath>

#include "edit/Selection.h"
#include "tools/ToolContext.h"

namespace {

void showSize(const ToolContext& tools) {
    // The size is signed: dragging left or down gives negative parts.
    if (tools.hooks.showRegionSize) tools.hooks.showRegionSize(tools.state.regionCorner - tools.state.regionAnchor);
}

// B takes the point's two coordinates that the view shows.
void takeViewPlane(Vector3& target, const Vector3& point, int depth) {
    // A depth of -1 matches no axis, so all three coordinates are taken.
    for (int a = 0; a < 3; ++a)
        if (a != depth) target[a] = point[a];
}

}  // namespace

bool sameCorners(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < kSameCornerTolerance;
}

int depthAxisIndex(char depthAxis) {
    switch (depthAxis) {
        case 'X': return 0;
        case 'Y': return 1;
        case 'Z': return 2;
        default: return -1;
    }
}

void UpdateRegion(ToolContext& tools, int kind, const Vector3& point, char depthAxis) {
    ToolState& s = tools.state;
    // Copied before the switch, to tell at the end whether a redraw is needed.
    const Vector3 oldA = s.regionAnchor, oldB = s.regionCorner;
    const int oldState = s.regionState;
    const int depth = depthAxisIndex(depthAxis);
    const bool placeEntity = s.workMode == kWorkPlaceEntity;

    switch (kind) {
        case ToolState::kRegionPress:
            if (s.regionState == ToolState::kRegionNone) {
                s.regionAnchor = s.regionCorner = point;
                // A new brush reaches two grid steps behind the clicked point.
                if (s.workMode == kWorkPlaceBrush && depth >= 0)
                    s.regionCorner[depth] = point[depth] - 2.0f * tools.gridSize();
            } else if (s.regionState == ToolState::kRegionDragging) {
                // A repeated press during a drag moves the corner. From a held or shown region, a
                // press changes the state alone and keeps both corners.
                takeViewPlane(s.regionCorner, point, depth);
                // An entity needs a point, not a box, so both corners move together.
                if (placeEntity) s.regionAnchor = s.regionCorner;
            }
            s.regionState = ToolState::kRegionDragging;
            break;
        case ToolState::kRegionRelease:
            takeViewPlane(s.regionCorner, point, depth);
            if (placeEntity) s.regionAnchor = s.regionCorner;
            s.regionState = ToolState::kRegionHeld;
            break;
        case ToolState::kRegionReset:
        case ToolState::kRegionShowBounds:
            // The kind is stored as the state, so the values of these two kinds must match their
            // states. The corners stay as they were.
            s.regionState = kind;
            break;
        default:
            return;
    }
    if (oldState != s.regionState || !sameCorners(oldA, s.regionAnchor) || !sameCorners(oldB, s.regionCorner))
        tools.invalidateViews();
    showSize(tools);
}

void SetRegionBox(ToolContext& tools, const Vector3& minimum, const Vector3& maximum) {
    ToolState& s = tools.state;
    const bool moved = !sameCorners(s.regionAnchor, minimum) || !sameCorners(s.regionCorner, maximum);
    s.regionAnchor = minimum;
    s.regionCorner = maximum;
    if (moved) tools.invalidateViews();
    showSize(tools);
}

// The corners come as stored, so a may exceed b on an axis.
void GetRegionCorners(const ToolContext& tools, Vector3& a, Vector3& b) {
    a = tools.state.regionAnchor;
    b = tools.state.regionCorner;
}

void ShowSelectionBounds(ToolContext& tools, char depthAxis) {
    Vector3 min, max;
    if (tools.selection != nullptr && tools.state.workMode == kWorkModify && tools.selection->bounds(min, max)) {
        SetRegionBox(tools, min, max);
        // The box must be set first, as this call changes only the state; its point and axis go
        // unused.
        UpdateRegion(tools, ToolState::kRegionShowBounds, Vector3{}, 'X');
    } else {
        UpdateRegion(tools, ToolState::kRegionReset, Vector3{}, depthAxis);
    }
}
