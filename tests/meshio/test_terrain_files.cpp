// The terrain painter's grid mesh goes through every mesh file the editor writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "meshio/CrbFile.h"
#include "meshio/File3ds.h"
#include "meshio/StmFile.h"
#include "mesh/Terrain.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds a document with one world entity holding a textured terrain mesh. The check is an EXPECT
// because an ASSERT returns without a value, which a function returning a document does not allow.
MapDocument terrainDocument(int detail) {
    HeightMap map = emptyHeightMap();
    FillFractalNoise(map, kHeightMapSide, kHeightMapSide, 5);
    Mesh mesh;
    EXPECT_TRUE(terrainMeshFromHeightMap(mesh, map, detail, 1024));
    mesh.textureName = mesh.texturePath = "zemin/cim";
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    world.addMesh(mesh);
    doc.appendEntity(world);
    return doc;
}

TEST(TerrainFiles, StmAnd3dsReadBackTheGridAndCrbListsEveryTriangle) {
    testsupport::TempFolder folder;
    const MapDocument doc = terrainDocument(64);
    const Mesh& terrain = doc.entities[0].meshes[0];
    // A detail of 64 gives 63 x 63 cells of two triangles, 7938 in all.
    ASSERT_EQ(terrain.triangles.size(), 2u * 63 * 63);
    // Both formats share one signature, so one loop covers them. Default arguments do not carry
    // over to function pointers, which is why the error argument is passed as nullptr.
    const struct {
        const char* name;
        bool (*write)(const MapDocument&, const std::string&, bool, std::string*);
        bool (*read)(MapDocument&, const std::string&, std::string*);
    } formats[] = {{"t.stm", export_stm, import_stm}, {"t.3ds", export_3ds, import_3ds}};
    for (const auto& f : formats) {
        const std::string path = folder.file(f.name);
        ASSERT_TRUE(f.write(doc, path, false, nullptr)) << f.name;
        MapDocument back;
        Entity world;
        world.setKey("classname", "worldspawn");
        back.appendEntity(world);
        ASSERT_TRUE(f.read(back, path, nullptr)) << f.name;
        ASSERT_EQ(back.entities[0].meshes.size(), 1u) << f.name;
        const Mesh& read = back.entities[0].meshes[0];
        EXPECT_EQ(read.triangles.size(), terrain.triangles.size()) << f.name;
        // Equal counts mean that vertices split in the file were joined again and that no two
        // neighbouring grid points were merged.
        EXPECT_EQ(read.vertices.size(), terrain.vertices.size()) << f.name;
    }
    const std::string crb = folder.file("t.crb");
    ASSERT_TRUE(export_crb(doc, crb, nullptr));
    std::ifstream in(crb);
    std::string first;
    std::getline(in, first);
    // "NUMTRI: " has 8 characters and 7938 has 4, hence the 12. A detail that changes the number
    // of digits needs another length here.
    EXPECT_EQ(first.substr(0, 12), "NUMTRI: " + std::to_string(2 * 63 * 63));
}

}  // namespace
