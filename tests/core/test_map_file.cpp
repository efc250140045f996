/*
 * Checks reading and writing of map text, from a single face's flags up to whole files and
 * prefabs. Most tests take small text blocks, change a piece by search and replace, load the
 * result into a MapDocument and inspect the entities that come out. Round trips feed saveToText
 * back into loadFromText, and the malformed inputs run from a table through one shared set of
 * limits. Tests that touch the disk work in a temporary folder, and those that expect a message
 * capture the console before loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "core/Console.h"
#include "core/MapDocument.h"
#include "core/MapFile.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

// A 64 unit cube. Tests edit this text by searching for exact pieces of it, so spacing and digits
// matter: if a piece is not found, std::string::replace gets npos and throws. A search hits the
// first match, which for the texture values is the "top" line.
const char* kBoxBrush =
    "{\n"
    "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) top [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) bottom [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) s1 [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) s2 [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) s3 [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) s4 [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "}\n";

const char* kPatch = kPatchBlock;
const char* kMesh = kMeshBlock;

// Passing keys replaces the default pair altogether, so a caller that wants a world must include
// the classname itself.
std::string worldWith(const std::string& blocks, const std::string& keys = "\"classname\" \"worldspawn\"\n") {
    return "{\n" + keys + blocks + "}\n";
}

using testsupport::ConsoleCapture;

// The result of loadFromText is dropped here; a failed load shows up in the caller's checks on the
// document instead.
MapDocument read(const std::string& text) {
    MapDocument doc;
    doc.loadFromText(text);
    return doc;
}

TEST(MapReader, ReadsBrushPatchMeshAndKeys) {
    MapDocument doc = read(worldWith(std::string(kBoxBrush) + kPatch + kMesh) +
                           "{\n\"classname\" \"isik_lamba\"\n\"origin\" \"1 2 3\"\n}\n");
    ASSERT_EQ(doc.entityCount(), 2u);
    const Entity& w = doc.entities[0];
    ASSERT_EQ(w.brushes.size(), 1u);
    EXPECT_EQ(w.brushes[0].faces.size(), 6u);
    EXPECT_EQ(w.brushes[0].faces[0].texture.textureName, "top");
    EXPECT_NEAR(w.brushes[0].faces[0].normal.z, 1.0f, 1e-6f);
    ASSERT_EQ(w.patches.size(), 1u);
    EXPECT_EQ(w.patches[0].rows, 3);
    EXPECT_EQ(w.patches[0].textureName, "patch/tex");
    // Row 1, column 1 is the middle point of the 3 by 3 grid.
    EXPECT_FLOAT_EQ(w.patches[0].at(1, 1).z, 4.0f);
    EXPECT_FLOAT_EQ(w.patches[0].at(2, 1).s, 0.5f);
    ASSERT_EQ(w.meshes.size(), 1u);
    EXPECT_EQ(w.meshes[0].name, "mesh0007");
    EXPECT_EQ(w.meshes[0].textureName, "mesh/tex");
    EXPECT_EQ(w.meshes[0].edges.size(), 3u);
    EXPECT_FLOAT_EQ(w.meshes[0].triangles[0].st[1].s, 1.0f);
    EXPECT_EQ(doc.entities[1].className(), "isik_lamba");
}

TEST(MapReader, FlagsAndSurfaceString) {
    // The rest field is the text that follows the scales on the first face line; flags and surface
    // are what must be read from it. When the rest is too long the flags are lost along with the
    // string: the 300 letters make 305 characters, and the 8 in front of them reads as 0.
    struct Case { std::string rest; int flags; std::string surface; };
    const Case cases[] = {
        {" 8 \"lite 1 1 1 300\"", 8, "lite 1 1 1 300"},
        {" 9", 9, ""},                                   // no surface string part
        {" 8 \"" + std::string(300, 'a') + "\"", 0, ""},  // rest longer than 255 characters
        {" x \"abc\"", 0, ""},                            // no integer
    };
    for (const Case& c : cases) {
        std::string brush = kBoxBrush;
        // The piece searched for is six characters long including the line end, so the replacement
        // has to add its own "\n".
        size_t pos = brush.find(" 0 \"\"\n");  // the first face's flags and surface
        brush.replace(pos, 6, c.rest + "\n");
        MapDocument doc = read(worldWith(brush));
        ASSERT_EQ(doc.entityCount(), 1u);
        const Face& top = doc.entities[0].brushes[0].faces[0];
        EXPECT_EQ(top.texture.flags, c.flags) << c.rest.substr(0, 20);
        EXPECT_EQ(top.texture.surface, c.surface) << c.rest.substr(0, 20);
    }
}

// The axes (1,1,0) and (0,-1,0) have a dot product of -1, so they are not perpendicular. The
// reader keeps the direction of their cross product as the projection normal and derives new axes
// from it. The fourth number in each bracket is the offset, 3 and 5, and survives the change.
TEST(MapReader, NonPerpendicularAxesAreRederived) {
    std::string brush = kBoxBrush;
    brush.replace(brush.find("[ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1"), 31, "[ 1 1 0 3 ] [ 0 -1 0 5 ] 0 2 2");
    MapDocument doc = read(worldWith(brush));
    const Face& top = doc.entities[0].brushes[0].faces[0];
    EXPECT_NEAR(dot(top.uAxis, top.vAxis), 0.0f, 1e-6f);
    EXPECT_NEAR(top.texture.projectionNormal.z, -1.0f, 1e-6f);  // (1,1,0) x (0,-1,0)
    EXPECT_FLOAT_EQ(top.texture.uOffset, 3.0f);
    EXPECT_FLOAT_EQ(top.texture.vOffset, 5.0f);
    EXPECT_FLOAT_EQ(top.texture.uScale, 2.0f);
}

TEST(MapReader, BlockKindByFirstLetter) {
    // "p" before "(" marks a patch even when the word is misspelt; "(" first marks a brush.
    std::string patch = kPatch;
    // Both words have nine letters and share only the first one and a few in the middle, so the
    // kind cannot come from matching the whole word.
    patch.replace(patch.find("patchDef2"), 9, "pXtchDef9");
    MapDocument doc = read(worldWith(patch + kBoxBrush));
    EXPECT_EQ(doc.entities[0].patches.size(), 1u);
    EXPECT_EQ(doc.entities[0].brushes.size(), 1u);
}

// Gives the top face a rotation, unequal scales, flags and a surface string, then goes through
// text twice. The third document is compared with the first, so a loss or drift in either pass
// counts.
TEST(MapRoundTrip, WriteReadWriteKeepsEverything) {
    std::string brush = kBoxBrush;
    brush.replace(brush.find(" 0 1 1 0 \"\""), 11, " 30 0.5 2 8 \"lite 1 0 0 200\"");
    MapDocument doc = read(worldWith(brush + kPatch + kMesh, "\"classname\" \"worldspawn\"\n\"empty\" \"\"\n"));
    std::string first = doc.saveToText();
    EXPECT_EQ(first.find("\"empty\""), std::string::npos);  // empty values are not written
    MapDocument again = read(first);
    std::string second = again.saveToText();
    MapDocument third = read(second);
    const Face& a = doc.entities[0].brushes[0].faces[0];
    const Face& b = third.entities[0].brushes[0].faces[0];
    EXPECT_EQ(b.texture.textureName, a.texture.textureName);
    EXPECT_NEAR(b.texture.rotation, 30.0f, 1e-4f);
    EXPECT_NEAR(b.texture.uScale, 0.5f, 1e-6f);
    EXPECT_EQ(b.texture.flags, 8);
    EXPECT_EQ(b.texture.surface, "lite 1 0 0 200");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.texture.projectionNormal[i], a.texture.projectionNormal[i], 1e-5f);
    ASSERT_EQ(third.entities[0].brushes[0].faces.size(), 6u);
    // Planes are compared by normal and distance rather than by their points, so a plane described
    // through other points on it still passes.
    for (size_t f = 0; f < 6; ++f) {
        const Face& x = doc.entities[0].brushes[0].faces[f];
        const Face& y = third.entities[0].brushes[0].faces[f];
        EXPECT_NEAR(dot(x.normal, y.normal), 1.0f, 1e-6f);
        EXPECT_NEAR(x.planeDistance(), y.planeDistance(), 1e-3f);
    }
    EXPECT_EQ(third.entities[0].patches[0].points.size(), 9u);
    EXPECT_EQ(third.entities[0].meshes[0].triangles.size(), 1u);
    // Pins the exact layout of a triangle line: three vertex indices, then six texture numbers
    // with six decimals, and no space before the closing bracket.
    EXPECT_NE(second.find("( 0 1 2 0.000000 0.000000 1.000000 0.000000 0.000000 1.000000)\n"), std::string::npos);
    EXPECT_NE(second.find("( 3 3 0 0 0 )\n"), std::string::npos);
}

TEST(MapWriter, OnlySelectedAndPrefabRules) {
    MapDocument doc;
    Entity w;
    w.setKey("classname", "worldspawn");
    w.addBrush(boxBrush({0, 0, 0}, {8, 8, 8}, "unselected"));
    // addBrush returns a reference to the brush held by w, so only that brush is marked; the world
    // entity itself stays unselected.
    w.addBrush(boxBrush({16, 0, 0}, {24, 8, 8}, "picked")).selected = 1;
    doc.appendEntity(w);
    Entity light;
    light.setKey("classname", "isik_lamba");
    light.setKey("origin", "0 0 0");
    doc.appendEntity(light);
    Entity door;
    door.setKey("classname", "func_door");
    door.addBrush(boxBrush({32, 0, 0}, {40, 8, 8}, "door"));
    // Only the entity is marked here, not its brush, yet the brush is to be written with it.
    door.selected = 1;
    doc.appendEntity(door);

    std::string out;
    // With true as the last argument only selected content is written, and an entity with nothing
    // selected adds no text, not even empty braces.
    writeEntity(doc.entities[1], out, true);
    EXPECT_TRUE(out.empty());  // an unselected point entity contributes nothing

    const testsupport::TempFolder folder;
    const std::string path = folder.file("prefab.map");
    ASSERT_TRUE(savePrefab(doc, path));
    std::string text = testsupport::readFile(path);
    EXPECT_NE(text.find("picked"), std::string::npos);
    EXPECT_EQ(text.find("unselected"), std::string::npos);
    EXPECT_EQ(text.find("isik_lamba"), std::string::npos);
    EXPECT_NE(text.find("door"), std::string::npos);  // selected entity written completely
}

TEST(Prefab, InsertMergesOwnWorldIntoEditingWorld) {
    const testsupport::TempFolder folder;
    const std::filesystem::path path = folder.file("prefab.map");
    {
        // The inner block closes the stream, which flushes the text to disk before insertPrefab
        // opens the file.
        std::ofstream out(path);
        out << worldWith(kBoxBrush) << "{\n\"classname\" \"isik_lamba\"\n\"origin\" \"0 0 0\"\n}\n";
    }
    MapDocument doc;
    Entity w;
    w.setKey("classname", "worldspawn");
    doc.appendEntity(w);
    ASSERT_TRUE(insertPrefab(doc, path.string(), 3, 3));
    // One world here plus two entities in the prefab give two, because the prefab's world hands
    // its brush to the existing one. What was inserted arrives selected.
    ASSERT_EQ(doc.entityCount(), 2u);
    ASSERT_EQ(doc.world().brushes.size(), 1u);
    EXPECT_EQ(doc.world().brushes[0].selected, 1);
    EXPECT_EQ(doc.entities[1].selected, 1);
    EXPECT_FALSE(insertPrefab(doc, "/nonexistent/prefab.map", 3, 3));
}

TEST(MapFile, LoadProgressAndMissingFile) {
    MapDocument doc;
    EXPECT_FALSE(doc.load("/nonexistent/file.map"));
    EXPECT_EQ(doc.entityCount(), 0u);
    std::vector<std::pair<long, long>> calls;
    // Collects every progress call as a pair of position and length; the lambda holds calls by
    // reference, so the vector must outlive the loading.
    doc.progress = [&](long p, long l) { calls.push_back({p, l}); };
    std::string text = worldWith(kBoxBrush);
    doc.loadFromText(text);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (std::pair<long, long>{0, static_cast<long>(text.size())}));
    // The last call goes back to position 0 with the full length, the same pair as the first. At
    // least three calls therefore means at least one in between.
    EXPECT_EQ(calls.back(), (std::pair<long, long>{0, static_cast<long>(text.size())}));
}

TEST(MapFile, FailedSaveKeepsPreviousFile) {
    const testsupport::TempFolder folder;
    const std::filesystem::path dir = folder.path();
    auto target = dir / "keep.map";
    { std::ofstream(target) << "previous"; }
    MapDocument doc = read(worldWith(kBoxBrush));
    // A directory where the temporary file would go makes the write fail.
    EXPECT_FALSE(doc.save((dir / "missing_dir" / "x.map").string()));
    // Without write permission on the folder no new file can be created in it, while "keep.map"
    // can still be read.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool wrote = doc.save(target.string());
    // Permissions are restored before the checks, so the folder can be cleaned up however they
    // turn out.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    const std::string content = testsupport::readFile(target);
    if (!wrote) EXPECT_EQ(content, "previous");  // root may still write: then the save is whole
    else EXPECT_NE(content.find("worldspawn"), std::string::npos);
}

// Malformed input: the reader must finish, keep the document consistent and say what it refused.
struct BadCase {
    const char* name;
    std::string text;
    // Number of entities the document must hold after the load, including the entity that
    // contained the bad part.
    size_t entities;
    const char* message;  // expected in the console output, or nullptr
};

// Each text breaks one thing in otherwise valid input. Replacements are made on copies, so the
// shared blocks stay intact for the other tests.
std::vector<BadCase> badCases() {
    std::string manyFaces = "{\n";
    // The same plane 150 times, well past the limit of 100 faces; the loop below does the same for
    // keys, 200 against 127.
    for (int i = 0; i < 150; ++i) manyFaces += "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n";
    manyFaces += "}\n";
    std::string manyKeys = "{\n";
    for (int i = 0; i < 200; ++i) manyKeys += "\"k" + std::to_string(i) + "\" \"v\"\n";
    manyKeys += "}\n";
    std::string patchEven = kPatch;
    // The first two numbers are the grid size. An even size, a negative one and a huge one are all
    // refused, while the world around the patch is kept.
    patchEven.replace(patchEven.find("( 3 3 0 0 0 )"), 13, "( 2 3 0 0 0 )");
    std::string patchHuge = kPatch;
    // 999999 times 999999 is about 10^12, which does not fit in 32 bits, so a size check on a
    // 32-bit product could be fooled.
    patchHuge.replace(patchHuge.find("( 3 3 0 0 0 )"), 13, "( 999999 999999 0 0 0 )");
    std::string patchNeg = kPatch;
    patchNeg.replace(patchNeg.find("( 3 3 0 0 0 )"), 13, "( -3 3 0 0 0 )");
    std::string meshHuge = kMesh;
    // The header promises two billion entries that the text does not contain, so the counts have
    // to be judged before memory is set aside for them.
    meshHuge.replace(meshHuge.find("( 3 1 )"), 7, "( 2000000000 5 )");
    std::string meshBadIndex = kMesh;
    // The mesh has no vertex 7, so using this index unchecked would read past the vertex list.
    meshBadIndex.replace(meshBadIndex.find("( 0 1 2 "), 8, "( 0 1 7 ");
    std::string nanBrush = kBoxBrush;
    nanBrush.replace(nanBrush.find("( 0 0 64 )"), 10, "( nan 0 64 )");
    std::string hugeBrush = kBoxBrush;
    hugeBrush.replace(hugeBrush.find("( 0 0 64 )"), 10, "( 1e30 0 64 )");
    std::string longTexture = kBoxBrush;
    longTexture.replace(longTexture.find("top"), 3, std::string(500, 'T'));
    // Input that ends inside an entity leaves no entity at all, hence the count of 0 in the "cut"
    // cases. Content that is refused or shortened inside a closed entity leaves the entity in
    // place, hence the 1. The stray characters ahead of the first block cost neither of the two
    // entities that follow.
    return {
        {"cut inside brush", worldWith("") .substr(0, 20) + "{\n( 0 0 64 ) ( 0 64", 0, nullptr},
        {"cut inside patch", "{\n\"classname\" \"worldspawn\"\n" + std::string(kPatch).substr(0, 60), 0, nullptr},
        {"cut inside mesh", "{\n\"classname\" \"worldspawn\"\n" + std::string(kMesh).substr(0, 50), 0, nullptr},
        {"cut inside key", "{\n\"classname\" \"worlds", 0, nullptr},
        {"stray quote and brace", "}\"{\n\"a\" \"b\"\n}\n{\n\"c\" \"d\"\n}\n", 2, nullptr},
        {"empty brush block", worldWith("{\n}\n" + std::string(kPatch)), 1, nullptr},
        {"too many faces", worldWith(manyFaces), 1, "more than 100 faces"},
        {"too many keys", manyKeys, 1, "more than 127 keys"},
        {"even patch grid", worldWith(patchEven), 1, "refused"},
        {"huge patch grid", worldWith(patchHuge), 1, "refused"},
        {"negative patch grid", worldWith(patchNeg), 1, "refused"},
        {"huge mesh counts", worldWith(meshHuge), 1, "refused"},
        {"triangle index outside", worldWith(meshBadIndex), 1, "outside the vertex list"},
        {"nan coordinate", worldWith(nanBrush), 1, "invalid or enormous"},
        {"enormous coordinate", worldWith(hugeBrush), 1, "invalid or enormous"},
        {"long texture name", worldWith(longTexture), 1, "texture name cut"},
        {"long key", "{\n\"" + std::string(9000, 'k') + "\" \"v\"\n}\n", 1, "key cut"},
    };
}

// Runs every bad text through the same checks. The limits are tested for all cases, not just for
// the one aimed at a given limit, so a side effect of one refusal on other data would also be
// caught.
TEST(MapReader, MalformedInputIsRefusedWithAMessage) {
    for (const BadCase& c : badCases()) {
        // Made anew for each case, so a message printed for an earlier text cannot satisfy a later
        // one.
        ConsoleCapture console;
        MapDocument doc;
        doc.loadFromText(c.text);
        EXPECT_EQ(doc.entityCount(), c.entities) << c.name;
        // A null message means none is required; it does not assert that the console stayed
        // silent.
        if (c.message) {
            EXPECT_NE(console.text.find(c.message), std::string::npos) << c.name << ": " << console.text;
        }
        for (const Entity& e : doc.entities) {
            EXPECT_LE(e.keys.size(), Entity::kMaxKeys) << c.name;
            for (const KeyValue& kv : e.keys) EXPECT_LE(kv.key.size(), KeyValue::kMaxLength) << c.name;
            for (const Brush& b : e.brushes) {
                EXPECT_LE(b.faces.size(), 100u) << c.name;
                for (const Face& f : b.faces) EXPECT_LE(f.texture.textureName.size(), 127u) << c.name;
            }
            for (const Patch& p : e.patches) EXPECT_TRUE(p.isValidGrid()) << c.name;
            for (const Mesh& m : e.meshes)
                for (const MeshTriangle& t : m.triangles)
                    for (uint32_t v : t.v) EXPECT_LT(v, m.vertices.size()) << c.name;
        }
        // Whatever was kept must write and read back.
        MapDocument again;
        // Only the entity count is compared, since shortened names and dropped faces have already
        // been settled by the first load.
        again.loadFromText(doc.saveToText());
        EXPECT_EQ(again.entityCount(), doc.entityCount()) << c.name;
    }
}

TEST(MapReader, MoreThanTenThousandEntitiesAreRefused) {
    std::string text;
    // Five entities more than the table holds. Each has a classname and an origin but no geometry,
    // which keeps the text small.
    for (int i = 0; i < 10005; ++i) text += "{\n\"classname\" \"info\"\n\"origin\" \"0 0 0\"\n}\n";
    ConsoleCapture console;
    MapDocument doc;
    doc.loadFromText(text);
    EXPECT_EQ(doc.entityCount(), MapDocument::kMaxEntities);
    EXPECT_NE(console.text.find("more than 10000 entities"), std::string::npos);
}

TEST(MapReader, CrLfLineEndsReadTheSame) {
    std::string text = worldWith(std::string(kBoxBrush) + kPatch + kMesh);
    std::string crlf;
    // Puts '\r' in front of every '\n', so both texts have the same lines and differ only in how
    // they end.
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    MapDocument a = read(text), b = read(crlf);
    // Comparing the written text covers everything the writer puts out; the names below are
    // checked directly, as a '\r' kept at the end of one is hard to see.
    EXPECT_EQ(a.saveToText(), b.saveToText());
    EXPECT_EQ(b.entities[0].meshes[0].name, "mesh0007");
    EXPECT_EQ(b.entities[0].patches[0].textureName, "patch/tex");
}

}  // namespace

namespace {

// A byte no map holds is reported where it stands, wherever it falls among the blocks the whole
// text is tested in; the control characters a map may hold and bytes past 0x7f are not such bytes.
TEST(MapReader, ForeignByteIsFoundWhereverItStands) {
    std::string brushes;
    // Twelve copies make the text several thousand characters long, so position 1000 and the ones
    // counted from the end fall well apart.
    for (int i = 0; i < 12; ++i) brushes += kBoxBrush;
    const std::string clean =
        worldWith(brushes, "\"classname\" \"worldspawn\"\n\"message\" \"\t\v\f\x1a caf\xc3\xa9 \xff\"\n");
    {
        MapDocument doc;
        MapLoadResult result;
        EXPECT_TRUE(doc.loadFromText(clean, &result));
        EXPECT_EQ(result.problem, MapLoadResult::Problem::None);
    }
    // The positions sit on both sides of multiples of 64, where a search by blocks could skip a
    // byte, and near the end, where the last stretch may not fill a block.
    const size_t positions[] = {0, 1, 63, 64, 65, 127, 128, 1000, clean.size() - 66, clean.size() - 2,
                                clean.size() - 1};
    for (const size_t pos : positions) {
        // '\x1b' comes directly after '\x1a', which the accepted text contains, and '\x7f'
        // directly before the accepted high bytes, so both edges are tested. '\0' must not be
        // taken for the end of the text.
        for (const char bad : {'\0', '\x01', '\x1b', '\x7f'}) {
            std::string text = clean;
            text[pos] = bad;
            const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + pos, '\n'));
            MapDocument doc;
            MapLoadResult result;
            EXPECT_FALSE(doc.loadFromText(text, &result));
            EXPECT_EQ(result.problem, MapLoadResult::Problem::ForeignByte) << pos;
            EXPECT_EQ(result.line, line) << pos;
            EXPECT_EQ(result.value, static_cast<unsigned char>(bad)) << pos;
        }
    }
}

}  // namespace
