/*
 * Loads level files into the preview window and checks what comes out: framebuffer pixels, camera
 * motion, page copies on disk, log lines and refusal messages. Hand-written levels go from
 * FaceSpec through levText and writeLev to open, which loads a window without showing it; render
 * then shows it and grabs the picture for comparison at chosen pixels. The fixture's options,
 * texture pack, image cache and recording hooks are shared by the window tests, so they must be
 * filled in before a window is built. The last two tests compile a real level first and go through
 * RunLevelPreview, where a replaced dialog hook does the checking while the window exists.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "compiler/CompileJob.h"
#include "resources/ImageReaders.h"
#include "resources/TexDir.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"
#include "tests/views/ViewHarness.h"
#include "views/LevelPreview.h"
#include "views/LevelPreviewPages.h"
#include "views/LevelPreviewWindow.h"
#include "views/SceneColours.h"

namespace fs = std::filesystem;

namespace {

// Channels run from 0 to 255, as the page text and the TGA bytes need them, whereas the detail
// colours below run from 0 to 1.
struct Rgb {
    int r, g, b;
};

// One face of a hand-written level: lightmap -1 makes it a detail face with one colour at every point.
struct FaceSpec {
    // The points are in level units, in order around the face.
    std::vector<Vector3> points;
    // Index of the lightmap page, counted from 0 in the order levText writes the pages.
    int lightmap = 0;
    int material = 0;
    // Written once per point as LDET, but only when lightmap is -1; otherwise it is ignored.
    Vector3 detail;
};

// Writes one face as the text record the level reader takes: a header of key lines, the texture
// block, then two lines per point. The reader gets everything in this order, so a new key has to
// go in at its proper place.
std::string faceText(const FaceSpec& f, int id) {
    char line[256];
    std::string s;
    // The values go straight to snprintf, so their types must match the format: a size_t has to be
    // cast to int for %d, while a float is promoted to the double that %f wants. A line longer
    // than the 256-byte buffer would be cut short.
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        s += line;
        s += "\r\n";
    };
    add("ID: %d", id);
    add("NVerts: %d", static_cast<int>(f.points.size()));
    add("LMNO: %d", f.lightmap);
    add("TEXNO: %d", f.material);
    // The normal is left at zero on purpose for the reader to work out: the first test below
    // expects a loaded normal with an x of 1 or -1 from this very text.
    add("Normal: 0 0 0");
    add("TEXINFO:");
    add("NAME: DUVAR/TEST");
    add("ROT: 0");
    add("U_OFF: 0");
    add("V_OFF: 0");
    add("U_SC: 1");
    add("V_SC: 1");
    add("U: 0 1 0");
    add("V: 0 0 1");
    add("FLAGS: 0");
    for (const Vector3& p : f.points) {
        add("V: %f %f %f", p.x, p.y, p.z);
        // Each point line is followed by its light: a colour for a detail face, or a place on the
        // lightmap page. The middle of the page serves for all points, because the pages written
        // here have one colour throughout.
        if (f.lightmap == -1) add("LDET: %f %f %f", f.detail.x, f.detail.y, f.detail.z);
        else add("LM: 0.5 0.5");
    }
    return s;
}

// One lightmap page as text. All 256 rows are the same, so the row is built once and repeated,
// giving 256 * 256 * 3 = 196608 numbers.
std::string pageText(Rgb c) {
    std::string row;
    for (int i = 0; i < 256; ++i)
        row += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " ";
    std::string s = "SIZE: 256 256\r\n";
    for (int i = 0; i < 256; ++i) s += row + "\r\n";
    return s;
}

// Joins the parts of a level file: counts, faces, materials and lightmap pages. Null pages leave
// the NLMAPS part out altogether, which is not the same as an empty list, for which "NLMAPS: 0" is
// written.
std::string levText(const std::vector<FaceSpec>& faces, const std::vector<std::string>& materials,
                    const std::vector<Rgb>* pages) {
    std::string s = "TOTPolys: " + std::to_string(faces.size()) + "\r\nTOTPatches: 0\r\nTOTEntities: 1\r\n";
    for (size_t i = 0; i < faces.size(); ++i) s += faceText(faces[i], static_cast<int>(i));
    s += "NMaterials: " + std::to_string(materials.size()) + "\r\n";
    for (const std::string& m : materials) s += m + "\r\n";
    if (pages) {
        s += "NLMAPS: " + std::to_string(pages->size()) + "\r\n";
        for (Rgb c : *pages) s += pageText(c);
    }
    return s;
}

// An uncompressed 24-bit TGA of one colour.
void writeSolidTga(const std::string& path, int side, Rgb c) {
    // The first 12 bytes of the 18-byte TGA header; the 2 in the third place means uncompressed
    // true colour.
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Width and height are stored low byte first with the high byte fixed at 0, so side must stay
    // below 256. Then come 24 bits per pixel and an empty descriptor byte.
    bytes += {static_cast<char>(side), 0, static_cast<char>(side), 0, 24, 0};
    // TGA stores a pixel as blue, green, red.
    for (int i = 0; i < side * side; ++i) bytes += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
    std::ofstream(path, std::ios::binary) << bytes;
}

// The camera at the origin looking along +x: +y is to the left, +z up.
void lookAlongX(PerspectiveCamera& camera) {
    camera.position = {0.0f, 0.0f, 0.0f};
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
}

// The channels of both colours differ, so swapped channels or a forgotten factor changes the
// expected pixel. Texture times page gives 255 * 200 / 255 = 200 in red and 128 * 100 / 255, about
// 50, in green.
constexpr Rgb kTexture{255, 128, 64};
constexpr Rgb kPage{200, 100, 50};
// As a factor on the texture this gives 255 * 0.5 = 127.5, 128 * 0.25 = 32 and 64 * 1 = 64.
const Vector3 kDetail{0.5f, 0.25f, 1.0f};

// A wall across the view at x = 200: the left half lightmapped, the right half a detail face.
std::vector<FaceSpec> wall() {
    // The faces meet at y = 0, the middle column of the view. Each reaches 1000 units to its side
    // at a distance of 200, about 78 degrees off the axis, so the sampled pixels land well inside
    // them.
    FaceSpec lit{{{200, 0, -1000}, {200, 1000, -1000}, {200, 1000, 1000}, {200, 0, 1000}}, 0, 0, {}};
    FaceSpec detail{{{200, -1000, -1000}, {200, 0, -1000}, {200, 0, 1000}, {200, -1000, 1000}}, -1, 0, kDetail};
    return {lit, detail};
}

// Gives every test its own folder with one 8 by 8 texture and a pack that maps duvar/test to it.
// The hooks capture this, so a window must not outlive its fixture; the tests keep theirs in local
// variables.
class LevelPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is made.
        ensureApplication();
        dir = folder.path();
        fs::create_directories(dir / "base" / "textures");
        options.basepath = (dir / "base").string();
        writeSolidTga((dir / "base" / "textures" / "test.tga").string(), 8, kTexture);
        texDir.addPack("test", "duvar/test\n{\n{\nmap textures/test.tga\n}\n}\n");
        // Log lines and message boxes are collected instead of shown, so a test can look at them
        // and no box waits for a click.
        hooks.log = [this](const std::string& line) { logLines.push_back(line); };
        hooks.messageBox = [this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        };
        // Page copies go to the test's own folder, where they can be read back and are removed
        // with it.
        hooks.pageDirectory = dir.string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::string writeLev(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    // The whole line must match, not just a part of it.
    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    // A loaded preview window (not yet shown).
    std::unique_ptr<LevelPreviewWindow> open(const std::string& path) {
        auto w = std::make_unique<LevelPreviewWindow>(options, texDir, cache, hooks);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. The window is handed back even when loading failed.
        EXPECT_TRUE(w->load(path).ok());
        return w;
    }
    // Shows the window and lets Qt handle the pending events, so that the surface has its size
    // before the picture is taken. It can be called again after a change of boxes or camera to get
    // a new picture.
    static QImage render(LevelPreviewWindow& w) {
        w.show();
        QCoreApplication::processEvents();
        return w.surface().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // Finds the three boxes by object name, so renaming one in the dialog makes findChild return
    // null here. Lines are turned off unless asked for.
    static void setBoxes(LevelPreviewWindow& w, bool lighting, bool textures, bool lines = false) {
        w.findChild<QCheckBox*>("ctl1182")->setChecked(lighting);
        w.findChild<QCheckBox*>("ctl1183")->setChecked(textures);
        w.findChild<QCheckBox*>("ctl1184")->setChecked(lines);
    }

    testsupport::TempFolder folder;
    fs::path dir;
    Options options;
    TexDir texDir;
    // Built from options, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    ImageCache cache{options};
    LevelPreviewHooks hooks;
    std::vector<std::string> logLines;
    std::vector<std::pair<std::string, std::string>> messages;
};

::testing::AssertionResult near(const QImage& image, int x, int y, float r, float g, float b) {
    // Takes the colour in 0 to 255 and scales it to the 0 to 1 that pixelNear expects, with a
    // tolerance of 4 for rounding in blending and filtering.
    return pixelNear(image, x, y, r / 255.0f, g / 255.0f, b / 255.0f, 4);
}

// Within 2 of (26, 26, 11) in each channel.
bool isBackground(QRgb p) {
    return std::abs(qRed(p) - 26) <= 2 && std::abs(qGreen(p) - 26) <= 2 && std::abs(qBlue(p) - 11) <= 2;
}

// Left samples fall on the lightmapped face and right ones on the detail face. With both boxes on,
// the texture is multiplied by the page or by the detail colour; with lighting alone that colour
// stands by itself; with textures alone the texture is dimmed by the shade of the face's normal.
TEST_F(LevelPreviewTest, EachPassCombinationMultipliesTexturesLightmapsAndDetailColours) {
    const std::vector<Rgb> pages{kPage};
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, &pages)));
    lookAlongX(w->camera);
    ASSERT_EQ(w->materialSlots().size(), 1u);
    // A slot below 0 would mean the texture was not found. The level says DUVAR/TEST and the pack
    // duvar/test, so this also covers the difference in case.
    ASSERT_GE(w->materialSlots()[0], 0);
    const float shadeLit = shadeFactor(w->level().faces[0].face.normal);
    const float shadeDetail = shadeFactor(w->level().faces[1].face.normal);
    // The sign depends on the winding of the points, so only the size is checked; the shades above
    // use the loaded normal, whichever way it points.
    ASSERT_NEAR(std::fabs(w->level().faces[0].face.normal.x), 1.0f, 1e-5f);

    struct Case {
        bool lighting, textures;
        Vector3 lit, detail;  // expected 0..255
    } cases[] = {
        {true, true, {kTexture.r * kPage.r / 255.0f, kTexture.g * kPage.g / 255.0f, kTexture.b * kPage.b / 255.0f},
         Vector3{kTexture.r * kDetail.x, kTexture.g * kDetail.y, kTexture.b * kDetail.z}},
        {true, false, {float(kPage.r), float(kPage.g), float(kPage.b)}, kDetail * 255.0f},
        {false, true, Vector3{float(kTexture.r), float(kTexture.g), float(kTexture.b)} * shadeLit,
         Vector3{float(kTexture.r), float(kTexture.g), float(kTexture.b)} * shadeDetail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lighting " << c.lighting << " textures " << c.textures);
        setBoxes(*w, c.lighting, c.textures);
        const QImage image = render(*w);
        ViewHarness::keep(image, "level_preview_wall");
        // Since +y is to the left of the view, the quarter column shows the lightmapped face and
        // the three-quarter column the detail face.
        const int y = image.height() / 2, left = image.width() / 4, right = image.width() * 3 / 4;
        EXPECT_TRUE(near(image, left, y, c.lit.x, c.lit.y, c.lit.z));
        EXPECT_TRUE(near(image, right, y, c.detail.x, c.detail.y, c.detail.z));
    }
}

// No fixed colour is expected with both boxes off; pixels are compared with each other, across two
// paints and across the two faces.
TEST_F(LevelPreviewTest, UntexturedUnlitFacesKeepOneColourFamilyFromPaintToPaint) {
    const std::vector<Rgb> pages{kPage};
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, &pages)));
    lookAlongX(w->camera);
    setBoxes(*w, false, false);
    const QImage first = render(*w);
    // Asks for a fresh paint, so a colour picked anew on each paint would show up as a difference.
    w->surface().update();
    const QImage second = render(*w);
    const int y = first.height() / 2, left = first.width() / 4, right = first.width() * 3 / 4;
    EXPECT_EQ(first.pixel(left, y), second.pixel(left, y));
    EXPECT_FALSE(isBackground(first.pixel(left, y)));
    // Both faces face the camera alike: neither the page nor the detail colour shows.
    EXPECT_EQ(first.pixel(left, y), first.pixel(right, y));
    // Turning textures on must change the pixel, which shows that the first pictures were drawn
    // without them.
    setBoxes(*w, false, true);
    EXPECT_NE(render(*w).pixel(left, y), first.pixel(left, y));
}

// The edge shared by both faces lies on the middle column, so a line drawn there can be told from
// the fill by its brightness.
TEST_F(LevelPreviewTest, LinesOutlineFacesOnTopOfTheLighting) {
    const std::vector<Rgb> pages{kPage};
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, &pages)));
    lookAlongX(w->camera);
    auto brightestNearMiddle = [](const QImage& image) {
        int best = 0;
        // Four columns around the middle leave room for rounding in where the line lands.
        for (int x = image.width() / 2 - 2; x <= image.width() / 2 + 1; ++x)
            best = std::max(best, qRed(image.pixel(x, image.height() / 4)) + qGreen(image.pixel(x, image.height() / 4)) +
                                      qBlue(image.pixel(x, image.height() / 4)));
        return best;
    };
    setBoxes(*w, true, false, true);
    // A near-white line sums to at least 750 of 765. Without it the brightest fill is the detail
    // colour, about 128 + 64 + 255 = 447, against 200 + 100 + 50 = 350 for the page.
    EXPECT_GE(brightestNearMiddle(render(*w)), 3 * 250);
    setBoxes(*w, true, false, false);
    EXPECT_LT(brightestNearMiddle(render(*w)), 3 * 250);
}

TEST_F(LevelPreviewTest, WithoutPagesTheLevelStillShowsUnlitByLightmaps) {
    FaceSpec lit = wall()[0];
    // The face still asks for page 0, though the file has no pages, and the second material has no
    // texture in the pack. Neither may stop the level from loading.
    auto w = open(writeLev("nopages.lev", levText({lit}, {"DUVAR/TEST", "YOK/BOYLE"}, nullptr)));
    EXPECT_TRUE(logged("Couldnt find NLMAPS:"));
    EXPECT_TRUE(logged("Failed to read from base: YOK/BOYLE"));
    ASSERT_EQ(w->materialSlots().size(), 2u);
    // A missing texture keeps its place in the list as -1, so the material numbers of the faces
    // still match the slots.
    EXPECT_EQ(w->materialSlots()[1], -1);
    lookAlongX(w->camera);
    setBoxes(*w, true, false);
    const QImage image = render(*w);
    EXPECT_TRUE(w->pageTextures().empty());
    // With lighting on and no pages to multiply by, the face comes out plain white.
    EXPECT_TRUE(near(image, image.width() / 4, image.height() / 2, 255, 255, 255));
}

// The window is loaded but never shown here, so the copies have to be written by loading and not
// by the first paint.
TEST_F(LevelPreviewTest, OpeningWritesOnePageCopyPerPageOverwritingOlderOnes) {
    // Three bytes are no picture, so if this older file were left in place the first copy could
    // not be read back with the right size.
    std::ofstream(file("rad_pack_0.tga")) << "old";
    // Both faces use page 0 at most, yet the second page must be copied too: copies follow the
    // pages in the file, not their use.
    const std::vector<Rgb> pages{kPage, {10, 20, 30}};
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, &pages)));
    for (size_t i = 0; i < pages.size(); ++i) {
        std::optional<Image> copy = readTga(levelPageCopyName(dir.string(), i));
        ASSERT_TRUE(copy) << i;
        ASSERT_EQ(copy->width, 256);
        ASSERT_EQ(copy->height, 256);
        ASSERT_EQ(copy->channels, 3);
        // First, middle and last texel. The offsets 0, 98304 and 196605 are all multiples of 3, so
        // each one is the red byte of a texel.
        for (size_t at : {size_t{0}, copy->pixels.size() / 2, copy->pixels.size() - 3}) {
            EXPECT_EQ(copy->pixels[at], pages[i].r);
            EXPECT_EQ(copy->pixels[at + 1], pages[i].g);
            EXPECT_EQ(copy->pixels[at + 2], pages[i].b);
        }
    }
    // Two pages give the copies 0 and 1, and nothing after them.
    EXPECT_FALSE(fs::exists(levelPageCopyName(dir.string(), 2)));
}

// Marks two opposite corners of an otherwise black page and looks for them in the file. A page in
// memory starts with its top row, while the stored copy starts with the bottom one, so the rows
// must swap ends and the texels within a row must keep their order.
TEST(LevelPageCopy, RowsAreStoredBottomFirstLikeTheCompilersPages) {
    std::vector<uint8_t> page(LevelContents::kPageBytes, 0);
    page[0] = 255;                                  // top row, first texel: red
    page[LevelContents::kPageBytes - 1] = 200;      // bottom row, last texel: blue
    const testsupport::TempFolder folder;
    const fs::path path = folder.file("rows.tga");
    ASSERT_TRUE(writeLevelPageCopy(path.string(), page));
    std::optional<Image> copy = readTga(path.string());
    // Removed before the last check, so that a file found there afterwards could only come from
    // the refused write.
    fs::remove(path);
    ASSERT_TRUE(copy);
    const size_t topFirst = static_cast<size_t>(255) * 256 * 3;  // row 255 of a bottom-first image
    // The top row ends up last, at byte 255 * 256 * 3 = 195840.
    EXPECT_EQ(copy->pixels[topFirst], 255);
    // Byte 767 is the blue of the last texel in the first stored row, which was the bottom row of
    // the page.
    EXPECT_EQ(copy->pixels[256 * 3 - 1], 200);
    // A page of the wrong size is refused before any file is created.
    EXPECT_FALSE(writeLevelPageCopy(path.string(), std::vector<uint8_t>(100)));
    EXPECT_FALSE(fs::exists(path));
}

// Left drag turns, right drag slides sideways and up or down, and both buttons together slide
// sideways and along the view. Each case sends a free move, the presses, one drag and the
// releases, then compares the camera with the one from before.
TEST_F(LevelPreviewTest, MouseFlightTurnsAndMovesTheCamera) {
    const std::vector<Rgb> pages{kPage};
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, &pages)));
    render(*w);
    QWidget& s = w->surface();
    // sendEvent delivers at once, so the camera can be checked on the next line. Qt wants the
    // button that changed apart from those held, which is why the moves pass NoButton as the
    // changed one.
    auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(x, y), s.mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&s, &e);
    };
    const int cx = s.width() / 2, cy = s.height() / 2;
    struct Case {
        Qt::MouseButtons held;
        int dx, dy;
    } cases[] = {{Qt::LeftButton, 12, -8}, {Qt::LeftButton | Qt::RightButton, 5, 7}, {Qt::RightButton, -6, 3}};
    for (const Case& c : cases) {
        // A move with no button held sets the point the drag is measured from, so dx and dy below
        // are exactly the motion.
        send(QEvent::MouseMove, cx - 40, cy - 30, Qt::NoButton, Qt::NoButton);
        const PerspectiveCamera before = w->camera;
        if (c.held & Qt::LeftButton) send(QEvent::MouseButtonPress, cx - 40, cy - 30, Qt::LeftButton, c.held);
        if (c.held & Qt::RightButton) send(QEvent::MouseButtonPress, cx - 40, cy - 30, Qt::RightButton, c.held);
        send(QEvent::MouseMove, cx - 40 + c.dx, cy - 30 + c.dy, Qt::NoButton, c.held);
        // The cursor is put back to the middle, which is where the next motion is measured from.
        EXPECT_EQ(w->lastMouseX, cx);
        EXPECT_EQ(w->lastMouseY, cy);
        Vector3 forward, up, right;
        before.basis(forward, up, right);
        const PerspectiveCamera& after = w->camera;
        if (c.held == Qt::LeftButton) {
            // For the motion (12, -8) the yaw changes by -0.03 and the pitch by +0.02 radians.
            EXPECT_NEAR(after.yaw, before.yaw - 0.0025f * c.dx, 1e-5f);
            EXPECT_NEAR(after.pitch, before.pitch - 0.0025f * c.dy, 1e-5f);
        } else {
            // Screen y grows downwards, hence the minus signs. At one unit per pixel, (-6, 3) with
            // the right button moves 6 to the left and 3 down; (5, 7) with both moves 5 to the
            // right and 7 back.
            const Vector3 moved = c.held == Qt::RightButton ? right * float(c.dx) - up * float(c.dy)
                                                            : right * float(c.dx) - forward * float(c.dy);
            const Vector3 expected = before.position + moved;
            EXPECT_NEAR(after.position.x, expected.x, 1e-3f);
            EXPECT_NEAR(after.position.y, expected.y, 1e-3f);
            EXPECT_NEAR(after.position.z, expected.z, 1e-3f);
            // Sliding must leave the direction alone, also when the left button is one of the two
            // held.
            EXPECT_EQ(after.yaw, before.yaw);
        }
        if (c.held & Qt::LeftButton) send(QEvent::MouseButtonRelease, cx, cy, Qt::LeftButton, Qt::NoButton);
        if (c.held & Qt::RightButton) send(QEvent::MouseButtonRelease, cx, cy, Qt::RightButton, Qt::NoButton);
        EXPECT_FALSE(w->leftDown || w->rightDown);
    }
    // Moving without a button only follows the cursor.
    const PerspectiveCamera still = w->camera;
    send(QEvent::MouseMove, cx + 50, cy + 20, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w->camera.position.x, still.position.x);
    EXPECT_EQ(w->camera.yaw, still.yaw);
    EXPECT_EQ(w->lastMouseX, cx + 50);
}

// A first drag with no move before it turns by the usual 0.0025 radians per pixel, measured from
// the press (not from where the cursor last was, or from 0, 0).
TEST_F(LevelPreviewTest, FirstDragTurnsFromThePress) {
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, nullptr)));
    render(*w);
    QWidget& s = w->surface();
    // Kept away from the middle so that a wrong starting point shows: measured from the middle,
    // the drag would be -30 pixels across and turn the yaw by +0.075 instead of -0.025.
    const QPoint press(s.width() / 2 - 40, s.height() / 2 - 30);
    const PerspectiveCamera before = w->camera;
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), s.mapToGlobal(QPointF(press)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &down);
    const QPoint to = press + QPoint(10, -4);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &move);
    // Ten pixels to the right give -0.025 in yaw, and four pixels up give +0.01 in pitch.
    EXPECT_NEAR(w->camera.yaw, before.yaw - 0.0025f * 10, 1e-5f);
    EXPECT_NEAR(w->camera.pitch, before.pitch + 0.0025f * 4, 1e-5f);
}

// Letters and arrow keys do the same, Shift makes a step four times as long, and a key without a
// meaning, here Q, leaves the camera where it is.
TEST_F(LevelPreviewTest, KeysFlyTheCameraAlongItsViewAndSideways) {
    auto w = open(writeLev("wall.lev", levText(wall(), {"DUVAR/TEST"}, nullptr)));
    render(*w);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        float forward, right;  // steps along the view and to the right
    };
    const Case cases[] = {
        {Qt::Key_W, Qt::NoModifier, 1, 0},      {Qt::Key_Up, Qt::NoModifier, 1, 0},
        {Qt::Key_S, Qt::NoModifier, -1, 0},     {Qt::Key_Down, Qt::NoModifier, -1, 0},
        {Qt::Key_D, Qt::NoModifier, 0, 1},      {Qt::Key_Right, Qt::NoModifier, 0, 1},
        {Qt::Key_A, Qt::NoModifier, 0, -1},     {Qt::Key_Left, Qt::NoModifier, 0, -1},
        {Qt::Key_W, Qt::ShiftModifier, 4, 0},   {Qt::Key_A, Qt::ShiftModifier, 0, -4},
        {Qt::Key_Q, Qt::NoModifier, 0, 0},
    };
    // A turned and tilted view mixes the axes, so a step along a world axis instead of the
    // camera's own would be noticed.
    w->camera.yaw = 0.6f;
    w->camera.pitch = -0.3f;
    for (const Case& c : cases) {
        // The camera is not put back between cases; each step is measured from where the last one
        // ended.
        const PerspectiveCamera before = w->camera;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(&w->surface(), &press);
        Vector3 forward, up, right;
        before.basis(forward, up, right);
        const float step = LevelPreviewWindow::kFlightStep;
        const Vector3 expected = before.position + forward * (c.forward * step) + right * (c.right * step);
        EXPECT_NEAR(w->camera.position.x, expected.x, 1e-3f) << c.key;
        EXPECT_NEAR(w->camera.position.y, expected.y, 1e-3f) << c.key;
        EXPECT_NEAR(w->camera.position.z, expected.z, 1e-3f) << c.key;
        EXPECT_EQ(w->camera.yaw, before.yaw);
    }
}

// The camera starts at the first player start, looking along its angle, or else in the middle of
// the level.
TEST_F(LevelPreviewTest, CameraStartsAtThePlayerStartOrTheLevelsMiddle) {
    // Puts the entity text between the faces and the materials, where the reader looks for it. The
    // level is taken by value, and levText always writes the NMaterials line that marks the place.
    auto withEntities = [](std::string lev, const std::string& entities) {
        return lev.insert(lev.find("NMaterials:"), entities);
    };
    // Has an origin of its own, so taking the first entity with an origin instead of the player
    // start would give (1, 2, 3).
    const std::string lamp = "{\r\n\"classname\" \"isik_lamba\"\r\n\"origin\" \"1 2 3\"\r\n\"entityno\" \"1\"\r\n}\r\n";
    const std::string start = "{\r\n\"classname\" \"oyuncu_baslangic\"\r\n\"origin\" \"150 -40 64\"\r\n"
                              "\"angle\" \"90\"\r\n\"entityno\" \"2\"\r\n}\r\n";
    // A later start at another place, which must not replace the first one.
    const std::string second = "{\r\n\"classname\" \"oyuncu_baslangic\"\r\n\"origin\" \"0 0 0\"\r\n}\r\n";
    struct Case {
        const char* name;
        // The count line must match the number of entity blocks after it.
        std::string entities;
        // Without a start this is the centre of the wall's bounds: x is 200 throughout, while y
        // and z run from -1000 to 1000 and so meet at 0.
        Vector3 position;
        float yaw;  // < 0: the initial yaw is kept
    };
    const Case cases[] = {
        {"player start after a lamp", "NEntities: 3\r\n" + lamp + start + second, {150, -40, 64}, 1.5707964f},
        {"no player start", "NEntities: 1\r\n" + lamp, {200, 0, 0}, -1},
        {"no entity part", "", {200, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        auto w = open(writeLev("start.lev", withEntities(levText(wall(), {"DUVAR/TEST"}, nullptr), c.entities)));
        EXPECT_EQ(w->camera.position, c.position) << c.name;
        EXPECT_FLOAT_EQ(w->camera.pitch, 0.0f) << c.name;
        // The angle is in degrees in the file and in radians in the camera: 90 becomes 1.5707964,
        // half of pi. Where no start is found the yaw must still be a quarter of pi.
        if (c.yaw >= 0) EXPECT_NEAR(w->camera.yaw, c.yaw, 1e-5f) << c.name;
        else EXPECT_FLOAT_EQ(w->camera.yaw, 0.7853982f) << c.name;
    }
}

// Compiles a small lit map and opens it through the entry function, as the shell does.
class CompiledLevelPreviewTest : public LevelPreviewTest {
protected:
    // Writes rooms.lev into the test's folder and returns its path. The extra pack gives zemin/tas
    // the same small texture as the hand-written levels use.
    std::string compileRooms() {
        texDir.addPack("rooms", "zemin/tas\n{\n{\nmap textures/test.tga\n}\n}\n");
        const std::string lev = file("rooms.lev");
        CompileJobOptions job;
        job.levPath = lev;
        job.threads = 2;
        job.progress = [](const std::string&) {};
        // Messages of the compiler are dropped; a failure still shows through the result of run.
        job.error = [](const std::string&) {};
        CompileJob compile(testmap::rooms(10, 7, true), std::move(job));
        EXPECT_TRUE(compile.run());
        return lev;
    }
};

TEST_F(CompiledLevelPreviewTest, ShowsTheLitLevelWithItsPagesUploaded) {
    const std::string lev = compileRooms();
    // Read separately from the window, as the reference for the textures on the graphics side.
    LevelContents expected;
    ASSERT_TRUE(read_lev_file(lev, expected).ok());
    ASSERT_FALSE(expected.pages.empty());

    // Counts the calls of the hook. Nearly all checks of this test sit inside it, so without the
    // count they could be skipped unnoticed.
    int dialogs = 0;
    // Called in place of the modal loop, while the window exists. The function it is given is not
    // called, so nothing waits for a user; the test closes the window itself.
    hooks.runDialog = [&](int number, const std::function<int()>&) {
        ++dialogs;
        EXPECT_EQ(number, 206);
        LevelPreviewWindow* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "dlg206") w = dynamic_cast<LevelPreviewWindow*>(top);
        if (w == nullptr) {
            // ASSERT cannot be used here, since the lambda returns an int.
            ADD_FAILURE() << "no preview dialog";
            return 0;
        }
        EXPECT_EQ(w->windowTitle().toStdString(), "LEV - " + lev);
        // Inside the first room, looking across it at the far wall.
        w->camera.position = {256.0f, 40.0f, 120.0f};
        // Half of pi turns the view from +x to +y.
        w->camera.yaw = 1.5707964f;
        w->camera.pitch = -0.2f;
        setBoxes(*w, true, false);
        const QImage lit = render(*w);
        ViewHarness::keep(lit, "level_preview_rooms");
        setBoxes(*w, true, true);
        ViewHarness::keep(render(*w), "level_preview_rooms_textured");
        setBoxes(*w, false, false);
        const QImage unlit = render(*w);
        // Every seventh pixel both ways is enough for the shares checked below: how much of the
        // view is covered by the level, and how much of it changes with the lighting.
        int shown = 0, differing = 0, total = 0;
        for (int y = 0; y < lit.height(); y += 7)
            for (int x = 0; x < lit.width(); x += 7) {
                ++total;
                if (!isBackground(lit.pixel(x, y))) ++shown;
                if (lit.pixel(x, y) != unlit.pixel(x, y)) ++differing;
            }
        EXPECT_GT(shown, total * 9 / 10);
        EXPECT_GT(differing, total / 2);

        // Every page in the surface's context holds the page the file gives.
        EXPECT_EQ(w->pageTextures().size(), expected.pages.size());
        // The GL calls below act on whatever context is current, so it has to be the surface's own
        // until doneCurrent.
        w->surface().makeCurrent();
        for (size_t i = 0; i < w->pageTextures().size(); ++i) {
            EXPECT_TRUE(glIsTexture(w->pageTextures()[i])) << i;
            std::vector<uint8_t> texels(LevelContents::kPageBytes);
            glBindTexture(GL_TEXTURE_2D, w->pageTextures()[i]);
            // Rows are packed without padding, so the texels fill exactly one page of bytes.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
            // Comparing inside EXPECT_TRUE keeps a failure message down to the page number.
            EXPECT_TRUE(texels == expected.pages[i]) << "page " << i;
            EXPECT_TRUE(fs::exists(levelPageCopyName(dir.string(), i)));
        }
        w->surface().doneCurrent();

        // Taken down before closing, because the checks afterwards need the slot numbers that were
        // in use.
        std::vector<int> loaded;
        for (int slot : w->materialSlots())
            if (slot >= 0) loaded.push_back(slot);
        // The window object itself lives on after done, so it can still be asked what it has let
        // go of.
        w->done(0);
        // Closing frees the level and its textures.
        EXPECT_TRUE(w->level().faces.empty());
        EXPECT_TRUE(w->pageTextures().empty());
        // Guards the loop below, which would pass without checking anything if no texture had been
        // loaded.
        EXPECT_FALSE(loaded.empty());
        for (int slot : loaded) EXPECT_FALSE(w->textures().isUsed(slot));
        return 0;
    };
    EXPECT_TRUE(RunLevelPreview(nullptr, lev, options, texDir, cache, hooks));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.empty());
}

// Two files cut short, a missing file and a folder must each end in one message and no window. A
// file that was opened but is damaged gets a reason after its path; the other two get the path
// alone.
TEST_F(CompiledLevelPreviewTest, UnreadableFilesAreRefusedWithAMessageAndNoWindow) {
    const std::string lev = compileRooms();
    std::string bytes;
    {
        std::ifstream in(lev, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One cut falls at a third of the file, the other in the first lightmap page: a page is 196608
    // numbers of text, so 100000 bytes after its heading the reader is still inside it.
    struct Case {
        std::string path;
        bool reasonGiven;
    } cases[] = {
        {writeLev("cut_level.lev", bytes.substr(0, bytes.size() / 3)), true},
        {writeLev("cut_page.lev", bytes.substr(0, bytes.find("NLMAPS:") + 100000)), true},
        {file("missing.lev"), false},
        {dir.string(), false},
    };
    // The refusal has to come before the dialog, so reaching this hook is a failure in itself.
    hooks.runDialog = [](int, const std::function<int()>&) {
        ADD_FAILURE() << "a refused file opened the dialog";
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        EXPECT_FALSE(RunLevelPreview(nullptr, c.path, options, texDir, cache, hooks));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second, "LEV Dosyasi bulunamadi");
        // More than one character must follow the path, so a bare separator does not count as a
        // reason.
        if (c.reasonGiven) EXPECT_GT(messages[0].first.size(), c.path.size() + 1);
        else EXPECT_EQ(messages[0].first, c.path);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(messages[0].first.rfind(c.path, 0), 0u);
        for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->objectName(), "dlg206");
    }
}

}  // namespace
