/*
 * Checks the 3DS writer and reader in two ways: cubes are exported and read back, and files are
 * assembled by hand from nested chunks to reach cases that the writer does not produce. The small
 * builders nest in the order of the format, from lists to object to file, and each computes its
 * length from the finished body. Damaged files are made by altering a length or count afterwards.
 * Refusal must leave no meshes behind, while merely unusable objects are skipped and reading
 * succeeds.
 */
#include <gtest/gtest.h>

#include <map>

#include "MeshFixtures.h"
#include "meshio/File3ds.h"
#include "tests/support/ConsoleCapture.h"

using namespace meshfixtures;

namespace {

// The stored length includes the six header bytes, so an empty body gives a chunk of length 6, the
// smallest valid one.
std::string chunk(uint16_t id, const std::string& body) {
    std::string s;
    putU16(s, id);
    putU32(s, uint32_t(body.size() + 6));
    return s + body;
}
// A 16-bit count followed by 12 bytes per point: four points make a chunk of 6 + 2 + 48 = 56
// bytes.
std::string points(const std::vector<Vector3>& ps) {
    std::string b;
    putU16(b, uint16_t(ps.size()));
    for (const Vector3& p : ps) putF32(b, p.x), putF32(b, p.y), putF32(b, p.z);
    return chunk(0x4110, b);
}
std::string uvs(const std::vector<TexPair>& st) {
    std::string b;
    putU16(b, uint16_t(st.size()));
    for (const TexPair& p : st) putF32(b, p.s), putF32(b, p.t);
    return chunk(0x4140, b);
}
// Each face takes eight bytes, three point indices and a flag word. Sub-chunks follow the counted
// faces inside the same chunk, so a reader finds them only by stepping over exactly that many
// faces.
std::string faces(const std::vector<std::array<uint16_t, 3>>& fs, const std::string& subChunks = "") {
    std::string b;
    putU16(b, uint16_t(fs.size()));
    for (const auto& f : fs) putU16(b, f[0]), putU16(b, f[1]), putU16(b, f[2]), putU16(b, 7);
    return chunk(0x4120, b + subChunks);
}
std::string object(const std::string& name, const std::string& triangleChunks, const std::string& siblings = "") {
    // The terminator is added as a character; a "\0" literal would append nothing, since it reads
    // as an empty string.
    return chunk(0x4000, name + '\0' + chunk(0x4100, triangleChunks) + siblings);
}
std::string file(const std::string& objects) {
    std::string version;
    putU32(version, 3);
    return chunk(0x4D4D, chunk(0x0002, version) + chunk(0x3D3D, chunk(0x3D3E, version) + objects));
}
// Sets the length field of the chunk that starts at byte `at`.
void setChunkLength(std::string& bytes, size_t at, uint32_t length) {
    std::string field;
    putU32(field, length);
    // Only the number changes: the data keeps its size and the enclosing chunks keep their
    // lengths, which is what makes the nesting inconsistent.
    bytes.replace(at + 2, 4, field);
}
const std::vector<Vector3> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<TexPair> kQuadSt = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<std::array<uint16_t, 3>> kQuadFaces = {{0, 1, 2}, {0, 2, 3}};

// Chunk id -> length of every chunk in a written file, walking the containers.
void walk(const std::string& s, size_t from, size_t to, std::multimap<uint16_t, uint32_t>& found) {
    for (size_t at = from; at + 6 <= to;) {
        const uint16_t id = getU16(s, at);
        const uint32_t length = getU32(s, at + 2);
        // A length below 6 could stop the loop from advancing, so it ends this call; the next
        // check keeps a child from running past its parent.
        ASSERT_GE(length, 6u);
        ASSERT_LE(at + length, to);
        found.emplace(id, length);
        size_t body = at + 6;
        // An object's children start after its name, which is as long as the first zero byte says.
        if (id == 0x4000) body = s.find('\0', body) + 1;
        // Only these ids hold other chunks; descending into a list would read its numbers as
        // headers.
        if (id == 0x4D4D || id == 0x3D3D || id == 0x4000 || id == 0x4100 || id == 0xB000)
            walk(s, body, at + length, found);
        at += length;
    }
}

TEST(File3ds, CubeRoundTripsWithDuplicatedPointsAndTheChunkLayout) {
    const Mesh cube = texturedCube("kutu", "tex/wall");
    std::string bytes;
    ASSERT_TRUE(write_3ds(documentWith({cube}), false, bytes));

    std::multimap<uint16_t, uint32_t> chunks;
    walk(bytes, 0, bytes.size(), chunks);
    // Yields 0 unless the id occurs exactly once, so a missing or repeated chunk fails the
    // comparison that uses it.
    auto lengthOf = [&chunks](uint16_t id) { return chunks.count(id) == 1 ? chunks.find(id)->second : 0u; };
    EXPECT_EQ(lengthOf(0x4D4D), bytes.size());
    EXPECT_EQ(lengthOf(0x0002), 10u);
    EXPECT_EQ(lengthOf(0x3D3E), 10u);
    // Six header bytes and "kutu" with its terminator surround the triangle chunk.
    EXPECT_EQ(lengthOf(0x4000), 6 + 5 + lengthOf(0x4100));
    // Each of the 6 sides has its own 4 corners, so 8 positions become 24 file vertices; the extra
    // 8 bytes are header and count.
    EXPECT_EQ(lengthOf(0x4110), 12u * 24 + 8);  // shared positions with other coordinates are repeated
    EXPECT_EQ(lengthOf(0x4140), 8u * 24 + 8);
    EXPECT_EQ(lengthOf(0x4160), 54u);
    EXPECT_EQ(lengthOf(0x4165), 7u);
    EXPECT_EQ(lengthOf(0x4120), 8u * 12 + 8);
    EXPECT_EQ(lengthOf(0xB00A), 6u + 2 + 3 + 4);

    std::vector<Mesh> meshes;
    std::string error;
    ASSERT_TRUE(read_3ds(bytes, meshes, &error)) << error;
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "kutu");
    // The reader welds the 24 file vertices back to the cube's 8, and 12 closed triangles share 18
    // edges.
    EXPECT_EQ(meshes[0].vertices.size(), 8u);
    EXPECT_EQ(meshes[0].edges.size(), 18u);
    EXPECT_EQ(cornersOf(meshes[0]), cornersOf(cube));
}

