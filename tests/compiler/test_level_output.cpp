// The material list and the "mat", "geo" and "ent" parts.
#include <gtest/gtest.h>

#include "compiler/EntityWriter.h"
#include "compiler/LevelData.h"
#include "compiler/Materials.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Counts lines that start with the prefix, so the prefix has to be specific: "LM: " does not take
// in "LMNO: ", but "TEXNO: 1" would also match "TEXNO: 12".
size_t countOf(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

// The names in the document itself are rewritten in upper case along with the list. Later lookups
// by exact name depend on that, so the list has to be built before any part that writes material
// numbers.
TEST(Materials, UpperCasedOnceInOrderOfFirstUseWithPatches) {
    MapDocument doc = mapOf({testmap::box({0, 0, 0}, {64, 64, 64}, "stone/a"),
                             testmap::box({0, 0, 64}, {64, 64, 96}, "STONE/A")});
    faceFacing(doc.world().brushes[1], {0, 0, 1}).texture.textureName = "Metal/b";
    Entity other = testmap::entityOf("func_kapi");
    Patch patch;
    patch.textureName = "egri/c";
    other.patches.push_back(patch);
    other.patches.push_back(patch);
    doc.entities.push_back(other);

    TempDir dir("mat");
    MaterialList list;
    ASSERT_TRUE(write_materials(list, doc, dir.file("l.mat")));
    EXPECT_EQ(list.names, (std::vector<std::string>{"STONE/A", "METAL/B", "EGRI/C"}));
    EXPECT_EQ(readFile(dir.path / "l.mat"), "NMaterials: 3\r\nSTONE/A\r\nMETAL/B\r\nEGRI/C\r\n");
    for (const Face& f : doc.world().brushes[0].faces) EXPECT_EQ(f.texture.textureName, "STONE/A");
    EXPECT_EQ(doc.entities[1].patches[1].textureName, "EGRI/C");

    LogLines lines;
    EXPECT_EQ(material_index(list, "METAL/B", lines.log), 1);
    // A name that is not found gives index 0 and an error line, so the caller still has a usable
    // index.
    EXPECT_EQ(material_index(list, "metal/b", lines.log), 0);  // names are compared exactly
    EXPECT_EQ(lines.errors, (std::vector<std::string>{"Internal Error: Desen bulunamadi. metal/b"}));

    MaterialList again;
    EXPECT_FALSE(write_materials(again, doc, dir.file("missing/l.mat")));
    EXPECT_EQ(again.names.size(), 3u) << "the list is built even when the file is not";
}

// Names are upper-cased and listed in runs of brushes side by side: the list is in order of first
// use on any thread count, across runs, entities and patches, with names that come back after others.
TEST(Materials, FirstUseOrderOnAnyThreadCount) {
    std::vector<Brush> brushes;
    const std::vector<std::string> textures = {"b/two", "A/one", "b/TWO", "c/three", "a/one", "d/four"};
    for (int i = 0; i < 300; ++i) {
        // Texture runs are 70 boxes long: 0 to 69 use b/two, 70 to 139 A/one, 140 to 209 b/TWO,
        // 210 to 279 c/three and the rest a/one. d/four is never reached, which is why it is not
        // expected.
        brushes.push_back(testmap::box({i * 16.0f, 0, 0}, {i * 16.0f + 8, 8, 8}, textures[(i / 70) % textures.size()]));
        // Boxes 0, 97, 194 and 291 get a name of their own on their third face. The first two
        // faces keep the run's texture, so B/TWO comes before E/RARE0.
        if (i % 97 == 0) brushes.back().faces[2].texture.textureName = "e/rare" + std::to_string(i);
    }
    MapDocument source = mapOf(brushes);
    Entity other = testmap::entityOf("func_kapi");
    Patch patch;
    patch.textureName = "p/patch";
    other.patches = {patch, patch};
    other.brushes.push_back(testmap::box({0, 0, 0}, {8, 8, 8}, "c/three"));
    other.brushes.push_back(testmap::box({0, 0, 0}, {8, 8, 8}, "f/last"));
    source.entities.push_back(other);
    // Within an entity the brushes come before the patches, so F/LAST precedes P/PATCH although
    // the patches were added first. C/THREE is already listed from the world and is not added
    // again.
    const std::vector<std::string> expected = {"B/TWO", "E/RARE0", "A/ONE", "E/RARE97", "E/RARE194", "C/THREE",
                                               "E/RARE291", "F/LAST", "P/PATCH"};
    for (unsigned threads : {1u, 3u, 8u}) {
        // A fresh copy for each thread count, because building the list changes the names in the
        // document.
        MapDocument doc = source;
        MaterialList list;
        build_material_list(list, doc, threads);
        EXPECT_EQ(list.names, expected) << threads << " threads";
        EXPECT_EQ(doc.entities[1].patches[1].textureName, "P/PATCH");
        EXPECT_EQ(doc.world().brushes[215].faces[0].texture.textureName, "C/THREE");
    }
}

// A numbered, lit document: a plain box, a detail box and, in a second entity, two patches.
struct GeoFixture {
    MapDocument doc = mapOf({testmap::box({0, 0, 0}, {64, 64, 64}, "a"),
                             testmap::box({0, 0, 64}, {64, 64, 96}, "d", true)});
    MaterialList materials;
    GeoFixture() {
        Entity other = testmap::entityOf("func_kapi");
        Patch patch;
        patch.rows = patch.columns = 3;
        patch.points.resize(9);
        patch.textureName = "p";
        other.patches = {patch, patch};
        doc.entities.push_back(other);
        doc.world().patches.push_back(patch);
        // Numbering and the material list come after the last entity and patch are in place, so
        // that they cover everything. The materials end up as A, D, P with indices 0, 1 and 2.
        number_faces(doc);
        build_material_list(materials, doc);
        for (Face& f : doc.world().brushes[1].faces)
            for (Vector3& c : f.detailColours) c = {0.25f, 0.5f, 0.75f};
    }
};

TEST(LevelData, TotalsFacesWithLightmapOrDetailDataAndPatchesNumberedPerEntity) {
    GeoFixture g;
    LogLines lines;
    const std::vector<std::string> geo = crlfLines(format_level_data(g.doc, g.materials, lines.log));
    ASSERT_GE(geo.size(), 3u);
    EXPECT_EQ(geo[0], "TOTPolys: 12");
    EXPECT_EQ(geo[1], "TOTPatches: 3");
    EXPECT_EQ(geo[2], "TOTEntities: 2");
    EXPECT_EQ(geo[3], "ID: 0");
    EXPECT_EQ(geo[4], "NVerts: 4");
    // Two boxes of six four-cornered faces: the detail box gives six faces without a page and 24
    // LDET lines, the plain box 24 LM lines. Three patches of nine points give 27 loc lines.
    EXPECT_EQ(countOf(geo, "LMNO: -1"), 6u);
    EXPECT_EQ(countOf(geo, "LDET: 0.250000 0.500000 0.750000"), 24u);
    EXPECT_EQ(countOf(geo, "LM: "), 24u);
    EXPECT_EQ(countOf(geo, "TEXNO: 1"), 6u);
    EXPECT_EQ(countOf(geo, "TEXINFO:"), 12u);
    EXPECT_EQ(countOf(geo, "loc: "), 27u);
    // Patch numbers count within each entity.
    std::vector<std::string> patchLines;
    for (const std::string& l : geo)
        if (l.rfind("patch: ", 0) == 0) patchLines.push_back(l);
    EXPECT_EQ(patchLines, (std::vector<std::string>{"patch: 0", "patch: 0", "patch: 1"}));
    EXPECT_EQ(std::vector<std::string>(lines.progress.begin(), lines.progress.begin() + 3),
              (std::vector<std::string>{"\tTotal Polys: 12", "\tTotal Patches: 3", "\tTotal Ents: 2"}));
    EXPECT_TRUE(lines.errors.empty());
}

// Swapping two numbers puts two faces out of step with the running count, hence two errors. The
// text is still written, and with the face's own number, so the first face shows ID 1.
TEST(LevelData, FaceNumbersOutOfSequenceAreReportedOncePerFace) {
    GeoFixture g;
    std::swap(g.doc.world().brushes[0].faces[0].faceNumber, g.doc.world().brushes[0].faces[1].faceNumber);
    LogLines lines;
    const std::vector<std::string> geo = crlfLines(format_level_data(g.doc, g.materials, lines.log));
    EXPECT_EQ(lines.errors, std::vector<std::string>(2, "Potansiyel hata. Poligon sayilari esit degil!!!\n"));
    EXPECT_EQ(geo[3], "ID: 1");
}

TEST(EntityPart, KeysNumbersAndFaceRanges) {
    MapDocument doc = mapOf({testmap::box({0, 0, 0}, {64, 64, 64})});
    doc.world().setKey("message", "Ornek \"oda\"");
    Entity point = light({1, 2, 3}, "255 255 255 10");
    doc.entities.push_back(point);
    Entity door = testmap::entityOf("func_kapi");
    door.brushes.push_back(Brush());  // no faces: skipped when finding the range
    door.brushes.push_back(testmap::box({100, 0, 0}, {164, 64, 64}));
    doc.entities.push_back(door);
    number_faces(doc);
    const std::vector<std::string> ent = crlfLines(format_entities(doc));
    // Quotes inside a value are written as they are, without escaping. endpoly is one past the
    // last face: the world has 0 to 6 and the door 6 to 12. An entity without faces gets 0 and 1,
    // and entityno counts from the world as 0.
    const std::vector<std::string> expected = {
        "NEntities: 3",
        "{", "\"classname\" \"worldspawn\"", "\"message\" \"Ornek \"oda\"\"", "\"entityno\" \"0\"",
        "\"beginpoly\" \"0\"", "\"endpoly\" \"6\"", "}",
        "{", "\"classname\" \"isik_lamba\"", "\"origin\" \"1 2 3\"", "\"_light\" \"255 255 255 10\"",
        "\"entityno\" \"1\"", "\"beginpoly\" \"0\"", "\"endpoly\" \"1\"", "}",
        "{", "\"classname\" \"func_kapi\"", "\"entityno\" \"2\"", "\"beginpoly\" \"6\"", "\"endpoly\" \"12\"", "}"};
    EXPECT_EQ(ent, expected);
}

}  // namespace
