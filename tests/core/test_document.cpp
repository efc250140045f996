/*
 * Exercises the in-memory map model without any file: key lists on entities, the entity table of a
 * document, brush, patch and mesh lists, and texture projection on faces. Tests that need keyed
 * entities build them through withKeys, add geometry and append them to a MapDocument, then check
 * what an operation such as merging or removing empties leaves behind. No state passes between
 * tests, since each one builds its own objects. Several checks depend on call order, because the
 * calls under test change the object they inspect.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "core/MapDocument.h"

namespace {

TEST(EntityKeys, SetReplaceLimitAndCase) {
    Entity e;
    e.setKey("origin", "1 2 3");
    e.setKey("origin", "4 5 6");
    EXPECT_EQ(e.keys.size(), 1u);
    std::string v;
    ASSERT_TRUE(e.getKey("origin", &v));
    EXPECT_EQ(v, "4 5 6");
    EXPECT_FALSE(e.getKey("Origin"));
    // Adds 126 keys to the one already present, so the list holds exactly 127 and the next new key
    // is refused.
    for (int i = 1; i < 127; ++i) e.setKey("k" + std::to_string(i), "v");
    EXPECT_EQ(e.keys.size(), 127u);
    EXPECT_FALSE(e.setKey("one_too_many", "x"));
    EXPECT_EQ(e.keys.size(), 127u);
    EXPECT_FALSE(e.getKey("one_too_many"));
    EXPECT_TRUE(e.setKey("k5", "replaced"));  // replacing still works when full
    // Removal does not keep the order of the keys: "origin" stood at index 0, and the last pair,
    // k126, takes its place.
    e.removeKey("origin");
    EXPECT_EQ(e.keys.size(), 126u);
    EXPECT_EQ(e.keys[0].key, "k126");  // the last pair moved into the hole
    e.removeKey("missing");
    EXPECT_EQ(e.keys.size(), 126u);
}

TEST(EntityOrigin, ReadsAndWritesThreeNumbers) {
    Entity e;
    Vector3 o{9, 9, 9};
    EXPECT_FALSE(e.getOrigin(o));
    e.setOrigin({1.5f, -2, 3});
    // findKey gives a pointer that is null for a missing key, so it is tested before being
    // dereferenced.
    EXPECT_EQ(e.findKey("origin") ? *e.findKey("origin") : "", "1.500000 -2.000000 3.000000");
    ASSERT_TRUE(e.getOrigin(o));
    EXPECT_EQ(o, Vector3(1.5f, -2, 3));
}

Entity withKeys(std::initializer_list<std::pair<const char*, const char*>> kv) {
    Entity e;
    for (auto& p : kv) e.setKey(p.first, p.second);
    return e;
}

TEST(Document, RemoveEmptyEntities) {
    MapDocument doc;
    doc.appendEntity(withKeys({{"classname", "worldspawn"}}));          // never examined
    doc.appendEntity(withKeys({{"origin", "0 0 0"}}));                   // kept: origin only
    Entity brushesNoKeys;
    brushesNoKeys.addBrush(boxBrush({0, 0, 0}, {8, 8, 8}));
    doc.appendEntity(brushesNoKeys);                                     // removed: no keys
    Entity patchesOnly = withKeys({{"classname", "func_group"}});
    patchesOnly.addPatch(Patch());
    doc.appendEntity(patchesOnly);                                       // removed: patches do not count
    Entity solid = withKeys({{"classname", "func_door"}});
    solid.addBrush(boxBrush({0, 0, 0}, {8, 8, 8}));
    doc.appendEntity(solid);                                             // kept
    doc.removeEmptyEntities();
    ASSERT_EQ(doc.entityCount(), 3u);
    EXPECT_EQ(doc.entities[0].className(), "worldspawn");
    std::vector<std::string> rest{doc.entities[1].className(), doc.entities[2].className()};
    // Sorted before comparing, so the test does not depend on the order in which removal leaves
    // the survivors. An entity without a classname reports "".
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"", "func_door"}));
}

TEST(Document, StatisticsCountEverything) {
    MapDocument doc;
    Entity w = withKeys({{"classname", "worldspawn"}});
    w.addBrush(boxBrush({0, 0, 0}, {8, 8, 8}));
    w.addBrush(boxBrush({16, 0, 0}, {24, 8, 8}));
    Mesh m;
    m.triangles.resize(5);
    w.addMesh(m);
    w.addPatch(Patch());
    doc.appendEntity(w);
    doc.appendEntity(withKeys({{"classname", "isik_lamba"}, {"origin", "0 0 0"}}));
    MapStatistics s = doc.statistics();
    // Two entities were appended but one is counted, so this figure is not entityCount(). The 12
    // faces are two boxes of six each.
    EXPECT_EQ(s.entities, 1u);
    EXPECT_EQ(s.brushes, 2u);
    EXPECT_EQ(s.faces, 12u);
    EXPECT_EQ(s.meshes, 1u);
    EXPECT_EQ(s.patches, 1u);
    EXPECT_EQ(s.triangles, 5u);
}

TEST(Document, EntityTableLimitIsEnforced) {
    MapDocument doc;
    Entity e = withKeys({{"classname", "x"}});
    for (size_t i = 0; i < MapDocument::kMaxEntities; ++i) ASSERT_TRUE(doc.appendEntity(e));
    EXPECT_FALSE(doc.appendEntity(e));
    EXPECT_EQ(doc.entityCount(), MapDocument::kMaxEntities);
}

TEST(Document, MergeTwoWorldsIntoDestinationWorld) {
    MapDocument dst;
    Entity w = withKeys({{"classname", "worldspawn"}});
    w.addBrush(boxBrush({0, 0, 0}, {8, 8, 8})).selected = 1;
    dst.appendEntity(w);
    MapDocument src;
    for (int i = 0; i < 2; ++i) {
        Entity sw = withKeys({{"classname", "worldspawn"}});
        sw.addBrush(boxBrush({16.0f * (i + 1), 0, 0}, {16.0f * (i + 1) + 8, 8, 8}));
        src.appendEntity(sw);
    }
    src.appendEntity(withKeys({{"classname", "isik_lamba"}, {"origin", "0 0 0"}}));
    dst.mergeDocument(src);
    // One destination world plus three source entities leave two: both source worlds fold into
    // entity 0, whose brushes grow from 1 to 3, and the lamp stays an entity of its own.
    ASSERT_EQ(dst.entityCount(), 2u);
    ASSERT_EQ(dst.world().brushes.size(), 3u);
    EXPECT_EQ(dst.world().brushes[0].selected, 0);  // the old selection is cleared
    EXPECT_EQ(dst.world().brushes[1].selected, 1);  // merged objects arrive selected
    EXPECT_EQ(dst.world().brushes[2].selected, 1);
    EXPECT_EQ(dst.entities[1].selected, 1);
}

TEST(Brush, AddFaceAndDetailAgreement) {
    Brush b = boxBrush({0, 0, 0}, {8, 8, 8});
    b.addFace(Face());
    EXPECT_EQ(b.faces.size(), 6u);
    // Sets the detail bit on one face of six, so the faces disagree. isDetail() then answers false
    // and also clears the bit, which is why the flags are read only after that call.
    b.faces[0].texture.flags |= TextureInfo::kDetailFlag | 1;
    EXPECT_FALSE(b.isDetail());
    EXPECT_EQ(b.faces[0].texture.flags, 1);  // other bits kept, detail cleared everywhere
    b.setDetail(true);
    EXPECT_TRUE(b.isDetail());
    for (const Face& f : b.faces) EXPECT_TRUE(f.texture.isDetail());
}

TEST(Entity, RemoveEmptyObjectsAndCopies) {
    Entity e;
    e.addBrush(Brush());
    e.addBrush(boxBrush({0, 0, 0}, {8, 8, 8}));
    e.addBrush(Brush());
    Mesh withTri;
    withTri.triangles.resize(1);
    e.addMesh(Mesh());
    e.addMesh(withTri);
    e.addPatch(Patch());
    e.removeEmptyBrushes();
    e.removeEmptyMeshes();
    e.removeEmptyPatches();
    EXPECT_EQ(e.brushes.size(), 1u);
    EXPECT_EQ(e.meshes.size(), 1u);
    EXPECT_TRUE(e.patches.empty());
    Entity copy;
    copy.copyFrom(e);
    // Moves a point of the source after copying; the copy must own its points for the next check
    // to hold.
    e.brushes[0].faces[0].points[0].x = 100;
    EXPECT_NE(copy.brushes[0].faces[0].points[0].x, 100);
    e.selected = 1;
    e.destroy();
    EXPECT_TRUE(e.brushes.empty());
    EXPECT_EQ(e.selected, 1);
}

// Copying from a face without points empties the destination's points and leaves the source's
// texture name "x" behind.
TEST(FaceCopy, EmptySourceCopiesNothing) {
    Face src;
    src.texture.textureName = "x";
    Face dst;
    dst.addPoint({1, 2, 3});
    dst.copyFrom(src);
    EXPECT_TRUE(dst.points.empty());
    EXPECT_TRUE(dst.texture.textureName.empty());
    Face f;
    f.addPoint({0, 0, 0});
    EXPECT_EQ(f.texCoords[0], (TexPair{1.0f, 1.0f}));
    EXPECT_EQ(f.lightmapCoords[0], (TexPair{1.0f, 1.0f}));
}

TEST(TextureProjection, AxesAndCoordinates) {
    Face f;
    f.normal = {0, 0, 1};
    f.addPoint({32, 32, 0});
    f.texture.projectionNormal = {0, 0, 1};
    // Derives the axes as well as the coordinates: 32 units over a 64 wide texture give s = 0.5,
    // while t comes out negated, -0.5.
    f.projectTexture(64, 64);
    EXPECT_NEAR(f.uAxis.x, 1, 1e-6f);
    EXPECT_NEAR(f.vAxis.y, 1, 1e-6f);
    EXPECT_NEAR(f.texCoords[0].s, 0.5f, 1e-6f);
    EXPECT_NEAR(f.texCoords[0].t, -0.5f, 1e-6f);
    f.texture.rotation = 90;
    f.deriveAxes();
    EXPECT_NEAR(f.uAxis.y, 1, 1e-6f);   // u turns into b = n x a
    EXPECT_NEAR(f.vAxis.x, -1, 1e-6f);  // v into -a
    Face unset;
    unset.normal = {1, 0, 0};
    // With no projection normal set on the texture, deriveAxes stores the face's own normal there.
    unset.deriveAxes();
    EXPECT_EQ(unset.texture.projectionNormal, Vector3(1, 0, 0));
}

}  // namespace
