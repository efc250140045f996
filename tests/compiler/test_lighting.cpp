// Texel, detail-vertex, patch and light-grid lighting, and the same bytes for any thread count.
#include <gtest/gtest.h>

#include "compiler/LightGather.h"
#include "compiler/LightingParallel.h"
#include "compiler/LightingShading.h"
#include "compiler/LightmapGroups.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// 512 / 20 = 25.6 gives the floor 32 texels a side. Columns 2 to 29 span it, so a texel step is
// 512 / 27, about 19 units.
constexpr float kFloor = 512.0f;

// The top lies at z = 0. Tests that call floorTop must put this brush first in the map.
Brush floorBrush() { return testmap::box({0, 0, -16}, {kFloor, kFloor, 0}, "zemin/tas"); }

// The stage up to the face-group texels, on its own grids.
struct LitMap {
    MapDocument doc;
    Prepared prepared;
    LightingWorkspace ws;
    // The steps build on each other: the lights fill the workspace, the groups are found, sized
    // and masked, and only then are the texels lit. doc is declared before prepared because the
    // grids are built over it.
    explicit LitMap(MapDocument d, unsigned threads = 1) : doc(std::move(d)), prepared(doc) {
        ws.lights = gather_lights(doc, prepared.lines.log);
        prepare_face_groups(ws, prepared.voxels, doc, threads);
        light_face_groups(ws, prepared.rays, threads);
    }
    // The number is an index into ws.groups. A detail face has -1, which becomes a huge size_t and
    // makes at() throw instead of reading a wrong group.
    const LightmapGroup& groupOf(const Face& f) const { return ws.groups.at(static_cast<size_t>(f.lightmapNumber)); }
    // The colour of the texel nearest to a point of the face's plane.
    Vector3 texelAt(const Face& f, const Vector3& p) const {
        const LightmapGroup& g = groupOf(f);
        // Rounds to the nearest column without limiting it, so p has to lie on the face. On the
        // 512 floor the middle, 256, falls halfway between columns 15 and 16, and the texel read
        // is about 9.5 units off.
        const int column = static_cast<int>(std::lround(dot(p - g.origin, g.uAxis) / g.uStep));
        const int row = static_cast<int>(std::lround(dot(p - g.origin, g.vAxis) / g.vStep));
        return g.texel(row, column);
    }
    Face& floorTop() { return faceFacing(doc.world().brushes[0], {0, 0, 1}); }
};

// Exact zero is meant: a texel that took the faintest light is not dark, and neither is one with a
// NaN channel.
bool dark(const Vector3& c) { return c.x == 0.0f && c.y == 0.0f && c.z == 0.0f; }

TEST(LightTexels, LightFallsOffWithDistanceAndNeverReachesThroughThePlane) {
    LitMap lit(mapOf({floorBrush()}, {light({256, 256, 100}, "255 255 255 40")}));
    Face& top = lit.floorTop();
    const Vector3 centre = lit.texelAt(top, {256, 256, 0}), off = lit.texelAt(top, {400, 256, 0});
    // This needs a weak light: had both texels been clamped to 255, the fall-off would not show.
    EXPECT_GT(centre.x, off.x);
    EXPECT_GT(off.x, 0.0f);
    EXPECT_NEAR(centre.x, centre.y, 2.0f);  // white light stays grey
    // The bottom face looks away from the light.
    const LightmapGroup& bottom = lit.groupOf(faceFacing(lit.doc.world().brushes[0], {0, 0, -1}));
    for (const Vector3& c : bottom.colours) ASSERT_TRUE(dark(c));

    LitMap below(mapOf({floorBrush()}, {light({256, 256, -100}, "255 255 255 300")}));
    for (const Vector3& c : below.groupOf(below.floorTop()).colours) ASSERT_TRUE(dark(c));
}

