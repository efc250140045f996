// Border fill, filter, black merge and shelf packing of lightmaps onto pages.
#include <gtest/gtest.h>

#include <random>

#include "compiler/LightmapPack.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Runs the lightmap steps on generated groups: growing borders, filtering, merging black maps and
// placing the rest on 256 by 256 pages. groupOf makes a group of one colour with the same mask
// value on every texel, and the tests then set the few texels they need. The steps change their
// input in place, so each thread count starts from a new workspace. The last test compares the
// steps run singly with pack_lightmaps running them all.
LightmapGroup groupOf(int w, int h, const Vector3& colour, uint8_t mask) {
    LightmapGroup g;
    g.allocate(w, h, mask);
    for (Vector3& c : g.colours) c = colour;
    return g;
}

TEST(LightmapBorders, OnePassGrowsTheLitAreaByOneRingFromLitTexelsOnly) {
    LightmapGroup g = groupOf(8, 8, {}, 0);
    g.texel(3, 3) = {90, 60, 30};
    g.mask[3 * 8 + 3] = 1;
    g.texel(3, 4) = {30, 0, 0};
    g.mask[3 * 8 + 4] = 1;
    fill_lightmap_borders(g);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The 3 by 3 squares around (3, 3) and (3, 4) together cover rows 2 to 4 and columns 2
            // to 5.
            const bool ring = r >= 2 && r <= 4 && c >= 2 && c <= 5;
            EXPECT_EQ(g.mask[static_cast<size_t>(r) * 8 + c], ring ? 1 : 0) << r << " " << c;
        }
    EXPECT_EQ(g.texel(3, 2), (Vector3{90, 60, 30}));       // one lit neighbour
    EXPECT_EQ(g.texel(2, 3), (Vector3{60, 30, 15}));       // both: their average
    EXPECT_EQ(g.texel(3, 5), (Vector3{30, 0, 0}));
    EXPECT_EQ(g.texel(1, 1), (Vector3{}));                 // filled texels feed nothing this pass
    fill_lightmap_borders(g);
    // The second pass reaches (1, 1) through (2, 2) alone, which the first pass filled from (3,
    // 3), so the colour arrives unchanged.
    EXPECT_EQ(g.mask[1 * 8 + 1], 1);
    EXPECT_EQ(g.texel(1, 1), (Vector3{90, 60, 30}));
}

TEST(LightmapFilter, AveragesTheThreeByThreeNeighbourhoodInPlace) {
    LightmapGroup uniform = groupOf(8, 8, {40, 50, 60}, 0);
    filter_lightmap(uniform);
    for (const Vector3& c : uniform.colours) ASSERT_EQ(c, (Vector3{40, 50, 60}));

    LightmapGroup spike = groupOf(8, 8, {}, 1);
    spike.texel(0, 0) = {36, 0, 0};
    filter_lightmap(spike);
    EXPECT_FLOAT_EQ(spike.texel(0, 0).x, 9.0f);          // corner: four texels
    EXPECT_FLOAT_EQ(spike.texel(0, 1).x, 9.0f / 6.0f);   // uses the already filtered corner
    // Depends on going row by row: (0, 2) is already 1.5 / 6 = 0.25 and (1, 0) is (9 + 1.5) / 6 =
    // 1.75 when (1, 1) is averaged.
    EXPECT_FLOAT_EQ(spike.texel(1, 1).x, (9.0f + 1.5f + 0.25f + 1.75f) / 9.0f);
}

