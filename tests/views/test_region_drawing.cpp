/*
 * Paints the top view with the tool state set by hand and looks for the colours of the region
 * frame, its handles, the cut line and the entity mark. Each test writes the state or options
 * through the harness, renders, and searches small rectangles of the picture, so the pixel
 * positions depend on the camera centre and region set in SetUp. Changing either means working out
 * the rectangles again.
 */
#include <gtest/gtest.h>

#include "tests/views/ViewHarness.h"
#include "views/HandleIcons.h"
#include "views/RegionDraw.h"

namespace {

constexpr int W = ViewHarness::kWidth;
constexpr int H = ViewHarness::kHeight;
using S = ToolState;

// Any pixel of the area in the colour.
bool anyPixel(const QImage& img, const QRect& area, const Vector3& c, int tolerance = 3) {
    // The bounds are inclusive, because QRect::bottom and QRect::right give the last row and
    // column inside the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixelNear(img, x, y, c.x, c.y, c.z, tolerance)) return true;
    return false;
}

Vector3 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
// The fill colours of the handle pictures.
const Vector3 kSizeFill = rgb(90, 200, 240);
// Marks the handle in the middle of the box.
const Vector3 kCentreFill = rgb(250, 220, 60);
const Vector3 kSkewFill = rgb(240, 120, 40);

class RegionDrawing : public ::testing::Test {
protected:
    ViewHarness h;
    // A reference into the harness, so h has to be declared first.
    ToolState& s = h.shared.tools.state;
    void SetUp() override {
        // One unit is one pixel here and the origin lies at pixel (100, 75): x = -40 gives column
        // 60, and y = 24 gives row 75 - 24 = 51, as y points up.
        h.xy->camera.centre = {0, 0, 2000};
        h.options.showgridvalues = false;
        // The region from (-40, -24) to (40, 24): pixels 60..140 across, 51..99 down.
        s.regionAnchor = {-40, -24, 0};
        s.regionCorner = {40, 24, -16};
    }
    // A square of 2r + 1 pixels a side centred on the point, so 5 by 5 by default.
    static QRect around(int x, int y, int r = 2) { return QRect(x - r, y - r, 2 * r + 1, 2 * r + 1); }
};

TEST_F(RegionDrawing, RectangleColourTellsTheState) {
    struct Case {
        int state;
        Vector3 colour;
    };
    const Case cases[] = {{S::kRegionDragging, kRegionDraggingColour},
                          {S::kRegionHeld, kRegionHeldColour},
                          {S::kRegionSelectionBounds, kRegionBoundsColour}};
    for (const Case& c : cases) {
        s.regionState = c.state;
        const QImage img = h.render(*h.xy);
        ViewHarness::keep(img, "region_state_" + std::to_string(c.state));
        // The stipple leaves gaps: look along a stretch of the top and the left side.
        EXPECT_TRUE(anyPixel(img, QRect(70, 50, 30, 3), c.colour)) << c.state;
        EXPECT_TRUE(anyPixel(img, QRect(59, 60, 3, 30), c.colour)) << c.state;
        // The middle handle lies in this area, so only the frame's colour is ruled out and not
        // drawing as such.
        EXPECT_FALSE(anyPixel(img, QRect(90, 70, 20, 10), c.colour)) << "the inside stays clear";
    }
    s.regionState = S::kRegionNone;
    EXPECT_FALSE(anyPixel(h.render(*h.xy), QRect(70, 50, 30, 3), kRegionDraggingColour));
    s.regionState = S::kRegionHeld;
    // The region is still held, but in this mode its two corners are the ends of a line and no
    // frame is drawn.
    s.workMode = kWorkCut;
    EXPECT_FALSE(anyPixel(h.render(*h.xy), QRect(70, 50, 30, 3), kRegionHeldColour)) << "the cut mode shows a line";
}

TEST_F(RegionDrawing, ModifyHandlesSitOutsideTheBoxAndEdgesOnlyForTheSelection) {
    s.regionState = S::kRegionHeld;
    QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "handles_held");
    // Handles are pushed out from the box by this much: the top left one sits at (60 - o, 51 - o),
    // while the middle one stays at (100, 75).
    const int o = kHandleOffset;
    EXPECT_TRUE(anyPixel(img, around(60 - o, 51 - o), kSizeFill));
    EXPECT_TRUE(anyPixel(img, around(140 + o, 99 + o), kSizeFill));
    EXPECT_TRUE(anyPixel(img, around(100, 75), kCentreFill));
    EXPECT_FALSE(anyPixel(img, around(100, 51 - o), kSizeFill)) << "no edge handles on a held region";

    s.regionState = S::kRegionSelectionBounds;
    img = h.render(*h.xy);
    ViewHarness::keep(img, "handles_bounds");
    EXPECT_TRUE(anyPixel(img, around(100, 51 - o), kSizeFill));
    EXPECT_TRUE(anyPixel(img, around(140 + o, 75), kSizeFill));
    // Skewing changes the fill of the edge handles, not their place.
    h.options.handleskew = true;
    img = h.render(*h.xy);
    EXPECT_TRUE(anyPixel(img, around(100, 51 - o), kSkewFill)) << "skewing edges";

    s.regionState = S::kRegionDragging;
    EXPECT_FALSE(anyPixel(h.render(*h.xy), around(100, 75), kCentreFill)) << "no handles while dragging";
}

TEST_F(RegionDrawing, CutLineWithItsSideTicks) {
    s.workMode = kWorkCut;
    s.regionState = S::kRegionHeld;
    // Both ends on y = 0 give a level line along row 75, from column 60 to 140.
    s.regionAnchor = {-40, 0, 0};
    s.regionCorner = {40, 0, 0};
    struct Case {
        int side;
        bool up, down;  // the tick along (y(A) - y(B), x(B) - x(A)) points down the screen here
    };
    // Side 0 shows the tick both ways; 1 and 2 show just one each.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    const Vector3 red = kCutLineColour;
    for (const Case& c : cases) {
        s.cutSide = c.side;
        const QImage img = h.render(*h.xy);
        ViewHarness::keep(img, "cut_side_" + std::to_string(c.side));
        // Kept to the left of the middle, where the ticks cannot be mistaken for the line.
        EXPECT_TRUE(anyPixel(img, QRect(70, 73, 10, 5), red)) << "the line itself";
        // The ticks are looked for at the middle of the line: rows 93 to 102 below it and 47 to 56
        // above it.
        EXPECT_EQ(anyPixel(img, QRect(98, 75 + 18, 5, 10), red), c.down) << c.side;
        EXPECT_EQ(anyPixel(img, QRect(98, 75 - 28, 5, 10), red), c.up) << c.side;
    }
}

TEST_F(RegionDrawing, PlaceEntityMarksCornerBAcrossTheView) {
    s.workMode = kWorkPlaceEntity;
    s.regionState = S::kRegionHeld;
    const QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "entity_mark");
    // B at (40, 24): pixel column 140, row 51.
    EXPECT_TRUE(anyPixel(img, QRect(139, 2, 3, 10), kEntityMarkColour, 4));
    EXPECT_TRUE(anyPixel(img, QRect(2, 50, 10, 3), kEntityMarkColour, 4));
}

}  // namespace
