/*
 * Tests the binary STM mesh format in both directions. Documents are written and read back, while
 * hand-made byte strings give the reader input the writer would not produce: false counts, bad
 * indices, values out of range and cut data. The in-memory functions are tested first; the fixture
 * at the end gives the import and export functions a folder of their own on disk. Throughout, a
 * refused read must leave no partial result behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>

#include "MeshFixtures.h"
#include "meshio/StmFile.h"

using namespace meshfixtures;

namespace {

// Name, vertex count, triangle count and texture make 200 bytes. With the 8 bytes of magic and
// mesh count in front, the first record has its vertex count at offset 72 and its triangle count
// at 76.
constexpr size_t kRecordHeader = 64 + 4 + 4 + 128;

// One record by hand: name, counts, texture, then the vertex and index bytes given.
std::string stmFile(int32_t meshCount, const std::string& records) {
    std::string s = "STM0";
    putU32(s, uint32_t(meshCount));
    return s + records;
}
// The counts are written as given and not checked against the data, which is how the malformed
// cases are built. A negative count goes out as its two's complement bits. Each vertex takes five
// floats (x, y, z, s, t), each triangle three indices.
std::string record(int32_t vertexCount, int32_t triangleCount, const std::vector<float>& vertices,
                   const std::vector<int32_t>& indices, const std::string& name = "m") {
    std::string s = name;
    s.resize(64, '\0');
    putU32(s, uint32_t(vertexCount));
    putU32(s, uint32_t(triangleCount));
    std::string texture = "tex/stone";
    texture.resize(128, '\0');
    s += texture;
    for (float f : vertices) putF32(s, f);
    for (int32_t i : indices) putU32(s, uint32_t(i));
    return s;
}
// Three vertices of a right triangle: (0, 0, 0), (1, 0, 0) and (0, 1, 0), each with s = x and t =
// y.
const std::vector<float> kThreeVertices = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};

TEST(StmFile, CubeWithOwnSideCoordinatesRoundTrips) {
    const Mesh cube = texturedCube("kutu", "tex/wall");
    const MapDocument doc = documentWith({cube});
    std::string bytes;
    ASSERT_TRUE(write_stm(doc, false, bytes));
    EXPECT_EQ(bytes.substr(0, 4), "STM0");
    EXPECT_EQ(getU32(bytes, 4), 1u);
    EXPECT_EQ(getU32(bytes, 8 + 64), 24u);  // 8 positions, 4 coordinate pairs on each of 6 sides
    EXPECT_EQ(getU32(bytes, 8 + 68), 12u);
    // A vertex takes 20 bytes and a triangle 12, so the file has 8 + 200 + 480 + 144 = 832 bytes.
    EXPECT_EQ(bytes.size(), 8 + kRecordHeader + 24 * 20 + 12 * 12);

    std::vector<Mesh> meshes;
    std::string error;
    ASSERT_TRUE(read_stm(bytes, meshes, &error)) << error;
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh& m = meshes[0];
    EXPECT_EQ(m.name, "kutu");
    EXPECT_EQ(m.textureName, "tex/wall");
    EXPECT_EQ(m.vertices.size(), 8u);  // welded again by position
    // The cube's 12 edges and one diagonal on each of its 6 sides. Without the weld, sides would
    // not share edges and the number would be higher.
    EXPECT_EQ(m.edges.size(), 18u);
    EXPECT_EQ(cornersOf(m), cornersOf(cube));
    // Prepared for drawing: unit normals and bounds.
    for (const MeshTriangle& t : m.triangles) EXPECT_NEAR(length(t.normal), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 1.0f);
    EXPECT_FLOAT_EQ(m.bounds.min.z, 0.0f);
}

TEST(StmFile, OnlySelectedWritesTheSelectedMeshesInDocumentOrder) {
    Mesh a = texturedCube("a", "t1"), b = texturedCube("b", "t2"), c = texturedCube("c", "t3");
    b.selected = 1;
    c.selected = 1;
    const MapDocument doc = documentWith({a, b}, {c});
    std::string bytes;
    std::vector<Mesh> meshes;

    ASSERT_TRUE(write_stm(doc, true, bytes));
    ASSERT_TRUE(read_stm(bytes, meshes));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].name, "b");
    EXPECT_EQ(meshes[1].name, "c");

    ASSERT_TRUE(write_stm(doc, false, bytes));
    // The vector still holds the two meshes of the read before; a size of 3 and not 5 shows that
    // reading replaces the contents.
    ASSERT_TRUE(read_stm(bytes, meshes));
    EXPECT_EQ(meshes.size(), 3u);

    const MapDocument none = documentWith({a});
    // Nothing selected is no failure: the result is a valid file of 8 bytes with a mesh count of
    // 0.
    ASSERT_TRUE(write_stm(none, true, bytes));
    EXPECT_EQ(bytes, stmFile(0, ""));
}

TEST(StmFile, NamesAreCutToTheirFields) {
    // A 70 character name fills its 64 byte field with no zero at the end, so the reader must stop
    // at the field's width. The 127 character texture leaves room for just one zero and must
    // survive whole.
    Mesh m = texturedCube(std::string(70, 'n'), std::string(127, 't'));
    std::string bytes;
    ASSERT_TRUE(write_stm(documentWith({m}), false, bytes));
    std::vector<Mesh> meshes;
    ASSERT_TRUE(read_stm(bytes, meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, std::string(64, 'n'));
    EXPECT_EQ(meshes[0].textureName, std::string(127, 't'));
}

TEST(StmFile, MalformedFilesAreRefused) {
    const std::string good = record(3, 1, kThreeVertices, {0, 1, 2});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Counts must be checked against the bytes left before they are used: 0x7FFFFFFF vertices of
    // 20 bytes do not even fit a 32-bit size. In "triangles cut" two triangles need six indices
    // and five are there. The position 2e6 is finite, but still beyond what the reader accepts.
    const Case cases[] = {
        {"empty", ""},
        {"wrong magic", "STM1" + stmFile(0, "").substr(4)},
        {"count missing", "STM0"},
        {"negative mesh count", stmFile(-1, "")},
        {"mesh count beyond the file", stmFile(0x7FFFFFFF, good)},
        {"second record missing", stmFile(2, good)},
        {"record header cut", stmFile(1, good.substr(0, 100))},
        {"negative vertex count", stmFile(1, record(-3, 1, kThreeVertices, {0, 1, 2}))},
        {"huge vertex count", stmFile(1, record(0x7FFFFFFF, 1, kThreeVertices, {0, 1, 2}))},
        {"huge triangle count", stmFile(1, record(3, 0x7FFFFFFF, kThreeVertices, {0, 1, 2}))},
        {"triangles cut", stmFile(1, record(3, 2, kThreeVertices, {0, 1, 2, 0, 1}))},
        {"index past the vertices", stmFile(1, record(3, 1, kThreeVertices, {0, 1, 3}))},
        {"negative index", stmFile(1, record(3, 1, kThreeVertices, {0, -1, 2}))},
        {"position not a number", stmFile(1, record(3, 1, {0, 0, 0, 0, 0, 1, std::nanf(""), 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2}))},
        {"enormous position", stmFile(1, record(3, 1, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2e6f, 0, 0, 1}, {0, 1, 2}))},
        {"texture coordinate infinite", stmFile(1, record(3, 1, {0, 0, 0, 0, 0, 1, 0, 0, 1, INFINITY, 0, 1, 0, 0, 1}, {0, 1, 2}))},
    };
    for (const Case& c : cases) {
        // Starts with one mesh in the vector, so the check for empty below shows that a refused
        // read clears it.
        std::vector<Mesh> meshes{Mesh()};
        std::string error;
        EXPECT_FALSE(read_stm(c.bytes, meshes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(meshes.empty()) << c.what;
    }
    std::vector<Mesh> meshes;
    EXPECT_TRUE(read_stm(stmFile(1, good), meshes));  // the cases differ from this one by their fault only
    EXPECT_EQ(meshes.size(), 1u);
}

TEST(StmFile, ImportWeldsPositionsWithinTheWeldDistance) {
    // Vertex 3 lies 0.015 from vertex 0 with other coordinates, vertex 4 0.03 away from vertex 1.
    const std::vector<float> five = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0.005f, 0.01f, 0, 0.5f, 0.5f,
                                     1.03f, 0, 0, 1, 1};
    std::vector<Mesh> meshes;
    ASSERT_TRUE(read_stm(stmFile(1, record(5, 2, five, {0, 1, 2, 3, 4, 2})), meshes));
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh& m = meshes[0];
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.triangles[1].v[0], m.triangles[0].v[0]);
    // File vertex 3 was merged into vertex 0, so file vertex 4 moves up to index 3. Indices in the
    // mesh are therefore not those of the file.
    EXPECT_EQ(m.triangles[1].v[1], 3u);
    EXPECT_EQ(m.triangles[1].st[0], (TexPair{0.5f, 0.5f}));  // the corner keeps its own coordinates
    // The triangles are now (0, 1, 2) and (0, 3, 2); they share the edge 0-2, which leaves 3 + 3 -
    // 1 = 5.
    EXPECT_EQ(m.edges.size(), 5u);
}

TEST(StmFile, ControlCharactersInNamesBecomeUnderscores) {
    std::vector<Mesh> meshes;
    ASSERT_TRUE(read_stm(stmFile(1, record(3, 1, kThreeVertices, {0, 1, 2}, "a\nb\rc")), meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "a_b_c");
}

// Two meshes matter here: a cut right after the first record leaves a complete mesh, and the file
// must be refused all the same because the count says 2.
TEST(StmFile, EveryTruncationOfAWrittenFileIsRefused) {
    std::string bytes;
    ASSERT_TRUE(write_stm(documentWith({texturedCube("a", "t"), texturedCube("b", "u")}), false, bytes));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<Mesh> meshes;
        EXPECT_FALSE(read_stm(bytes.substr(0, cut), meshes)) << "cut at " << cut;
    }
}

// Gives each test a folder named after the process and the test, so parallel runs do not meet.
// TearDown also runs after a failed ASSERT, which removes the folder in that case too.
class StmFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("stm_test_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(StmFiles, ImportAddsToTheWorldAndARefusedFileChangesNothing) {
    const std::string path = (dir / "a.stm").string();
    ASSERT_TRUE(export_stm(documentWith({texturedCube("a", "t")}, {texturedCube("b", "u")}), path, false));

    MapDocument target = documentWith({texturedCube("old", "x")});
    std::string error;
    ASSERT_TRUE(import_stm(target, path, &error)) << error;
    ASSERT_EQ(target.world().meshes.size(), 3u);
    EXPECT_EQ(target.world().meshes[1].name, "a");
    // Mesh b came from another entity than a. Both end up in the target's world, behind the mesh
    // already there.
    EXPECT_EQ(target.world().meshes[2].name, "b");
    EXPECT_EQ(target.world().meshes[2].texturePath, "u");  // resolved like the document's textures

    const std::string bad = (dir / "bad.stm").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the import opens it. Its first record is good and the second is missing, so a
    // reader that added meshes as it went would leave one behind.
    std::ofstream(bad, std::ios::binary) << stmFile(2, record(3, 1, kThreeVertices, {0, 1, 2}));
    EXPECT_FALSE(import_stm(target, bad, &error));
    EXPECT_EQ(target.world().meshes.size(), 3u);
    EXPECT_FALSE(import_stm(target, (dir / "missing.stm").string(), &error));
    EXPECT_NE(error.find("missing.stm"), std::string::npos);
}

TEST_F(StmFiles, AFailedExportLeavesNoFile) {
    const std::filesystem::path path = dir / "no_such_dir" / "a.stm";
    std::string error;
    EXPECT_FALSE(export_stm(documentWith({texturedCube("a", "t")}), path.string(), false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