TEST(LightTexels, BlockerCastsAShadowAndOffFaceTexelsStayBlack) {
    // Seen from the light at height 100, the box's top at 60 is 40 away and 56 units wide to each
    // side. On the floor that grows to 56 * 100 / 40 = 140, so the shadow runs from 116 to 396 and
    // the point at x = 60 is outside it.
    LitMap lit(mapOf({floorBrush(), testmap::box({200, 200, 40}, {312, 312, 60})},
                     {light({256, 256, 100}, "255 255 255 300")}));
    Face& top = lit.floorTop();
    EXPECT_TRUE(dark(lit.texelAt(top, {256, 256, 0})));
    EXPECT_FALSE(dark(lit.texelAt(top, {60, 256, 0})));
    const LightmapGroup& g = lit.groupOf(top);
    for (size_t i = 0; i < g.texelCount(); ++i)
        if (g.mask[i] == 0) {
            ASSERT_TRUE(dark(g.colours[i]));
        }
}

// The shadow grid is packed from the faces' group numbers while the masks are made: the hook that
// starts it comes once, with every face numbered, and the groups come out as without it.
TEST(LightGroupsHook, NumberedComesOnceWithEveryFaceNumbered) {
    MapDocument doc = mapOf({floorBrush(), testmap::box({200, 200, 40}, {312, 312, 60}),
                             testmap::box({0, 0, 0}, {16, 512, 128})},
                            {light({256, 256, 100}, "255 255 255 300")});
    for (unsigned threads : {1u, 4u}) {
        // Preparing writes group numbers and coordinates into the faces, so each round works on a
        // fresh copy.
        MapDocument copy = doc;
        Prepared prepared(copy);
        LightingWorkspace ws;
        int calls = 0;
        size_t misnumbered = 0;
        // The hook looks at each group while the preparation is still running, and a face whose
        // number is not its group's index is counted. It only reads the workspace.
        prepare_face_groups(ws, prepared.voxels, copy, threads, [&] {
            ++calls;
            for (size_t g = 0; g < ws.groups.size(); ++g)
                for (const Face* f : ws.groups[g].faces) misnumbered += f->lightmapNumber != static_cast<int>(g);
        });
        EXPECT_EQ(calls, 1) << threads;
        EXPECT_EQ(misnumbered, 0u) << threads;
        ASSERT_GT(ws.groups.size(), 6u);
        LitMap plain(doc, threads);
        ASSERT_EQ(ws.groups.size(), plain.ws.groups.size());
        // Both maps are copies of one document, so the groups can be matched by index even though
        // their faces are different objects.
        for (size_t g = 0; g < ws.groups.size(); ++g) EXPECT_EQ(ws.groups[g].mask, plain.ws.groups[g].mask) << g;
    }
}

// The angle is measured from the axis to the edge of the cone. From 200 up, 20 degrees cover 200 *
// tan 20 = 72.8 units of floor to each side; the points tested are 54 and 84 units out.
TEST(LightTexels, SpotLightsOnlyInsideItsCone) {
    Entity spot = light({256, 256, 200}, "255 255 255 3000", "isik_spot");
    spot.setKey("yon_z", "-1");
    spot.setKey("angle", "20");
    LitMap lit(mapOf({floorBrush()}, {spot}));
    Face& top = lit.floorTop();
    EXPECT_FALSE(dark(lit.texelAt(top, {256, 256, 0})));
    EXPECT_FALSE(dark(lit.texelAt(top, {310, 256, 0})));   // 15 degrees off the axis
    EXPECT_TRUE(dark(lit.texelAt(top, {340, 256, 0})));    // 23 degrees
}

TEST(LightTexels, BrightLightsSaturateAndUnlitLightsAddNothing) {
    // An intensity of 1e6 drives the sum far over the range, so each channel has to stop at
    // exactly 255 and not wrap or pass it.
    LitMap bright(mapOf({floorBrush()}, {light({256, 256, 50}, "255 255 255 1e6")}));
    const Vector3 c = bright.texelAt(bright.floorTop(), {256, 256, 0});
    EXPECT_EQ(c.x, 255.0f);
    EXPECT_EQ(c.y, 255.0f);
    EXPECT_EQ(c.z, 255.0f);
    // The entity has no _light key, so it is still gathered as a light, but with intensity 0 and
    // radius 0.
    LitMap none(mapOf({floorBrush()}, {testmap::entityOf("isik_lamba")}));
    for (const Vector3& t : none.groupOf(none.floorTop()).colours) ASSERT_TRUE(dark(t));
}