TEST(LightmapBlacks, AllBlackLightmapsShareOneEightByEight) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Face a, b, c;
        for (Face* f : {&a, &b, &c}) {
            f->addPoint({0, 0, 0});
            f->addPoint({1, 0, 0});
            f->lightmapCoords[1] = {0.9f, 0.1f};
        }
        LightingWorkspace ws;
        ws.groups.push_back(groupOf(16, 24, {5, 5, 5}, 1));   // black: no channel above 5
        // Cut to an integer, 5.5 would pass as 5, so this holds the test for black to the float
        // value.
        ws.groups.push_back(groupOf(8, 8, {5, 5, 5.5f}, 1));  // not black
        ws.groups.push_back(groupOf(32, 8, {}, 1));
        ws.groups[0].faces = {&a};
        ws.groups[1].faces = {&b};
        ws.groups[2].faces = {&c};
        Patch patch = {};
        patch.points.resize(4);
        ws.groups[2].patches = {&patch};
        direct_blacks(ws, threads);
        EXPECT_EQ(ws.groups[0].texelsWide, 8);
        EXPECT_EQ(ws.groups[0].texelsHigh, 8);
        for (size_t i = 0; i < 64; ++i) ASSERT_EQ(ws.groups[0].mask[i], 0);
        // The first black group takes over the faces and patches of the later ones, in group
        // order.
        EXPECT_EQ(ws.groups[0].faces, (std::vector<Face*>{&a, &c}));
        EXPECT_EQ(ws.groups[0].patches, (std::vector<Patch*>{&patch}));
        EXPECT_EQ(ws.groups[1].texelsWide, 8);
        // A merged group stays in the list with size zero, so the indices of the others do not
        // shift.
        EXPECT_EQ(ws.groups[2].texelsWide, 0);
        EXPECT_EQ(ws.groups[2].texelsHigh, 0);
        EXPECT_TRUE(ws.groups[2].faces.empty());
        EXPECT_EQ(a.lightmapCoords[1], (TexPair{0.9f, 0.1f}));  // the shared map keeps its own coordinates
        for (const TexPair& lm : c.lightmapCoords) EXPECT_EQ(lm, (TexPair{0.5f, 0.5f}));
        for (const PatchPoint& p : patch.points) EXPECT_EQ(p.lightmapS + p.lightmapT, 1.0f);
    }
}

// A group's size in texels, then the page, column and row where its first texel should land.
struct Placement {
    int w, h;
    int page, x, y;
};

// Groups of the given sizes packed; each expectation is where the group's texel (0, 0) landed.
// Placement and copies run side by side: any thread count must land every group alike.
void expectPacking(const std::vector<Placement>& cases, size_t pages) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        LightingWorkspace ws;
        // Sized before the loop, because the groups keep pointers into this vector and growing it
        // would leave them dangling.
        std::vector<Face> faces(cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            ws.groups.push_back(groupOf(cases[i].w, cases[i].h, {float(i + 10), 0, 0}, 1));
            faces[i].addPoint({});
            faces[i].addPoint({});
            // The two points stand on opposite corners of the group. For 16 by 16 placed at (27,
            // 1) they must become (27 / 256, 1 / 256) and (43 / 256, 17 / 256).
            faces[i].lightmapCoords[0] = {0.0f, 0.0f};
            faces[i].lightmapCoords[1] = {1.0f, 1.0f};
            ws.groups[i].faces = {&faces[i]};
        }
        LogLines lines;
        place_lightmaps(ws, lines.log, threads);
        ASSERT_EQ(ws.pages.size(), pages);
        EXPECT_EQ(lines.progress.size(), 3 * cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const Placement& c = cases[i];
            SCOPED_TRACE(testing::Message() << "group " << i);
            EXPECT_TRUE(ws.groups[i].placed);
            EXPECT_EQ(faces[i].lightmapNumber, c.page);
            EXPECT_EQ(faces[i].lightmapCoords[0], (TexPair{c.x / 256.0f, c.y / 256.0f}));
            EXPECT_EQ(faces[i].lightmapCoords[1], (TexPair{(c.w + c.x) / 256.0f, (c.h + c.y) / 256.0f}));
            const LightmapPage& page = ws.pages[static_cast<size_t>(c.page)];
            EXPECT_EQ(page.at(c.y, c.x).x, float(i + 10));
            EXPECT_EQ(page.at(c.y + c.h - 1, c.x + c.w - 1).x, float(i + 10));
            EXPECT_EQ(page.at(c.y + c.h, c.x + c.w), (Vector3{255, 0, 0}));  // one red texel between
        }
    }
}

// In the first case the two maps of height 8 go before the one of height 16: x is 1, then 1 + 8 +
// 1 = 10, then 10 + 16 + 1 = 27. In the second, 100 more texels from x = 202 would pass 256, so a
// shelf starts at y = 1 + 8 + 1 = 10.
TEST(LightmapPacking, ShelvesByHeightThenGroupOrderWithOneTexelGaps) {
    // Lower lightmaps first; equal heights left to right in group order.
    expectPacking({{16, 16, 0, 27, 1}, {8, 8, 0, 1, 1}, {16, 8, 0, 10, 1}}, 1);
    // A lightmap that does not fit the shelf starts the next one, one row below the tallest.
    expectPacking({{200, 8, 0, 1, 1}, {100, 8, 0, 1, 10}, {100, 16, 0, 102, 10}}, 1);
    // Rows full: a new page.
    expectPacking({{248, 248, 0, 1, 1}, {248, 248, 1, 1, 1}}, 2);
    // Shelves start at y = 1 and 122; a third at 243 would end past 256, so it opens page 1.
    expectPacking({{248, 120, 0, 1, 1}, {248, 120, 0, 1, 122}, {248, 120, 1, 1, 1}}, 2);
}

