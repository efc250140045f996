#pragma once
#include "core/TextureInfo.h"
#include "core/Vector3.h"

// Selection kinds and work modes as the shell numbers them.
enum SelectionKindValue { kSelectObjects = 0, kSelectTriangles = 1, kSelectVertices = 2, kSelectEdges = 3 };
enum WorkModeValue { kWorkModify = 0, kWorkPlaceEntity = 1, kWorkPlaceBrush = 2, kWorkApplyTexture = 3, kWorkCut = 4 };

// The editing state the work-mode tools act on: the mode, the texture the texture operations and
// new brushes use, the cut side and the region (a box between corner A, where a drag started, and
// corner B, the moving one). Plain values; the shell owns one. What a click picks, the selection
// kind, belongs to the selection.
struct ToolState {
    enum RegionState : int { kRegionNone = 0, kRegionDragging = 1, kRegionHeld = 2, kRegionSelectionBounds = 3 };
    // Event kinds of UpdateRegion.
    enum RegionEvent : int { kRegionReset = 0, kRegionPress = 1, kRegionRelease = 2, kRegionShowBounds = 3 };

    int workMode = kWorkModify;
    int textureOp = 2;           // 0..5 in TextureOp order; starts at "select face"
    int textureOrientation = 0;  // face 0, world 1, view 2
    TextureInfo currentTexture;
    int cutSide = 0;             // CutSide: both 0, front 1, back 2

    Vector3 regionAnchor;  // A
    Vector3 regionCorner;  // B
    int regionState = kRegionNone;
};
