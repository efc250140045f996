#include <gtest/gtest.h>

#include <random>

#include "edit/PickGeometry.h"
#include "edit/Selection.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

const Vector3 kSquare[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};  // faces +z
const Vector3 kUp{0, 0, 1};

TEST(RayTests, FaceHitsOnlyFromTheFrontAndInside) {
    struct Case {
        const char* what;
        Vector3 origin, direction;
        size_t points;
        float expected;  // -1: no hit
    };
    const Case cases[] = {
        {"straight down onto the square", {0.5f, 0.5f, 5}, {0, 0, -1}, 4, 5.0f},
        {"slanted hit", {0, 0, 4}, normalized({0.25f, 0, -1}), 4, length(Vector3{1, 0, 4})},
        {"beside the square", {3, 0, 5}, {0, 0, -1}, 4, -1.0f},
        {"seen from behind", {0, 0, -5}, {0, 0, 1}, 4, -1.0f},
        {"origin behind, looking away", {0, 0, -5}, {0, 0, -1}, 4, -1.0f},
        {"parallel to the plane", {0, 0, 1}, {1, 0, 0}, 4, -1.0f},
        {"two points have no inside", {0, -1, 5}, {0, 0, -1}, 2, -1.0f},
    };
    for (const Case& c : cases) {
        float d = rayFaceDistance(kUp, kSquare, c.points, c.origin, c.direction);
        if (c.expected < 0) EXPECT_LT(d, 0.0f) << c.what;
        else EXPECT_NEAR(d, c.expected, 1e-4f) << c.what;
    }
}

TEST(RayTests, PointAndEdgeTests) {
    const Vector3 o{0, 0, 0}, x{1, 0, 0};
    EXPECT_NEAR(rayPointDistance({10, 0.05f, 0}, o, x), 10.0f, 1e-5f);  // 0.005 off per unit: inside the cone
    EXPECT_LT(rayPointDistance({10, 0.2f, 0}, o, x), 0.0f);             // 0.02 off per unit
    EXPECT_LT(rayPointDistance({-10, 0, 0}, o, x), 0.0f);               // behind

    // Edge across the ray at x = 10.
    EXPECT_NEAR(rayEdgeDistance({10, -4, 0}, {10, 4, 0}, o, x), 10.0f, 1e-4f);
    EXPECT_NEAR(rayEdgeDistance({10, -4, 0}, {10, 4, 0.05f}, o, x), length(Vector3{10, 0, 0.025f}), 1e-3f);
    EXPECT_LT(rayEdgeDistance({10, 1, 0}, {10, 4, 0}, o, x), 0.0f);     // crossing outside the segment
    EXPECT_LT(rayEdgeDistance({10, -4, 3}, {10, 4, 3}, o, x), 0.0f);    // out of the ray's plane
    EXPECT_LT(rayEdgeDistance({-10, -4, 0}, {-10, 4, 0}, o, x), 0.0f);  // behind the viewer
}

MapDocument cubeMap() { return worldWith({box({0, 0, 0}, {64, 64, 64})}); }

TEST(PickRay, NearestFacingFaceOfABrush) {
    MapDocument doc = cubeMap();
    PickResult r = pickRay(doc, {-100, 32, 32}, {1, 0, 0}, 1);
    ASSERT_EQ(r.brush, 0);
    EXPECT_EQ(r.owner, 0);
    EXPECT_EQ(r.entity, -1);
    EXPECT_NEAR(r.distance, 100.0f, 1e-3f);
    EXPECT_EQ(doc.world().brushes[0].faces[r.face].normal, (Vector3{-1, 0, 0}));

    // From inside every face is seen from behind: nothing is hit.
    EXPECT_FALSE(pickRay(doc, {32, 32, 32}, {1, 0, 0}, kPickAll).hit());
    // Looking away from the cube.
    EXPECT_FALSE(pickRay(doc, {-100, 32, 32}, {-1, 0, 0}, kPickAll).hit());
}

TEST(PickRay, AClickThroughABrushFromInsidePicksTheNextFacingFace) {
    MapDocument doc = worldWith({box({0, 0, 0}, {64, 64, 64}), box({128, 0, 0}, {192, 64, 64})});
    PickResult r = pickRay(doc, {32, 32, 32}, {1, 0, 0}, 1);
    EXPECT_EQ(r.brush, 1);
    EXPECT_NEAR(r.distance, 96.0f, 1e-3f);
}

