/*
 * Renders the editor's orthographic and perspective views into images and compares pixels with the
 * colours the scene should give. Each test fills a small document, sets options and cameras
 * through its own harness, renders, and then probes the returned picture, so a setting has to be
 * in place before the render it is meant for. The fixtures put the cameras where world positions
 * fall on pixels that can be worked out by hand. Lines are looked for with a small tolerance,
 * filled areas at exact pixels, and things that must be absent by counting a colour over a
 * rectangle. Background and texture files are written to temporary directories in one plain
 * colour, so it does not matter which part of the image a probe hits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "tests/views/ViewHarness.h"
#include "views/SceneColours.h"

namespace {

constexpr int W = ViewHarness::kWidth;
constexpr int H = ViewHarness::kHeight;

// True when one of the pixels within `reach` of (x, y) has the colour: lines on pixel borders may
// land on either side.
::testing::AssertionResult colourNear(const QImage& img, int x, int y, const Vector3& c, int reach = 1) {
    // With a reach of 1 this tries the 3 x 3 block around the point and stops at the first match.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (pixelNear(img, x + dx, y + dy, c.x, c.y, c.z)) return ::testing::AssertionSuccess();
    // Nothing matched, so the middle pixel is tested once more for its failure message, and the
    // reach is added to it.
    return pixelNear(img, x, y, c.x, c.y, c.z) << " (nor any pixel within " << reach << ")";
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in both
// loops: QRect(0, 0, W, H) covers rows 0 to H - 1.
int countColour(const QImage& img, const QRect& area, const Vector3& c) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixelNear(img, x, y, c.x, c.y, c.z)) ++n;
    return n;
}

// ---------------------------------------------------------------- orthographic views

class OrthoDrawing : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so options, documents and cameras changed in
    // one do not reach the next.
    ViewHarness h;
    // The XY view shows world (x, y) at pixel (W/2 + x, H/2 - y) at scale 1 around the origin.
    void SetUp() override { h.xy->camera.centre = {0, 0, 2000}; }
    // These two hold only at scale 1 with the view centred on the origin. Image rows grow
    // downwards, so py subtracts: y = 48 lies 48 rows above the middle.
    static int px(float x) { return W / 2 + static_cast<int>(x); }
    static int py(float y) { return H / 2 - static_cast<int>(y); }
};

TEST_F(OrthoDrawing, ClearsWithTheBackgroundOfEveryScheme) {
    struct Case {
        int scheme;
        Vector3 colour;
    };
    const Case cases[] = {{0, {26 / 255.0f, 26 / 255.0f, 11 / 255.0f}}, {1, {0, 0, 0}}, {2, {1, 1, 1}},
                          {3, {0, 0, 0}}, {7, {1, 1, 1}}};
    for (const Case& c : cases) {
        h.options.colorscheme = c.scheme;
        const QImage img = h.render(*h.xy);
        ViewHarness::keep(img, "ortho_scheme" + std::to_string(c.scheme));
        // Between grid lines, away from the axes and labels.
        EXPECT_TRUE(pixelNear(img, px(-20), py(-20), c.colour.x, c.colour.y, c.colour.z)) << "scheme " << c.scheme;
        // A second probe in another quarter of the picture. Grid lines are 8 apart, so (44, -36)
        // falls midway between the lines at 40 and 48 and those at -40 and -32.
        EXPECT_TRUE(pixelNear(img, px(44), py(-36), c.colour.x, c.colour.y, c.colour.z)) << "scheme " << c.scheme;
    }
}

TEST_F(OrthoDrawing, DrawsSmallAndMajorGridWithTheAxisOnTop) {
    // Labels are switched off so that their text cannot cover a probed line.
    h.options.showgridvalues = false;
    const QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_grid");
    EXPECT_TRUE(colourNear(img, px(64), py(-20), {0.4f, 0.4f, 0.3f}));    // major line x = 64
    EXPECT_TRUE(colourNear(img, px(-64), py(-20), {0.4f, 0.4f, 0.3f}));
    EXPECT_TRUE(colourNear(img, px(24), py(-20), {0.3f, 0.3f, 0.3f}));    // small line x = 24
    EXPECT_TRUE(colourNear(img, px(-20), py(-40), {0.3f, 0.3f, 0.3f}));   // small line y = -40
    // 0 is a multiple of both 8 and 64, so grid lines fall here as well; finding the axis colour
    // shows which one ends up visible.
    EXPECT_TRUE(colourNear(img, px(0), py(-20), {0.25f, 0.7f, 0.7f}));    // the axis x = 0
    EXPECT_TRUE(colourNear(img, px(-20), py(0), {0.25f, 0.7f, 0.7f}));    // the axis y = 0
}

TEST_F(OrthoDrawing, SmallGridDisappearsWhenLinesComeCloserThanThreePixels) {
    h.options.showgridvalues = false;
    // Scale is world units per pixel: 8 / 3 = 2.67 and 64 / 3 = 21.3.
    h.xy->camera.scale = 3.0f;  // small lines 2.67 px apart, major lines 21.3 px apart
    const QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_grid_scale3");
    const Vector3 small{0.3f, 0.3f, 0.3f};
    // The whole picture is searched, so a single leftover small line would fail this.
    EXPECT_EQ(countColour(img, QRect(0, 0, W, H), small), 0);
    // The major line at x = 64 sits at 64 / 3 = 21 px right of the middle.
    EXPECT_TRUE(colourNear(img, W / 2 + 21, py(-30), {0.4f, 0.4f, 0.3f}));
}

TEST_F(OrthoDrawing, LabelsTheMajorLinesOnlyWhenAsked) {
    const Vector3 label{0.6f, 0.6f, 0.3f};
    h.options.showgridvalues = true;
    QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_labels");
    // The limit is low because the number of pixels in a label depends on the font; it only has to
    // show that text is there.
    EXPECT_GT(countColour(img, QRect(0, 0, W, 12), label), 10);       // along the top
    EXPECT_GT(countColour(img, QRect(0, 0, 40, H), label), 10);       // along the left edge
    h.options.showgridvalues = false;
    img = h.render(*h.xy);
    // Also shows that nothing else in the picture has the label colour, so the counts above come
    // from the labels.
    EXPECT_EQ(countColour(img, QRect(0, 0, W, H), label), 0);
}

// Four boxes cover the combinations of selected and detail, and the same document is drawn once
// for each selection kind.
TEST_F(OrthoDrawing, BrushColoursTellSelectionDetailAndSelectionKind) {
    Entity& world = h.document.entities[0];
    Brush& plain = addBoxBrush(world, {-80, 16, 0}, {-48, 48, 32});
    plain.colour = {0.2f, 0.4f, 1.0f};
    addBoxBrush(world, {-16, 16, 0}, {16, 48, 32}).selected = 1;
    addBoxBrush(world, {48, 16, 0}, {80, 48, 32}).setDetail(true);
    Brush& both = addBoxBrush(world, {48, -56, 0}, {80, -24, 32});
    both.setDetail(true);
    both.selected = 1;
    h.options.showgridvalues = false;

    struct Case {
        int kind;
        Vector3 plain, selected, detail, selectedDetail;
    };
    // When objects are selected, a brush that is both selected and detail shows the selected
    // colour. With vertices as the kind, all four turn grey whatever their flags.
    const Case cases[] = {
        {kSelectObjects, {0.2f, 0.4f, 1.0f}, kSelectedColour, kDetailColour, kSelectedColour},
        {kSelectVertices, kGreyedColour, kGreyedColour, kGreyedColour, kGreyedColour},
    };
    for (const Case& c : cases) {
        h.shared.selectionKind = c.kind;
        const QImage img = h.render(*h.xy);
        ViewHarness::keep(img, "ortho_brushes_kind" + std::to_string(c.kind));
        SCOPED_TRACE(c.kind);
        // Middle of each top edge (y = 48 or -24), away from corner points and centre crosses.
        EXPECT_TRUE(colourNear(img, px(-64), py(48), c.plain));
        EXPECT_TRUE(colourNear(img, px(0), py(48), c.selected));
        EXPECT_TRUE(colourNear(img, px(64), py(48), c.detail));
        EXPECT_TRUE(colourNear(img, px(64), py(-24), c.selectedDetail));
        // Corner points in light grey, centre cross in 0.7 grey.
        EXPECT_TRUE(colourNear(img, px(-80), py(16), {0.8f, 0.8f, 0.8f}));
        // The first box has its centre at (-64, 32). The probe lies two pixels off it both ways,
        // so it meets an arm of the cross and not just the middle.
        EXPECT_TRUE(colourNear(img, px(-64 + 2), py(32 + 2), {0.7f, 0.7f, 0.7f}));
    }
}

// Drawing order, not selection, must decide who owns a shared line, so the selected box is once
// the later and once the earlier of the two.
TEST_F(OrthoDrawing, LaterObjectsPaintOverEarlierOnes) {
    h.options.showgridvalues = false;
    // Two boxes sharing the side x = 16; the one drawn later owns the shared line.
    for (bool selectedFirst : {false, true}) {
        // Both rounds use one document, so the boxes of the first have to go before the second
        // adds its own.
        h.document.entities[0].brushes.clear();
        Entity& world = h.document.entities[0];
        addBoxBrush(world, {-16, 8, 0}, {16, 40, 32});
        addBoxBrush(world, {16, 8, 0}, {48, 40, 32});
        // Taken only after both boxes are in, so neither reference has to outlive an add.
        Brush& left = world.brushes[0];
        Brush& right = world.brushes[1];
        left.colour = right.colour = {0.2f, 0.4f, 1.0f};
        (selectedFirst ? left : right).selected = 1;
        h.document.touch();  // changed here directly, not through the editor
        const QImage img = h.render(*h.xy);
        const Vector3 later = selectedFirst ? Vector3{0.2f, 0.4f, 1.0f} : kSelectedColour;
        const Vector3 earlier = selectedFirst ? kSelectedColour : Vector3{0.2f, 0.4f, 1.0f};
        SCOPED_TRACE(selectedFirst);
        EXPECT_TRUE(colourNear(img, px(16), py(20), later));
        // Three columns around x = 16 and rows from y = 24 down to 17, well inside the side that
        // runs from 8 to 40, so no corner comes into the count. The earlier colour must not show
        // even beside the line.
        EXPECT_EQ(countColour(img, QRect(px(16) - 1, py(24), 3, 8), earlier), 0);
    }
}

TEST_F(OrthoDrawing, ObjectsOutsideTheDepthRangeAreNotDrawn) {
    h.options.showgridvalues = false;
    // The XY view at z 2000 sees z from 2001 down to -3000.
    Entity& world = h.document.entities[0];
    // 2100 is above the upper limit of 2001, and the next box, with its top at -3100, is wholly
    // below the lower one.
    addBoxBrush(world, {-60, 8, 2100}, {-28, 40, 2132});
    addBoxBrush(world, {28, 8, -3200}, {60, 40, -3100});
    addBoxBrush(world, {-16, -40, 1990}, {16, -8, 2010});  // cut by the near side
    // Selecting everything leaves one outline colour to look for.
    for (Brush& b : world.brushes) b.selected = 1;
    const QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_depth_range");
    // The rectangle covers x -64 to -25 and y 44 down to 5, the box's outline with a margin of
    // about four pixels. The next check does the same for the other box.
    EXPECT_EQ(countColour(img, QRect(px(-64), py(44), 40, 40), kSelectedColour), 0);
    EXPECT_EQ(countColour(img, QRect(px(24), py(44), 40, 40), kSelectedColour), 0);
    // The box spans z 1990 to 2010 and the limit is 2001, so its lower part is in range and its
    // outline must still appear.
    EXPECT_TRUE(colourNear(img, px(0), py(-8), kSelectedColour));
}

TEST_F(OrthoDrawing, PointEntityBoxesAndModelEntities) {
    h.options.showgridvalues = false;
    h.options.showentnames = false;
    // Gives one class its own colour and an 8-unit box, both unlike the defaults that the unknown
    // class gets.
    h.entDefs.loadFromText("classentity lamba ( \"clr 1 0.5 0\" \"box -4 -4 -4 4 4 4\" )\n{\n}\n");
    // A null file leaves file_name out altogether, while an empty string sets the key to an empty
    // value; the two have to be told apart here.
    auto add = [&](const char* cls, const char* origin, const char* file = nullptr) {
        Entity e;
        e.setKey("classname", cls);
        e.setKey("origin", origin);
        if (file) e.setKey("file_name", file);
        h.document.appendEntity(e);
    };
    add("unknown_class", "-60 30 0");
    add("lamba", "0 30 0");
    add("misc_item", "60 30 0", "");
    add("misc_item", "60 -30 0", "model.stm");
    const QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_entities");
    EXPECT_TRUE(colourNear(img, px(-60 + 8), py(30), {0.8f, 0.8f, 0.8f}));  // 16-unit grey box
    EXPECT_TRUE(colourNear(img, px(-60), py(30 - 8), {0.8f, 0.8f, 0.8f}));
    EXPECT_TRUE(colourNear(img, px(0 + 4), py(30), {1.0f, 0.5f, 0.0f}));    // class box and colour
    // Nothing in the class colour 8 units out: the class box replaces the 16-unit one instead of
    // scaling with it.
    EXPECT_FALSE(colourNear(img, px(0 + 8), py(30), {1.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(colourNear(img, px(60 + 8), py(30), {0.8f, 0.8f, 0.8f}));   // empty file name: a box
    // The rectangle reaches about 12 pixels each way from (60, -30), enough to hold a 16-unit box.
    // An entity that names a model gets no such box.
    EXPECT_EQ(countColour(img, QRect(px(60 - 12), py(-30 + 12), 24, 24), {0.8f, 0.8f, 0.8f}), 0);
}

TEST_F(OrthoDrawing, EntityNamesShowBelowTheirPlaceEvenForModelEntities) {
    const Vector3 nameColour{0.8f, 0.7f, 0.2f};
    h.options.showgridvalues = false;
    Entity e;
    e.setKey("classname", "misc_item");
    e.setKey("origin", "-40 20 0");
    // With a model named, the entity has no grey box, so the name has to be drawn independently of
    // it.
    e.setKey("file_name", "model.stm");
    h.document.appendEntity(e);
    h.options.showentnames = true;
    QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_names");
    // Text starts at the point's column, six pixels below it.
    EXPECT_GT(countColour(img, QRect(px(-40), py(20) + 6 - 12, 60, 16), nameColour), 5);
    // Counts everything more than 8 rows above the point, which catches a name placed over it.
    EXPECT_EQ(countColour(img, QRect(0, 0, W, py(20) - 8), nameColour), 0);
    h.options.showentnames = false;
    img = h.render(*h.xy);
    EXPECT_EQ(countColour(img, QRect(0, 0, W, H), nameColour), 0);
}

TEST_F(OrthoDrawing, ViewsShowTheirOwnPlaneAndTheCameraMarker) {
    h.options.showgridvalues = false;
    Entity& world = h.document.entities[0];
    // Off the middle in z only, so a view that mixed up its axes would draw the outline somewhere
    // else.
    addBoxBrush(world, {-8, -8, 40}, {8, 8, 56}).selected = 1;
    // XZ shows x across and z up: the brush sits 40..56 above the middle.
    h.xz->camera.centre = {0, -2000, 0};
    const QImage xz = h.render(*h.xz);
    ViewHarness::keep(xz, "ortho_xz");
    // Row H / 2 - 56 is the brush's top edge. The probe is 4 pixels to the side because the axis
    // line runs through the middle column.
    EXPECT_TRUE(colourNear(xz, W / 2 + 4, H / 2 - 56, kSelectedColour));
    // YZ shows y across: the perspective camera at y = -256 is out of sight, bring it in.
    h.pers->camera.position = {0, 40, -40};
    h.pers->camera.yaw = 0.0f;
    h.pers->camera.pitch = 0.0f;
    // The centre of this view is left at its default; only the perspective camera moved, and the
    // marker follows it.
    const QImage yz = h.render(*h.yz);
    ViewHarness::keep(yz, "ortho_yz");
    // This time the lower edge, z = 40, is probed.
    EXPECT_TRUE(colourNear(yz, W / 2 + 4, H / 2 - 40, kSelectedColour));
    // Marker corners at y = 40 +- 20, z = -40 +- 15.
    EXPECT_TRUE(colourNear(yz, W / 2 + 40 - 20, H / 2 + 40 - 8, {0.5f, 0.5f, 0.2f}));
}

// A width x height 24-bit BMP of one colour (rows without padding: width a multiple of 4).
void writeBmp(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // Binary mode keeps a byte of value 10 from being widened to two on systems that translate
    // line ends.
    std::ofstream out(path, std::ios::binary);
    // Writes the value as it lies in memory, which matches the BMP byte order on little-endian
    // machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = static_cast<uint32_t>(width * height * 3);
    out.put('B');
    out.put('M');
    // The two headers take 14 and 40 bytes, so pixels start at byte 54 and the file is 54 + data
    // bytes long.
    u32(54 + data); u16(0); u16(0); u32(54);
    u32(40); u32(width); u32(height); u16(1); u16(24); u32(0); u32(data); u32(2835); u32(2835); u32(0); u32(0);
    for (int i = 0; i < width * height; ++i) {
        // BMP stores each pixel as blue, green, red.
        out.put(static_cast<char>(b));
        out.put(static_cast<char>(g));
        out.put(static_cast<char>(r));
    }
}

TEST_F(OrthoDrawing, BackgroundImageCoversHalfAUnitPerPixelAroundTheOrigin) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("plan.bmp").toStdString();
    // At half a unit per pixel, 256 x 128 pixels cover 128 x 64 units. Rows are 768 bytes, a
    // multiple of 4, so they need no padding.
    writeBmp(path, 256, 128, 40, 160, 220);
    h.options.showgridvalues = false;
    // Neither this file nor the next exists, and a failed first load must not count as a shown
    // image.
    EXPECT_FALSE(h.xy->setBackgroundImage(dir.filePath("plan.png").toStdString()));
    EXPECT_FALSE(h.xy->setBackgroundImage(dir.filePath("missing.bmp").toStdString()));
    EXPECT_FALSE(h.xy->backgroundShown());
    // The probes below make sense only with the image loaded, so the test stops here otherwise.
    ASSERT_TRUE(h.xy->setBackgroundImage(path));
    EXPECT_EQ(h.xy->backgroundWidth(), 256);
    const Vector3 image{40 / 255.0f, 160 / 255.0f, 220 / 255.0f};
    QImage img = h.render(*h.xy);
    ViewHarness::keep(img, "ortho_background");
    EXPECT_TRUE(pixelNear(img, px(-60), py(28), image.x, image.y, image.z));  // inside -64..64 x -32..32
    EXPECT_TRUE(pixelNear(img, px(60), py(-28), image.x, image.y, image.z));
    EXPECT_FALSE(pixelNear(img, px(-60), py(36), image.x, image.y, image.z));  // above it
    // 68 is only 4 units past the right edge at 64, and 36 above is as close to the top edge at
    // 32, so an image drawn slightly too large would be noticed.
    EXPECT_FALSE(pixelNear(img, px(68), py(-20), image.x, image.y, image.z));
    // A failed load keeps the image; clearing hides it.
    EXPECT_FALSE(h.xy->setBackgroundImage(dir.filePath("missing.BMP").toStdString()));
    EXPECT_TRUE(h.xy->backgroundShown());
    h.xy->clearBackgroundImage();
    img = h.render(*h.xy);
    EXPECT_FALSE(pixelNear(img, px(-60), py(28), image.x, image.y, image.z));
}

// ---------------------------------------------------------------- perspective view

// A uniform 8 x 8 TGA texture.
void writeTga(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    std::ofstream out(path, std::ios::binary);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // 64 pixels for 8 x 8, again in blue, green, red order.
    for (int i = 0; i < 64; ++i) {
        out.put(static_cast<char>(b));
        out.put(static_cast<char>(g));
        out.put(static_cast<char>(r));
    }
}

// Sets a wide floor under a camera that looks straight at it, so one fixed pixel shows a face
// whose normal and colour are known.
class PerspectiveDrawing : public ::testing::Test {
protected:
    ViewHarness h;
    // Points at the brush in the document's own list. It stays usable because the tests of this
    // fixture add no further brushes after SetUp.
    Brush* floor = nullptr;
    // Away from the middle (where the world axes meet) and the axis indicator.
    static constexpr int kProbeX = 150, kProbeY = 40;

    void SetUp() override {
        // The top is at z = 0 and the sides are 1024 away. From 256 up, a view 70 degrees across
        // sees only about 179 units to each side, so the floor fills the width.
        floor = &addBoxBrush(h.document.entities[0], {-1024, -1024, -16}, {1024, 1024, 0});
        floor->colour = {0.5f, 0.8f, 1.0f};
        lookFrom(256.0f);
    }
    // Straight down from above (z > 0) or straight up from below.
    void lookFrom(float z) {
        h.pers->camera.position = {0, 0, z};
        h.pers->camera.yaw = 0.0f;
        // The sign of z picks the direction, so the camera faces the floor from either side.
        h.pers->camera.pitch = z > 0 ? -PerspectiveCamera::kQuarterTurn : PerspectiveCamera::kQuarterTurn;
    }
};

TEST_F(PerspectiveDrawing, FlatFloorTakesTheShadeOfItsNormal) {
    h.shared.perspectiveMode = kPerspectiveFlat;
    struct Case {
        float z;
        float shade;
    };
    // From above the probe sees the top face with shade 0.93, from below the bottom face with
    // 0.37. For the first, the colour 0.5, 0.8, 1.0 becomes 0.465, 0.744, 0.93.
    for (const Case& c : {Case{256.0f, 0.93f}, Case{-256.0f, 0.37f}}) {
        lookFrom(c.z);
        const QImage img = h.render(*h.pers);
        ViewHarness::keep(img, c.z > 0 ? "pers_flat_top" : "pers_flat_bottom");
        EXPECT_TRUE(pixelNear(img, kProbeX, kProbeY, 0.5f * c.shade, 0.8f * c.shade, 1.0f * c.shade)) << c.z;
    }
    h.shared.selectionKind = kSelectVertices;  // greyed out
    lookFrom(256.0f);
    const QImage img = h.render(*h.pers);
    // Grey replaces the brush's own colour but is still shaded: 0.5 * 0.93 = 0.465 in all three
    // channels.
    EXPECT_TRUE(pixelNear(img, kProbeX, kProbeY, 0.5f * 0.93f, 0.5f * 0.93f, 0.5f * 0.93f));
}

TEST_F(PerspectiveDrawing, TexturedFloorModulatesTheTextureWithShadeAndTint) {
    QTemporaryDir dir;
    writeTga(dir.filePath("floor.tga").toStdString(), 200, 100, 50);
    // Has to be set before the load, which names the file relative to it.
    h.options.basepath = dir.path().toStdString();
    const int slot = h.textures.load("floor.tga");
    ASSERT_GE(slot, 0);
    for (Face& f : floor->faces) f.textureSlot = slot;
    h.shared.perspectiveMode = kPerspectiveTextured;
    const Vector3 tex{200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    struct Case {
        const char* name;
        bool selected, detail;
        Vector3 tint;
    };
    // The tint multiplies the texture, so selected keeps only the red channel and detail only the
    // green. With both flags set, selection wins.
    const Case cases[] = {{"plain", false, false, {1, 1, 1}},
                          {"selected", true, false, {1, 0, 0}},
                          {"detail", false, true, {0, 1, 0}},
                          {"selected detail", true, true, {1, 0, 0}}};
    for (const Case& c : cases) {
        floor->selected = c.selected;
        floor->setDetail(c.detail);
        const QImage img = h.render(*h.pers);
        ViewHarness::keep(img, std::string("pers_textured_") + c.name);
        const float s = 0.93f;
        // The plain case expects 200 / 255 * 0.93 = 0.729 in red; the selected one has the same
        // red and 0 in the other channels.
        EXPECT_TRUE(pixelNear(img, kProbeX, kProbeY, tex.x * c.tint.x * s, tex.y * c.tint.y * s, tex.z * c.tint.z * s))
            << c.name;
    }
}

// The floor's faces are never given a texture slot here, which is what brings up the checkerboard.
TEST_F(PerspectiveDrawing, FacesWithoutTextureShowTheCheckerboard) {
    h.shared.perspectiveMode = kPerspectiveTextured;
    lookFrom(64.0f);  // close enough for checker squares of 8 texels to be many pixels wide
    const QImage img = h.render(*h.pers);
    ViewHarness::keep(img, "pers_checker");
    const QRect area(100, 10, 90, 50);
    // Light squares are shaded like any upward face, so white arrives as 0.93. Counting both
    // colours in 90 x 50 pixels avoids depending on where a square begins.
    EXPECT_GT(countColour(img, area, {0.93f, 0.93f, 0.93f}), 50);
    EXPECT_GT(countColour(img, area, {0, 0, 0}), 50);
}

TEST_F(PerspectiveDrawing, WireframeModeDrawsOutlinesOnly) {
    h.shared.perspectiveMode = kPerspectiveWire;
    const QImage img = h.render(*h.pers);
    ViewHarness::keep(img, "pers_wire");
    // A filled face would cover this pixel. The floor's edges lie far outside the view, so the
    // background of colour scheme 0 has to show.
    EXPECT_TRUE(pixelNear(img, kProbeX, kProbeY, 26 / 255.0f, 26 / 255.0f, 11 / 255.0f));
}

TEST_F(PerspectiveDrawing, CapturesTheMatricesOfItsLastPaint) {
    // The matrices and the viewport are read after a paint because that is when they are captured.
    h.render(*h.pers);
    EXPECT_EQ(h.pers->viewport[2], W);
    EXPECT_EQ(h.pers->viewport[3], H);
    // Straight down from (0, 0, 256): the world origin lies 256 in front of the eye.
    EXPECT_NEAR(h.pers->modelview[14], -256.0, 1e-3);
    // The first entry of a perspective matrix is 1 / tan(half the angle across): for 70 degrees
    // about 1.428.
    EXPECT_NEAR(h.pers->projection[0], 1.0 / std::tan(70 * 0.017452778 / 2), 1e-4);
}

}  // namespace
