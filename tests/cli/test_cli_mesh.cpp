/*
 * Checks mesh-import and mesh-export by taking a known mesh out of one map and into another, and
 * by giving them input they must refuse. For each test the fixture writes a map with one mesh and
 * a map with an empty world into a folder of its own. The program then works on those files, and
 * the tests load the resulting maps with MapDocument to compare the meshes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "CliRunner.h"
#include "core/MapDocument.h"

namespace {

class CliMesh : public ::testing::Test {
protected:
    // The process id and the test name together make the folder unique, so tests can run side by
    // side without sharing files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("divudire_cli_mesh_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string at(const std::string& name) const { return (dir / name).string(); }

    void SetUp() override {
        std::filesystem::create_directories(dir);
        // The box map with one textured triangle mesh in its world.
        MapDocument doc;
        ASSERT_TRUE(doc.load(sourcePath("tests/fixtures/box.map")));
        Mesh m;
        m.name = "ucgen";
        m.textureName = "duvar/tas";
        MeshTriangle t;
        const Vector3 p[3] = {{0, 0, 0}, {64, 0, 0}, {0, 64, 8}};
        // The corners get (0, 1), (0.25, 0.5) and (0.5, 0). They all differ, so swapped corners or
        // a flipped second coordinate would show, and binary floats hold these values exactly,
        // which lets the tests compare with equality.
        for (int c = 0; c < 3; ++c) t.v[c] = m.addVertex(p[c]), t.st[c] = TexPair{0.25f * c, 1.0f - 0.5f * c};
        m.addTriangle(t);
        doc.world().addMesh(m);
        ASSERT_TRUE(doc.save(at("with_mesh.map")));
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // any command reads it.
        std::ofstream(at("empty.map")) << "{\n\"classname\" \"worldspawn\"\n}\n";
    }
    // GoogleTest calls this even when an ASSERT has ended the test early, so the folder does not
    // stay behind.
    void TearDown() override { std::filesystem::remove_all(dir); }

    MapDocument loaded(const std::string& path) {
        MapDocument doc;
        EXPECT_TRUE(doc.load(path)) << path;
        // A map without entities gets an empty one, so callers may index entities[0] even after a
        // failed load.
        if (doc.entities.empty()) doc.entities.emplace_back();
        return doc;
    }
};

TEST_F(CliMesh, ExportedMeshesImportIntoAnotherMapInBothFormats) {
    const MapDocument source = loaded(at("with_mesh.map"));
    const Mesh& original = source.entities[0].meshes.at(0);
    // The extension is in upper case here and in lower case in the refusal test, and the program
    // must take both as the 3DS format.
    for (const char* ext : {".stm", ".3DS"}) {
        const std::string file = at(std::string("out") + ext), map = at(std::string("in") + ext + ".map");
        CliResult exported = runCli("mesh-export " + at("with_mesh.map") + " " + file);
        ASSERT_EQ(exported.exitCode, 0) << ext << exported.err;
        CliResult imported = runCli("mesh-import " + file + " " + at("empty.map") + " " + map);
        ASSERT_EQ(imported.exitCode, 0) << ext << imported.err;
        EXPECT_EQ(imported.out, "1 meshes imported\n");
        const MapDocument result = loaded(map);
        ASSERT_EQ(result.entities[0].meshes.size(), 1u) << ext;
        const Mesh& m = result.entities[0].meshes[0];
        EXPECT_EQ(m.name, "ucgen");
        ASSERT_EQ(m.triangles.size(), 1u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.triangles[0].st[c], original.triangles[0].st[c]) << ext;
            // Positions are looked up through the triangle's indices, so the vertices may be
            // stored in another order. Only the height is compared: 0, 0 and 8 for the three
            // corners.
            EXPECT_EQ(m.vertices[m.triangles[0].v[c]].position.z, original.vertices[original.triangles[0].v[c]].position.z);
        }
    }
    // The static mesh file carries the texture name; 3DS objects have none.
    EXPECT_EQ(loaded(at("in.stm.map")).entities[0].meshes[0].textureName, "duvar/tas");
}

TEST_F(CliMesh, TriangleListCountsFaceFansAndMeshes) {
    ASSERT_EQ(runCli("mesh-export " + at("with_mesh.map") + " " + at("all.crb")).exitCode, 0);
    const std::string text = readWholeFile(at("all.crb"));
    EXPECT_EQ(text.substr(0, text.find('\n')), "NUMTRI: 13");  // six quads as 12 fan triangles, one mesh triangle
    EXPECT_NE(text.find("SHDR: duvar/tas"), std::string::npos);
}

TEST_F(CliMesh, RefusalsExplainAndWriteNothing) {
    std::ofstream(at("bad.stm"), std::ios::binary) << "STM0\xff\xff\xff\x7f";
    // The length is given because the bytes include zeros, where a plain character pointer would
    // end the text.
    std::ofstream(at("bad.3ds"), std::ios::binary) << std::string("\x4d\x4d\xff\xff\x00\x00", 6);
    struct Case {
        std::string args;
        // Code 2 stands for a refused command line, such as an unsupported extension, and 1 for a
        // file that failed. x.obj does not exist either, yet its case expects 2, so the usage
        // error must win over the missing file.
        int exitCode;
        std::string inError;
        // Empty when there is no output to look for: the command names none, or its folder does
        // not exist.
        std::string notWritten;
    };
    const Case cases[] = {
        {"mesh-import " + at("bad.stm") + " " + at("empty.map") + " " + at("o1.map"), 1, "bad.stm", "o1.map"},
        {"mesh-import " + at("bad.3ds") + " " + at("empty.map") + " " + at("o2.map"), 1, "bad.3ds", "o2.map"},
        {"mesh-import " + at("none.stm") + " " + at("empty.map") + " " + at("o3.map"), 1, "none.stm", "o3.map"},
        {"mesh-import " + at("out.stm") + " " + at("nomap.map") + " " + at("o4.map"), 1, "nomap.map", "o4.map"},
        {"mesh-import " + at("x.obj") + " " + at("empty.map") + " " + at("o5.map"), 2, "usage", "o5.map"},
        {"mesh-import " + at("bad.stm") + " " + at("empty.map"), 2, "usage", ""},
        {"mesh-export " + at("with_mesh.map") + " " + at("o6.obj"), 2, "usage", "o6.obj"},
        {"mesh-export " + at("nomap.map") + " " + at("o7.stm"), 1, "nomap.map", "o7.stm"},
        {"mesh-export " + at("with_mesh.map") + " " + at("nodir/o8.3ds"), 1, "o8.3ds", ""},
    };
    for (const Case& c : cases) {
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << c.args << ": " << r.err;
        if (!c.notWritten.empty()) {
            EXPECT_FALSE(std::filesystem::exists(at(c.notWritten))) << c.args;
        }
    }
}

}  // namespace