TEST(PickRay, EqualDistancesGoToTheObjectTestedFirst) {
    // Two copies of the same cube: the first brush wins.
    MapDocument twins = worldWith({box({0, 0, 0}, {64, 64, 64}), box({0, 0, 0}, {64, 64, 64})});
    EXPECT_EQ(pickRay(twins, {-100, 32, 32}, {1, 0, 0}, 1).brush, 0);

    // An entity box flush with a brush of a later entity: the earlier entity wins...
    MapDocument doc = cubeMap();
    doc.appendEntity(pointEntity("misc_item", {-8, 32, 32}));  // box -16 .. 0 on x
    doc.appendEntity(brushEntity("func_door", {box({-16, 0, 0}, {0, 64, 64})}));
    PickResult r = pickRay(doc, {-100, 32, 32}, {1, 0, 0}, 1);
    EXPECT_EQ(r.entity, 1);
    EXPECT_EQ(r.brush, -1);
    // ...and within one entity its box comes before its brushes.
    MapDocument one = cubeMap();
    Entity door = brushEntity("func_door", {box({-16, 0, 0}, {0, 64, 64})});
    door.setOrigin({-8, 32, 32});
    one.appendEntity(door);
    r = pickRay(one, {-100, 32, 32}, {1, 0, 0}, 1);
    EXPECT_EQ(r.entity, 1);
    EXPECT_EQ(r.owner, -1);
}

TEST(PickRay, EntityBoxesComeFromTheClassBoxes) {
    MapDocument doc = worldWith({});
    doc.appendEntity(pointEntity("isik_lamba", {0, 0, 0}));
    Entity noClass;
    noClass.setOrigin({0, 40, 0});
    doc.appendEntity(noClass);  // no classname: no box
    auto big = [](const std::string& cls, Vector3& lo, Vector3& hi) {
        float h = cls == "isik_lamba" ? 32.0f : 1.0f;
        lo = {-h, -h, -h};
        hi = {h, h, h};
    };
    EXPECT_EQ(pickRay(doc, {-100, 20, 0}, {1, 0, 0}, 1, big).entity, 1);
    EXPECT_FALSE(pickRay(doc, {-100, 20, 0}, {1, 0, 0}, 1).hit());  // default box is only 8 wide
    EXPECT_FALSE(pickRay(doc, {-100, 40, 0}, {1, 0, 0}, 1, big).hit());
}

TEST(PickRay, MeshPartsFollowTheMask) {
    MapDocument doc = worldWith({});
    doc.world().addMesh(quadMesh(0, 0, 64, 64, 0));
    const Mesh& m = doc.world().meshes[0];
    const Vector3 down{0, 0, -1};

    PickResult r = pickRay(doc, {40, 20, 50}, down, 1);
    EXPECT_EQ(r.mesh, 0);
    EXPECT_EQ(r.triangle, 0);
    // From below the reversed winding is tried.
    r = pickRay(doc, {20, 40, -50}, {0, 0, 1}, 4);
    EXPECT_EQ(r.triangle, 1);
    // Without triangle bits the surface is transparent.
    EXPECT_FALSE(pickRay(doc, {40, 20, 50}, down, kPickEdges | kPickVertices).hit());

    // A corner: with vertices on it is a vertex, an edge ends there too but is not crossed.
    r = pickRay(doc, {64.1f, 64.1f, 50}, normalized({0, 0, -1}), kPickVertices);
    ASSERT_GE(r.vertex, 0);
    EXPECT_EQ(m.vertices[r.vertex].position, (Vector3{64, 64, 0}));
    // An edge seen from the side.
    r = pickRay(doc, {32, -100, 0.0f}, {0, 1, 0}, kPickEdges);
    ASSERT_GE(r.edge, 0);
    EXPECT_EQ(r.triangle, -1);
    EXPECT_NEAR(r.distance, 100.0f, 0.1f);
}

TEST(PickRay, PatchesLooseVerticesAndControlPoints) {
    MapDocument doc = worldWith({});
    doc.world().addPatch(flatPatch(0, 0, 64, 64, 0));
    PickResult r = pickRay(doc, {10, 10, 50}, {0, 0, -1}, 1);
    EXPECT_EQ(r.patch, 0);
    EXPECT_EQ(r.controlPoint, -1);
    // The middle control point lies on the surface: the surface is hit at the same distance
    // first, so the control point needs to be nearer.
    doc.world().patches[0].points[4].z = 1.0f;
    r = pickRay(doc, {32, 32, 50}, {0, 0, -1}, 1);
    EXPECT_EQ(r.controlPoint, 4);

    doc.looseVertices.addVertex({32, 32, 20});
    r = pickRay(doc, {32, 32, 50}, {0, 0, -1}, 1);
    EXPECT_TRUE(r.looseVertex);
    EXPECT_EQ(r.vertex, 0);
    EXPECT_EQ(r.patch, -1);
    EXPECT_NEAR(r.distance, 30.0f, 1e-4f);
}

