/*
 * Checks the CRB text export by parsing the text back into triangles and comparing numbers,
 * textures and corner values with a document whose geometry is known. Brush faces come from a
 * small polygon builder, cubes and documents from the shared mesh fixtures. Further tests pin down
 * the text of an empty document and what the export to disk reports on success and when the target
 * folder is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "MeshFixtures.h"
#include "meshio/CrbFile.h"

using namespace meshfixtures;

namespace {

// The points lie on the parabola y = x * x, so no three are on one line and each fan triangle has
// an area. Point 3 is (3, 9, 2) with coordinates (1.5, -2), so a corner in the output can be
// traced to its point.
Face polygon(int pointCount, const std::string& texture) {
    Face f;
    f.texture.textureName = texture;
    for (int i = 0; i < pointCount; ++i) {
        f.points.push_back({float(i), float(i * i), 2.0f});
        f.texCoords.push_back({float(i) * 0.5f, 1.0f - float(i)});
    }
    return f;
}

struct CrbTriangle {
    int number = -1;
    std::string texture;
    std::vector<CornerValues> corners;
};

// Reads back the text form, checking the line keywords as it goes.
std::vector<CrbTriangle> parse(const std::string& text, int& declared) {
    std::istringstream in(text);
    std::string word;
    in >> word >> declared;
    EXPECT_EQ(word, "NUMTRI:");
    std::vector<CrbTriangle> out;
    // Runs until the text is used up, not for the declared number, so the caller can compare the
    // header with what really follows.
    while (in >> word) {
        EXPECT_EQ(word, "T:");
        CrbTriangle t;
        in >> t.number >> word >> t.texture;
        EXPECT_EQ(word, "SHDR:");
        for (int c = 1; c <= 3; ++c) {
            CornerValues v{};
            in >> word >> v.x >> v.y >> v.z >> v.s >> v.t;
            EXPECT_EQ(word, "V" + std::to_string(c) + ":");
            t.corners.push_back(v);
        }
        out.push_back(t);
    }
    return out;
}

TEST(CrbFile, FacesFansPatchesAndMeshesInEntityOrder) {
    MapDocument doc = documentWith({texturedCube("m", "tex/mesh")});
    Brush b;
    b.addFace(polygon(3, "tex/tri"));
    b.addFace(polygon(5, "tex/penta"));
    doc.world().addBrush(b);
    Patch p;
    p.textureName = "tex/patch";
    p.mesh = texturedCube("tess", "ignored");
    // Keeps two of the cube's twelve triangles, so that the patch's share differs from the mesh's.
    p.mesh.triangles.resize(2);
    doc.world().addPatch(p);
    Entity e;
    Brush quad;
    quad.addFace(polygon(4, "tex/quad"));
    e.addBrush(quad);
    doc.appendEntity(e);

    int declared = 0;
    const std::vector<CrbTriangle> tris = parse(write_crb(doc), declared);
    // 1 + 3 fan triangles, 2 patch triangles, 12 mesh triangles, then 2 of the second entity.
    ASSERT_EQ(tris.size(), 20u);
    EXPECT_EQ(declared, 20);
    std::vector<std::string> textures;
    for (size_t i = 0; i < tris.size(); ++i) {
        EXPECT_EQ(tris[i].number, int(i));
        textures.push_back(tris[i].texture);
    }
    // The mesh was in the document before the brush and the patch, yet it comes after them: within
    // an entity the order goes by kind.
    std::vector<std::string> expected = {"tex/tri", "tex/penta", "tex/penta", "tex/penta", "tex/patch", "tex/patch"};
    expected.insert(expected.end(), 12, "tex/mesh");
    expected.insert(expected.end(), 2, "tex/quad");
    EXPECT_EQ(textures, expected);

    // The pentagon's last fan triangle: points 0, 3, 4 with their own coordinates.
    const std::vector<CornerValues> fan = {{0, 0, 2, 0, 1}, {3, 9, 2, 1.5f, -2}, {4, 16, 2, 2, -3}};
    EXPECT_EQ(tris[3].corners, fan);
    const std::vector<CornerValues> cube = cornersOf(texturedCube("m", "tex/mesh"));
    EXPECT_EQ(tris[6].corners, std::vector<CornerValues>(cube.begin(), cube.begin() + 3));
}

TEST(CrbFile, EmptyDocumentDeclaresNoTriangles) {
    EXPECT_EQ(write_crb(documentWith({})), "NUMTRI: 0\n");
}

TEST(CrbFile, ExportWritesTheFileOrFailsCleanly) {
    // The process id keeps test programs running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("crb_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const MapDocument doc = documentWith({texturedCube("m", "t")});
    std::string error;
    ASSERT_TRUE(export_crb(doc, (dir / "a.crb").string(), &error)) << error;
    EXPECT_EQ(std::filesystem::file_size(dir / "a.crb"), write_crb(doc).size());
    EXPECT_FALSE(export_crb(doc, (dir / "none" / "a.crb").string(), &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
