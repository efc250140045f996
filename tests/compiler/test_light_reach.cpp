// Lights ruled out by their reach (light grid cells, lightmap groups) against every light tried
// everywhere: the same colours, the same strongest lights, the same shadow tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compiler/LightGather.h"
#include "compiler/Lighting.h"
#include "compiler/LightingShading.h"
#include "compiler/LightmapGroups.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Rooms with their lamps, and lights placed to test the edges: on cell centres and boundaries,
// just beyond a column, a spot, a light of no intensity, and far-reaching ones.
MapDocument reachMap() {
    MapDocument doc = testmap::rooms(120, 19, true);
    // The x coordinate is -75 + 350 = 275. With 50-unit cells counted from a multiple of 50, the
    // values 275, 25 and 125 are all cell centres.
    doc.entities.push_back(light({-75.0f + 50.0f * 7, 25.0f, 125.0f}, "255 255 255 300"));
    doc.entities.push_back(light({300.0f, 300.0f, 0.0f}, "255 255 255 0"));
    doc.entities.push_back(light({1024.0f, 1024.0f, 64.0f}, "40 255 90 2000"));
    doc.entities.push_back(light({500.0f, 1500.0f, 128.0f}, "255 255 255 100000"));
    Entity spot = light({900, 400, 220}, "200 220 255 900", "isik_spot");
    spot.setKey("yon_x", "0.3");
    spot.setKey("yon_z", "-1");
    spot.setKey("angle", "40");
    doc.entities.push_back(spot);
    return doc;
}

// The members are built in the order they are declared, so doc must stay above prepared: the grids
// point at the faces of this member, not at those of the argument.
struct Lit {
    MapDocument doc;
    Prepared prepared;
    LightingWorkspace ws;
    explicit Lit(MapDocument d) : doc(std::move(d)), prepared(doc) {
        ws.lights = gather_lights(doc, prepared.lines.log);
    }
};

TEST(LightReach, GridCellsGetTheColoursOfEveryLightTriedEverywhere) {
    // Lights that no bound can hold are tried in every cell; a light at NaN leaves every cell
    // black (its colour is NaN), with or without the reach.
    enum class Extra { None, Endless, Lost };
    for (Extra extra : {Extra::None, Extra::Endless, Extra::Lost}) {
        Lit lit(reachMap());
        // A copy of the first light, changed and added only in the two special cases. The plain
        // case leaves the list as gathered.
        Light odd = lit.ws.lights.front();
        if (extra == Extra::Endless) {
            odd.radius = std::numeric_limits<float>::infinity();
            odd.position = {700, 700, 100};
            lit.ws.lights.push_back(odd);
        } else if (extra == Extra::Lost) {
            odd.position.x = std::nanf("");
            lit.ws.lights.push_back(odd);
        }
        ASSERT_TRUE(light_grid(lit.ws, lit.prepared.rays, lit.doc, lit.prepared.lines.log, 4));
        const LightGrid& g = lit.ws.grid;
        ASSERT_GT(g.cellCount(), 10000u);
        unsigned long long tests = 0;
        size_t litCells = 0;
        for (int x = 0; x < g.nx; ++x)
            for (int y = 0; y < g.ny; ++y)
                for (int z = 0; z < g.nz; ++z) {
                    // The colours are compared as bytes, so the centre is formed in float from the
                    // grid's own base and cell size; other arithmetic could round differently.
                    const Vector3 centre = g.base + Vector3{(static_cast<float>(x) + 0.5f) * g.cellSize,
                                                            (static_cast<float>(y) + 0.5f) * g.cellSize,
                                                            (static_cast<float>(z) + 0.5f) * g.cellSize};
                    int strongest = 0;
                    const Vector3 c = grid_colour(lit.ws.lights, centre, lit.prepared.rays, strongest, tests);
                    // z runs fastest and x slowest. rgb holds three bytes per cell, strongest one
                    // entry.
                    const size_t cell = (static_cast<size_t>(x) * g.ny + y) * g.nz + z;
                    ASSERT_EQ(g.rgb[cell * 3], channel_value(c.x)) << x << " " << y << " " << z;
                    ASSERT_EQ(g.rgb[cell * 3 + 1], channel_value(c.y)) << x << " " << y << " " << z;
                    ASSERT_EQ(g.rgb[cell * 3 + 2], channel_value(c.z)) << x << " " << y << " " << z;
                    ASSERT_EQ(g.strongest[cell], strongest) << x << " " << y << " " << z;
                    litCells += g.rgb[cell * 3] > 0;
                }
        // grid_colour adds to tests in each cell. Equal totals show that the reach drops only
        // lights that would not have come to a shadow test anyway.
        EXPECT_EQ(lit.ws.shadowTests, tests);
        // The lost light blackens the whole grid, so only the other cases can ask for more than a
        // tenth of the cells to be lit.
        if (extra != Extra::Lost) {
            EXPECT_GT(litCells, g.cellCount() / 10);
        }
    }
}