TEST(File3ds, OnlySelectedExportsTheSelectedMeshes) {
    Mesh a = texturedCube("a", "t"), b = texturedCube("b", "t");
    b.selected = 1;
    std::string bytes;
    std::vector<Mesh> meshes;
    // One mesh belongs to the world and the other to an entity, so the export has to search both.
    ASSERT_TRUE(write_3ds(documentWith({a}, {b}), true, bytes));
    ASSERT_TRUE(read_3ds(bytes, meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "b");
    ASSERT_TRUE(write_3ds(documentWith({a}, {b}), false, bytes));
    ASSERT_TRUE(read_3ds(bytes, meshes));
    // The list still held one mesh from the earlier read; a size of 2 shows that reading replaces
    // it instead of appending.
    EXPECT_EQ(meshes.size(), 2u);
}

TEST(File3ds, ReaderKeepsTriangleObjectsOnly) {
    const std::string unknownTop = chunk(0xAFFF, std::string(20, 'x'));  // a material
    const std::string light = chunk(0x4600, std::string(12, '\0'));
    const std::string smoothing = chunk(0x4150, std::string(8, '\0'));
    const std::string axes = chunk(0x4160, std::string(48, '\0'));
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    // All of these succeed, even without a single mesh: lists may come in any order, unknown
    // chunks are stepped over by length, and an object lacking points or faces is dropped. Fewer
    // than six bytes hold no header and count as an empty file. An 80-character name is cut to 71.
    const Case cases[] = {
        {"plain quad", file(object("quad", points(kQuad) + uvs(kQuadSt) + faces(kQuadFaces))), {"quad"}},
        {"faces before points", file(object("q", faces(kQuadFaces) + uvs(kQuadSt) + points(kQuad))), {"q"}},
        {"unknown chunks everywhere",
         file(unknownTop + object("lamp", "", light) +
              object("q", axes + points(kQuad) + uvs(kQuadSt) + faces(kQuadFaces, smoothing) + smoothing, light)),
         {"q"}},
        {"texture vertices without faces", file(object("nofaces", points(kQuad) + uvs(kQuadSt))), {}},
        {"faces without points", file(object("nopoints", uvs(kQuadSt) + faces(kQuadFaces))), {}},
        {"two objects", file(object("a", points(kQuad) + faces(kQuadFaces)) + object("b", points(kQuad) + faces(kQuadFaces))),
         {"a", "b"}},
        {"no header fits", std::string(5, '\0'), {}},
        {"empty file", "", {}},
        {"long name cut", file(object(std::string(80, 'n'), points(kQuad) + faces(kQuadFaces))), {std::string(71, 'n')}},
        {"empty chunks beside the lists", file(object("q", chunk(0x4150, "") + points(kQuad) + faces(kQuadFaces)) + chunk(0xAFFF, "")),
         {"q"}},
    };
    for (const Case& c : cases) {
        std::vector<Mesh> meshes;
        std::string error;
        ASSERT_TRUE(read_3ds(c.bytes, meshes, &error)) << c.what << ": " << error;
        std::vector<std::string> names;
        for (const Mesh& m : meshes) names.push_back(m.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST(File3ds, MissingTextureVerticesGiveZeroCoordinates) {
    std::vector<Mesh> meshes;
    ASSERT_TRUE(read_3ds(file(object("q", points(kQuad) + faces(kQuadFaces))), meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].vertices.size(), 4u);
    for (const MeshTriangle& t : meshes[0].triangles)
        for (const TexPair& st : t.st) EXPECT_EQ(st, (TexPair{0, 0}));
}

TEST(File3ds, MismatchedCountsDropOnlyThatObject) {
    const std::vector<TexPair> three(kQuadSt.begin(), kQuadSt.begin() + 3);
    // Three texture pairs for four points spoil the first object; the second must still load, and
    // it also has its lists in another order.
    const std::string bytes = file(object("bad", points(kQuad) + uvs(three) + faces(kQuadFaces)) +
                                   object("good", uvs(kQuadSt) + points(kQuad) + faces(kQuadFaces)));
    std::vector<Mesh> meshes;
    // Has to exist before the read so that it catches the message, which must appear once, for the
    // bad object alone.
    testsupport::ConsoleCapture console;
    ASSERT_TRUE(read_3ds(bytes, meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "good");
    // Corner 5 is the last of face (0, 2, 3), so it shows point 3 with its own texture pair.
    EXPECT_EQ(cornersOf(meshes[0])[5], (CornerValues{0, 1, 0, 0, 1}));
    EXPECT_EQ(console.text, "NUM VERTS DONT MATCH NUM UVS\n");
}

TEST(File3ds, MalformedFilesAreRefused) {
    std::string shortLength;
    putU16(shortLength, 0x4000);
    putU32(shortLength, 3);
    std::string pointsPastChunk;
    putU16(pointsPastChunk, 2000);  // 2000 points announced, none follow
    // The main chunk ends 40 bytes before the editor chunk it holds (which ends with the file).
    std::string editorPastMain = chunk(0x4D4D, chunk(0x3D3D, object("q", points(kQuad) + faces(kQuadFaces))));
    setChunkLength(editorPastMain, 0, uint32_t(editorPastMain.size() - 40));
    std::string objectPastEditor = chunk(0x3D3D, object("q", points(kQuad) + faces(kQuadFaces)));
    // Leaves the editor chunk 10 bytes of body, too few for the object. It is wrapped afterwards,
    // so the main chunk's length is right and only the inner one is wrong.
    setChunkLength(objectPastEditor, 0, 16);  // the editor chunk ends inside the object
    objectPastEditor = chunk(0x4D4D, objectPastEditor);
    std::string faceShort = faces(kQuadFaces);
    // Byte 6 follows the header and is the low byte of the face count.
    faceShort[6] = 3;  // three faces announced, two follow
    const std::string emptyPointsFile =
        chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, std::string("abc") + '\0' + chunk(0x4100, chunk(0x4110, "") + faces({{0, 1, 2}})))));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"chunk longer than the file", chunk(0x4000, "a") + "more"},
        {"length below the header", shortLength + std::string(20, '\0')},
        {"face past the points", file(object("q", points(kQuad) + faces({{0, 1, 4}})))},
        {"enormous point", file(object("q", points({{0, 0, 0}, {1, 0, 0}, {0, 1e7f, 0}}) + faces({{0, 1, 2}})))},
        {"name without terminator", chunk(0x4000, "abc")},
        {"point list past its chunk", file(object("q", chunk(0x4110, pointsPastChunk) + faces(kQuadFaces)))},
        {"sub-chunk past its object", chunk(0x4000, std::string("q") + '\0' + chunk(0x4100, points(kQuad)).substr(0, 20))},
        {"editor chunk past the main chunk", editorPastMain},
        {"object past the editor chunk", objectPastEditor},
        {"empty point list before the faces (50 bytes)", emptyPointsFile},
        {"empty texture vertex list", file(object("q", chunk(0x4140, "") + points(kQuad) + faces(kQuadFaces)))},
        {"empty face list", file(object("q", points(kQuad) + chunk(0x4120, "") + uvs(kQuadSt)))},
        {"face list shorter than its count", file(object("q", points(kQuad) + faceShort))},
    };
    for (const Case& c : cases) {
        // Starts with one mesh so that the final check proves a refused read empties the list.
        std::vector<Mesh> meshes{Mesh()};
        std::string error;
        EXPECT_FALSE(read_3ds(c.bytes, meshes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(meshes.empty()) << c.what;
    }
}

TEST(File3ds, EveryTruncationOfAWrittenFileIsRefused) {
    std::string bytes;
    ASSERT_TRUE(write_3ds(documentWith({texturedCube("a", "t")}), false, bytes));
    // Starts at 6 because anything shorter has no header and is accepted as empty. From there on
    // the main chunk's length, which equals the full file size, exceeds what is left.
    for (size_t cut = 6; cut < bytes.size(); ++cut) {
        std::vector<Mesh> meshes;
        EXPECT_FALSE(read_3ds(bytes.substr(0, cut), meshes)) << "cut at " << cut;
    }
}

TEST(File3ds, MeshBeyondSixteenBitCountsIsNotExported) {
    Mesh big;
    big.name = "big";
    const uint32_t v0 = big.addVertex({0, 0, 0}), v1 = big.addVertex({1, 0, 0}), v2 = big.addVertex({0, 1, 0});
    for (int i = 0; i < 21846; ++i) {  // 3 distinct coordinate pairs per triangle: 65538 file vertices
        MeshTriangle t;
        t.v[0] = v0, t.v[1] = v1, t.v[2] = v2;
        // The pair (i, c) is never repeated, so no corner can share a file vertex although all
        // triangles use the same three positions.
        for (int c = 0; c < 3; ++c) t.st[c] = TexPair{float(i), float(c)};
        big.triangles.push_back(t);
    }
    std::string bytes, error;
    EXPECT_FALSE(write_3ds(documentWith({big}), false, bytes, &error));
    // The message has to name the mesh that was too large.
    EXPECT_NE(error.find("big"), std::string::npos);
    // 21845 * 3 = 65535 is the largest count 16 bits can hold, so the limit itself must be
    // accepted.
    big.triangles.resize(21845);  // 65535 file vertices still fit
    EXPECT_TRUE(write_3ds(documentWith({big}), false, bytes, &error)) << error;
}

}  // namespace