TEST(LightmapPacking, NoLightmapsStillGiveOneRedPage) {
    LightingWorkspace ws;
    LogLines lines;
    pack_lightmaps(ws, lines.log);
    ASSERT_EQ(ws.pages.size(), 1u);
    for (const Vector3& t : ws.pages[0].texels) ASSERT_EQ(t, (Vector3{255, 0, 0}));
    EXPECT_EQ(lines.progress, (std::vector<std::string>{"Fill borders done", "Filter done", "Directing blacks",
                                                         "Begin packing", "Pack done"}));
}

// Lightmaps of many sizes with random lit areas, some all black: packing them on several threads
// gives what the steps one after the other on one thread give, pages, coordinates and lines alike.
TEST(LightmapPacking, AllStepsOnSeveralThreadsEqualTheStepsInTurnOnOne) {
    // The groups in ws point into faces, so faces is declared first and outlives them, and make
    // fills a Packed where it stands.
    struct Packed {
        std::vector<Face> faces;
        LightingWorkspace ws;
        LogLines lines;
    };
    auto make = [](Packed& p) {
        std::mt19937 draw(7);
        // Enough dark ones that the merge of the blacks goes in several runs.
        p.faces.resize(200);
        for (size_t i = 0; i < p.faces.size(); ++i) {
            // Sides run from 8 to 248 in steps of 8; the largest still fits a page with its one
            // texel gaps.
            const int w = 8 * static_cast<int>(1 + draw() % 31), h = 8 * static_cast<int>(1 + draw() % 31);
            const bool dark = i % 5 == 0;
            LightmapGroup g = groupOf(w, h, {}, 0);
            for (size_t t = 0; t < g.colours.size(); ++t)
                if (draw() % 3 == 0) {
                    g.mask[t] = 1;
                    // No dark channel is above 5, and averaging cannot raise one, so these groups
                    // are still black after the borders and the filter.
                    g.colours[t] = dark ? Vector3{4, 5, 1} : Vector3{float(draw() % 256), 20, float(i)};
                }
            p.faces[i].addPoint({});
            p.faces[i].addPoint({});
            p.faces[i].lightmapCoords[1] = {0.75f, 0.5f};
            g.faces = {&p.faces[i]};
            p.ws.groups.push_back(std::move(g));
        }
    };
    Packed inTurn, together;
    make(inTurn);
    make(together);
    for (LightmapGroup& g : inTurn.ws.groups) {
        // Three border passes come before the filter; another count or order here would no longer
        // match pack_lightmaps.
        for (int pass = 0; pass < 3; ++pass) fill_lightmap_borders(g);
        filter_lightmap(g);
    }
    direct_blacks(inTurn.ws, 1);
    place_lightmaps(inTurn.ws, inTurn.lines.log, 1);
    pack_lightmaps(together.ws, together.lines.log, 8);
    ASSERT_EQ(together.ws.pages.size(), inTurn.ws.pages.size());
    // With a single page the comparison would not cover the change from one page to the next.
    ASSERT_GT(inTurn.ws.pages.size(), 1u);
    for (size_t p = 0; p < inTurn.ws.pages.size(); ++p)
        EXPECT_TRUE(together.ws.pages[p].texels == inTurn.ws.pages[p].texels) << "page " << p;
    for (size_t i = 0; i < inTurn.faces.size(); ++i) {
        EXPECT_EQ(together.faces[i].lightmapNumber, inTurn.faces[i].lightmapNumber) << i;
        EXPECT_EQ(together.faces[i].lightmapCoords, inTurn.faces[i].lightmapCoords) << i;
    }
    std::vector<std::string> expected = {"Fill borders done", "Filter done", "Directing blacks", "Begin packing"};
    // Only place_lightmaps was given this log, so its lines belong between the stage lines of the
    // full run.
    expected.insert(expected.end(), inTurn.lines.progress.begin(), inTurn.lines.progress.end());
    expected.push_back("Pack done");
    EXPECT_EQ(together.lines.progress, expected);
}

}  // namespace