TEST(LightDetail, DetailVerticesGetColoursFacingTheLightOnly) {
    Brush detail = testmap::box({200, 200, 0}, {260, 260, 60}, "detay/boru", true);
    LitMap lit(mapOf({floorBrush(), detail}, {light({230, 230, 200}, "255 255 255 60")}));
    // Detail faces belong to no group and have no texels; they are lit by this separate step,
    // which gives them one colour per corner.
    light_detail_faces(lit.ws, lit.prepared.rays, lit.doc, 1);
    Brush& b = lit.doc.world().brushes[1];
    const Face& top = faceFacing(b, {0, 0, 1});
    ASSERT_EQ(top.detailColours.size(), top.points.size());
    for (const Vector3& c : top.detailColours) {
        EXPECT_GT(c.x, 0.0f);
        // Detail colours are stored divided by 256, so even a full 255 stays below 1, at 0.996.
        EXPECT_LT(c.x, 1.0f);
    }
    // Bottom corners: their smoothed normals point down and sideways, away from a light above.
    for (const Vector3& c : faceFacing(b, {0, 0, -1}).detailColours) EXPECT_TRUE(dark(c));
    // A corner is lit along the average of the three face normals meeting there, so the top face
    // and a side face agree on it.
    const Face& side = faceFacing(b, {-1, 0, 0});
    const Vector3 corner{200, 200, 60};
    unsigned long long tests = 0;
    // The faces that meet at this corner look along -x, -y and +z; their sum, brought to length 1,
    // is the smoothed normal.
    const Vector3 smooth = normalized(Vector3{-1, -1, 1});
    const Vector3 expected = surface_colour(lit.ws.lights, corner, smooth, lit.prepared.rays, tests) / 256.0f;
    const Vector3 flat = surface_colour(lit.ws.lights, corner, {0, 0, 1}, lit.prepared.rays, tests) / 256.0f;
    // Makes sure the two normals give clearly different colours. Otherwise the comparison below
    // could pass for a corner lit along its own face's normal.
    ASSERT_GT(flat.x, expected.x + 0.01f);
    int seen = 0;
    for (const Face* f : {&top, &side})
        for (size_t i = 0; i < f->points.size(); ++i)
            if (manhattan(f->points[i], corner) < 0.01f) {
                // The tolerance is far below the gap of 0.01 checked above, so only the smoothed
                // colour fits.
                EXPECT_NEAR(f->detailColours[i].x, expected.x, 1e-6f);
                EXPECT_NEAR(f->detailColours[i].z, expected.z, 1e-6f);
                ++seen;
            }
    // Each of the two faces must contain the corner once. If the search matched no point, the loop
    // would check nothing and still pass.
    EXPECT_EQ(seen, 2);
}

// Builds a square patch of 3 x 3 control points at height z. Rows advance along x and columns
// along y, size / 2 apart: for size 100 the points lie at 0, 50 and 100.
Patch flatPatch(float size, float z) {
    Patch p;
    p.rows = p.columns = 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            PatchPoint pt;
            pt.setPosition({r * size / 2, c * size / 2, z});  // columns along y: the normal points up
            p.points.push_back(pt);
        }
    p.textureName = "egri/metal";
    // Tessellated once the points and both counts are in place, since it works from them.
    p.tessellate(3, 3);
    return p;
}

