// A map holding a terrain mesh compiles as it would without it: the level format carries no lit
// models, so the mesh neither breaks a stage nor changes the level geometry or the lightmaps.
#include <gtest/gtest.h>

#include "compiler/CompileJob.h"
#include "compiler/LevReader.h"
#include "mesh/Terrain.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

// Compiles one generated map twice, plain and with a terrain mesh added to its world, and compares
// what the two runs leave. compile() runs the job and then takes the LEV file in twice, as raw
// text and through the LEV reader, so the test can look for a line in the one and compare faces
// and pages in the other.
struct Compiled {
    bool ran = false;
    std::vector<std::string> errors;
    std::string lev;
    LevelContents level;
};

Compiled compile(const MapDocument& document, const testsupport::TempFolder& folder, const std::string& name) {
    Compiled out;
    CompileJobOptions options;
    options.levPath = folder.file(name);
    options.threads = 2;
    options.progress = [](const std::string&) {};
    options.error = [&](const std::string& line) { out.errors.push_back(line); };
    CompileJob job(document, std::move(options));
    out.ran = job.run();
    out.lev = testsupport::readFile(folder.file(name));
    // ASSERT_TRUE works only in a function returning void, so a failed read is recorded here and
    // the caller still gets the result.
    EXPECT_TRUE(read_lev_file(folder.file(name), out.level).ok()) << name;
    return out;
}

TEST(MeshMaps, ATerrainMeshCompilesAndLeavesTheLevelAsWithoutIt) {
    const MapDocument plain = testmap::rooms(10, 7, true);
    // Starting from a copy leaves the mesh as the one difference between the two compiles.
    MapDocument withTerrain = plain;
    HeightMap heights = emptyHeightMap();
    ASSERT_TRUE(PaintHeightDab(heights, 128, 128, 32, 100, 200, true));
    Mesh terrain;
    ASSERT_TRUE(terrainMeshFromHeightMap(terrain, heights, 32, 512));
    ASSERT_FALSE(terrain.triangles.empty());
    withTerrain.world().meshes.push_back(terrain);

    const testsupport::TempFolder folder;
    const Compiled a = compile(plain, folder, "plain.lev");
    const Compiled b = compile(withTerrain, folder, "terrain.lev");
    ASSERT_TRUE(b.ran);
    EXPECT_EQ(b.errors, a.errors);
    ASSERT_FALSE(b.lev.empty());
    EXPECT_NE(b.lev.find("NTRIMODELS: 0"), std::string::npos);
    EXPECT_EQ(b.level.faces.size(), a.level.faces.size());
    EXPECT_EQ(b.level.pages, a.level.pages);
}

}  // namespace