TEST(LightReach, GroupsTakeOnlyLightsNearTheirFacesAndTheirTexelsStayTheSame) {
    Lit lit(reachMap());
    prepare_face_groups(lit.ws, lit.prepared.voxels, lit.doc, 2);
    ShadowGrid shadows(lit.prepared.rays);
    // The shadow grid is packed from the faces' group numbers, so the groups are prepared first;
    // the proof is then built on the packed grid.
    shadows.pack();
    const BlockerProof proof(shadows);
    size_t before = 0, after = 0;
    unsigned long long testsBefore = 0, testsAfter = 0;
    for (size_t gi = 0; gi < lit.ws.groups.size(); ++gi) {
        const LightmapGroup& group = lit.ws.groups[gi];
        // Every light in front of the plane and within its radius of it.
        std::vector<const Light*> loose;
        for (const Light& light : lit.ws.lights) {
            // The value is the light's height over the plane with its sign turned: a light 100
            // above a floor gives -100 and is kept if its radius is at least 100.
            const float side = dot(group.origin - light.position, group.normal);
            if (side <= 0.0f && side >= -light.radius) loose.push_back(&light);
        }
        const std::vector<const Light*> selected = select_group_lights(group, lit.ws.lights);
        before += loose.size();
        after += selected.size();
        // Each selection gets a memory of its own for the group, so neither run can profit from
        // what the other stored.
        ShadowMemory looseMemory(proof), selectedMemory(proof);
        for (int r = 0; r < group.texelsHigh; ++r)
            for (int k = 0; k < group.texelsWide; ++k) {
                if (group.mask[static_cast<size_t>(r) * group.texelsWide + k] != 1) continue;
                const Vector3 at = texel_position(group, r, k);
                const Vector3 a = texel_colour(group, static_cast<int>(gi), loose, at, looseMemory, testsBefore);
                const Vector3 b = texel_colour(group, static_cast<int>(gi), selected, at, selectedMemory, testsAfter);
                // Exact equality also depends on the order of the lights, since float sums can
                // change with it; the selection must keep the order of the list.
                ASSERT_TRUE(a == b) << "group " << gi << " texel " << r << " " << k;
            }
    }
    // Equal counts mean that the lights left out caused no shadow test in the longer list either.
    EXPECT_EQ(testsBefore, testsAfter);
    EXPECT_GT(testsAfter, 1000u);
    EXPECT_LT(after, before) << "the faces' bounds rule out lights of far rooms";
}

TEST(LightReach, ABoxIsReachedOnlyWithinTheRadiusOfItsNearestPoint) {
    Light l;
    l.position = {0, 0, 0};
    l.radius = 100.0f;
    Bounds box;
    box.min = {50, 50, -10};
    box.max = {200, 200, 10};
    EXPECT_TRUE(light_may_reach(l, box));  // nearest point (50, 50, 0): 70.7 away
    // Only the lower corner moves in the steps that follow. Here the nearest point is (80, 80, 0),
    // at a distance of 113.1.
    box.min = {80, 80, -10};
    EXPECT_FALSE(light_may_reach(l, box));  // 113 away
    // The box now spans 0 in y and z, so the distance is the x gap alone: 101.5 is refused and
    // 100.5 accepted, which puts the rounding room between 0.5 and 1.5 units at this radius.
    box.min = {101.5f, -10, -10};
    EXPECT_FALSE(light_may_reach(l, box));
    box.min = {100.5f, -10, -10};
    EXPECT_TRUE(light_may_reach(l, box)) << "within the rounding room";
    l.radius = std::nanf("");
    // A comparison with NaN is false, so the answer must fall on the side of keeping the light.
    // The same goes for a box with a NaN bound.
    EXPECT_TRUE(light_may_reach(l, box));
    l.radius = 100.0f;
    box.min.x = std::nanf("");
    EXPECT_TRUE(light_may_reach(l, box));
}

}  // namespace