TEST(LightPatches, InnerTexelsAreLitTheRingIsMaskedAndCoordinatesKeepAOneTexelMargin) {
    for (float size : {100.0f, 640.0f, 7000.0f}) {
        SCOPED_TRACE(size);
        MapDocument doc = mapOf({floorBrush()}, {light({50, 50, 100}, "255 255 255 500")});
        doc.world().patches.push_back(flatPatch(size, 10));
        LitMap lit(std::move(doc));
        light_patches(lit.ws, lit.prepared.rays, lit.doc, 4);
        // The patch groups are added behind the face groups, so the only patch is in the last one.
        const LightmapGroup& g = lit.ws.groups.back();
        ASSERT_EQ(g.patches.size(), 1u);
        const int w = g.texelsWide, h = g.texelsHigh;
        // Patches are sized by the same rule as faces: 100 gives 8, 640 gives 40, and 7000 meets
        // the limit of 248.
        EXPECT_EQ(w, lightmap_side(size));
        EXPECT_LE(w, lighting::kMaxLightmapSide);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < w; ++k) {
                // The unlit ring is one texel wide here, while face groups leave two on each side.
                const bool ring = r == 0 || k == 0 || r == h - 1 || k == w - 1;
                ASSERT_EQ(g.mask[static_cast<size_t>(r) * w + k], ring ? 0 : 1);
                if (ring) {
                    ASSERT_TRUE(dark(g.texel(r, k)));
                }
            }
        EXPECT_FALSE(dark(g.texel(1, 1)));  // the corner under the light
        const Patch& p = *g.patches.front();
        // With 8 texels the coordinates run from 1 / 8 to 7 / 8, which leaves one texel at either
        // end.
        EXPECT_FLOAT_EQ(p.at(0, 0).lightmapS, 1.0f / w);
        EXPECT_FLOAT_EQ(p.at(2, 2).lightmapS, static_cast<float>(w - 1) / w);
        EXPECT_FLOAT_EQ(p.at(2, 2).lightmapT, static_cast<float>(h - 1) / h);
    }
}

TEST(LightGrid, CoversTheMapWithTwoCellsOfMarginAndRecordsTheStrongestLight) {
    MapDocument doc = mapOf({testmap::box({0, 0, 0}, {100, 100, 100})},
                            {light({-60, 50, 50}, "255 255 255 10"), light({160, 50, 50}, "255 255 255 40")});
    LitMap lit(std::move(doc));
    ASSERT_TRUE(light_grid(lit.ws, lit.prepared.rays, lit.doc, lit.prepared.lines.log, 3));
    const LightGrid& g = lit.ws.grid;
    // The cells are 50 units wide. Seven of them from -100 reach 250: two before the box, two
    // across it and three behind.
    EXPECT_EQ(g.nx, 7);
    EXPECT_EQ(g.ny, 7);
    EXPECT_EQ(g.nz, 7);
    EXPECT_EQ(g.base, (Vector3{-100, -100, -100}));
    // Cell (0, 3, 3) is centred at (-75, 75, 75) beside the weaker light, with the box hiding the
    // stronger one; cell (6, 3, 3) lies beside the stronger.
    const size_t weakSide = (0 * 7 + 3) * 7 + 3, strongSide = (6 * 7 + 3) * 7 + 3;
    // strongest holds the index of the light in the gathered list, which follows the order of the
    // entities here.
    EXPECT_EQ(g.strongest[weakSide], 0);
    EXPECT_EQ(g.strongest[strongSide], 1);
    EXPECT_GT(g.rgb[weakSide * 3], 0);
    EXPECT_GT(g.rgb[strongSide * 3], g.rgb[weakSide * 3]);
    EXPECT_EQ(lit.prepared.lines.progress.back(), "GRID RAD Size: 7 7 7");

    MapDocument empty;
    LitMap none(std::move(empty));
    light_grid(none.ws, none.prepared.rays, none.doc, none.prepared.lines.log, 1);
    // A map without geometry has nothing to cover, so the grid stays empty and is not made of the
    // margin cells alone.
    EXPECT_EQ(none.ws.grid.cellCount(), 0u);
    EXPECT_EQ(none.ws.grid.nx, 0);
}