// A cluttered map: brushes of all sizes, thin slivers, entities, meshes and patches.
MapDocument randomMap(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-512, 512), size(1, 96), thin(0.05f, 2);
    MapDocument doc = worldWith({});
    auto randomBox = [&](bool sliver) {
        Vector3 lo{pos(rng), pos(rng), pos(rng)};
        Vector3 s{size(rng), size(rng), sliver ? thin(rng) : size(rng)};
        return box(lo, lo + s);
    };
    for (int i = 0; i < 300; ++i) doc.world().addBrush(randomBox(i % 7 == 0));
    for (int e = 0; e < 20; ++e) {
        Entity ent = pointEntity(e % 2 ? "misc_item" : "isik_lamba", {pos(rng), pos(rng), pos(rng)});
        if (e % 3 == 0) ent.addBrush(randomBox(false));
        if (e % 4 == 0) {
            float x = pos(rng), y = pos(rng);
            Mesh m = quadMesh(x, y, x + size(rng), y + size(rng), pos(rng));
            m.vertices[2].position.z += size(rng);  // bend it
            m.computeNormals();
            m.computeBounds();
            ent.addMesh(m);
        }
        if (e % 5 == 0) {
            float x = pos(rng), y = pos(rng);
            Patch p = flatPatch(x, y, x + size(rng), y + size(rng), pos(rng));
            p.points[4].z += 20;
            p.tessellate(4, 4);
            ent.addPatch(p);
        }
        doc.appendEntity(ent);
    }
    for (int v = 0; v < 30; ++v) doc.looseVertices.addVertex({pos(rng), pos(rng), pos(rng)});
    doc.looseVertices.computeBounds();
    return doc;
}

bool samePick(const PickResult& a, const PickResult& b) {
    return a.distance == b.distance && a.entity == b.entity && a.owner == b.owner && a.brush == b.brush &&
           a.face == b.face && a.mesh == b.mesh && a.looseVertex == b.looseVertex && a.vertex == b.vertex &&
           a.triangle == b.triangle && a.edge == b.edge && a.patch == b.patch && a.controlPoint == b.controlPoint;
}

TEST(PickRay, EarlyRejectionNeverChangesTheWinner) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-700, 700), unit(-1, 1);
    int hits = 0;
    for (int map = 0; map < 3; ++map) {
        MapDocument doc = randomMap(rng);
        for (int i = 0; i < 3000; ++i) {
            Vector3 o{pos(rng), pos(rng), pos(rng)};
            Vector3 d;
            if (i % 3 == 0) {
                // Aim at an object, so that most rays hit something and many graze.
                const Brush& b = doc.world().brushes[rng() % doc.world().brushes.size()];
                Vector3 aim = b.bounds.max + Vector3{unit(rng), unit(rng), unit(rng)} * 0.5f;
                d = normalized(aim - o);
            } else {
                d = normalized({unit(rng), unit(rng), unit(rng) * 0.05f});  // nearly level: grazing floors
            }
            if (lengthSquared(d) == 0) continue;
            for (unsigned mask : {1u, kPickAll}) {
                PickResult fast = pickRay(doc, o, d, mask), all = pickRayExhaustive(doc, o, d, mask);
                ASSERT_TRUE(samePick(fast, all)) << "map " << map << " ray " << i << " mask " << mask;
                hits += all.hit() ? 1 : 0;
            }
        }
    }
    EXPECT_GT(hits, 1000);  // the comparison saw real hits, not just misses
}

}  // namespace

#include "edit/SettingsFromOptions.h"

namespace {

TEST(PickRay, ClassBoxesFromTheEntityDefinitions) {
    EntDefs defs;
    ASSERT_TRUE(defs.load(DIVUDIRE_SOURCE_DIR "/data/divudire.otd"));
    MapDocument doc = worldWith({});
    doc.appendEntity(pointEntity("misc_item", {0, 0, 0}));  // box -12 .. 12
    doc.appendEntity(pointEntity("unknown_thing", {0, 100, 0}));
    const ClassBoxFunction boxes = classBoxesFrom(defs);
    EXPECT_EQ(pickRay(doc, {-200, 10, 0}, {1, 0, 0}, 1, boxes).entity, 1);
    EXPECT_NEAR(pickRay(doc, {-200, 10, 0}, {1, 0, 0}, 1, boxes).distance, 188.0f, 1e-3f);
    EXPECT_EQ(pickRay(doc, {-200, 106, 0}, {1, 0, 0}, 1, boxes).entity, 2);  // default -8 .. 8
    EXPECT_FALSE(pickRay(doc, {-200, 110, 0}, {1, 0, 0}, 1, boxes).hit());
}

}  // namespace