// Each axis has size / 50 + 5 cells. 14000 gives 285 and 2500 gives 55, so the large map has 285 *
// 285 * 55 = 4467375 cells, while 1000 gives only 25 cubed, 15625. The size is reported but the
// grid is still built, and light_grid returns true.
TEST(LightGrid, AGridOfMoreThanFourMillionCellsIsReportedWithItsSize) {
    struct Case {
        Vector3 size;
        const char* line;  // expected in the error list, or null
    } cases[] = {{{1000, 1000, 1000}, nullptr},
                 {{14000, 14000, 2500}, "GRID RAD: 4467375 hucre; isik izgarasi LEV dosyasini buyutuyor"}};
    for (const Case& c : cases) {
        MapDocument doc = mapOf({testmap::box({0, 0, 0}, c.size)}, {light(c.size * 0.5f, "255 255 255 100")});
        Prepared prepared(doc);
        LightingWorkspace ws;
        ws.lights = gather_lights(doc, prepared.lines.log);
        ASSERT_TRUE(light_grid(ws, prepared.rays, doc, prepared.lines.log, 4));
        EXPECT_EQ(prepared.lines.errors.size(), c.line ? 1u : 0u);
        // A failed count above does not end the test, so the list is checked again before its
        // first entry is read.
        if (c.line && !prepared.lines.errors.empty()) {
            EXPECT_EQ(prepared.lines.errors[0], c.line);
        }
    }
}

// Rooms with lights, a light-emitting face, a spot light, detail brushes and a patch.
MapDocument mixedMap() {
    MapDocument doc = testmap::rooms(40, 11, true);
    Brush lamp = testmap::box({200, 200, 230}, {264, 264, 240}, "isik/lamba");
    // The surface is set before the brush goes into the map, because the map gets a copy. The 64 x
    // 64 underside then gives 16 lights.
    faceFacing(lamp, {0, 0, -1}).texture.surface = "lite 255 230 180 200";
    doc.world().brushes.push_back(lamp);
    Entity spot = light({700, 200, 220}, "200 220 255 900", "isik_spot");
    spot.setKey("yon_x", "0.3");
    spot.setKey("yon_z", "-1");
    spot.setKey("angle", "40");
    doc.entities.push_back(spot);
    doc.world().patches.push_back(flatPatch(300, 30));
    return doc;
}

// Compiles one map on 1 and on 8 threads, each into its own directory, and compares the files. Any
// result that depended on which thread finished first would show up as a differing byte.
TEST(LightThreads, LevAndPageImagesAreByteIdenticalForAnyThreadCount) {
    MapDocument doc = mixedMap();
    TempDir one("threads1"), many("threads8");
    compileIn(doc, one, "level.lev", 1);
    compileIn(doc, many, "level.lev", 8);
    const std::string lev = readFile(one.path / "level.lev");
    // A file that is nearly empty would match its twin without proving anything.
    ASSERT_GT(lev.size(), 100000u);
    // The comparison is made inside EXPECT_TRUE so that a difference does not print both files in
    // full.
    EXPECT_TRUE(lev == readFile(many.path / "level.lev"));
    int pages = 0;
    // The pages are numbered without gaps from 0, and the loop ends at the first number missing
    // from the single-threaded run. The check after it makes sure the other run did not write one
    // more.
    for (; std::filesystem::exists(one.path / ("radpack" + std::to_string(pages) + ".tga")); ++pages) {
        const std::string name = "radpack" + std::to_string(pages) + ".tga";
        EXPECT_TRUE(readFile(one.path / name) == readFile(many.path / name)) << name;
    }
    EXPECT_GE(pages, 1);
    EXPECT_FALSE(std::filesystem::exists(many.path / ("radpack" + std::to_string(pages) + ".tga")));
}

}  // namespace

namespace {

TEST(LightThreads, EveryItemRunsOnceAndAFailureReachesTheCaller) {
    for (unsigned threads : {1u, 3u, 16u}) {
        std::vector<std::atomic<int>> runs(1000);
        // The counters are atomic because several workers may raise them at once. An item left out
        // shows as 0, one handed out twice as 2.
        parallel_items(threads, runs.size(), [&](size_t i, unsigned worker) {
            // Worker numbers stay below the thread count, so they can index an array with one slot
            // per thread.
            ASSERT_LT(worker, threads);
            runs[i].fetch_add(1);
        });
        for (const std::atomic<int>& r : runs) ASSERT_EQ(r.load(), 1);
        EXPECT_THROW(parallel_items(threads, 1000,
                                    [](size_t i, unsigned) {
                                        // An exception that leaves a thread's own function would
                                        // end the program, so it has to be caught there and thrown
                                        // again in the caller, with its type kept.
                                        if (i == 500) throw std::bad_alloc();
                                    }),
                     std::bad_alloc);
    }
}

}  // namespace
