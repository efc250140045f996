// Patches made with the patch operations compile: a lit room with a cylinder and a capped arch
// becomes a LEV whose patches carry lightmaps on the pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "compiler/CompileJob.h"
#include "compiler/LevReader.h"
#include "edit/PatchEdit.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(PatchCompile, CylinderAndCappedArchGetLitPatchLightmaps) {
    const testsupport::TempFolder folder;
    const fs::path& dir = folder.path();

    MapDocument document = testmap::rooms(10, 7, true);  // one room, a light at (256, 256, 200)
    Selection selection(document);
    TextureInfo texture;
    texture.texturePath = texture.textureName = "egri/metal";
    ASSERT_TRUE(createPatchPrimitive(selection, "cylinder", {360, 140, 0}, {440, 220, 96}, texture));
    ASSERT_TRUE(createPatchPrimitive(selection, "arch", {180, 300, 0}, {260, 420, 120}, texture));
    document.world().patches.back().selected = 1;
    ASSERT_EQ(capSelectedPatches(selection, 0).changed, 1);  // closes the arch's end at x = 180
    document.world().patches[1].selected = 0;
    ASSERT_EQ(document.world().patches.size(), 3u);
    const Patch& cap = document.world().patches[2];
    EXPECT_EQ(cap.rows, 5);
    for (const PatchPoint& pt : cap.points) EXPECT_EQ(pt.x, 180.0f);  // the end wall of the arch

    CompileJobOptions options;
    options.levPath = (dir / "kemer.lev").string();
    options.threads = 2;
    std::vector<std::string> errors;
    options.error = [&](const std::string& line) { errors.push_back(line); };
    CompileJob job(document, std::move(options));
    ASSERT_TRUE(job.run());
    EXPECT_TRUE(errors.empty()) << errors.front();

    LevelContents level;
    const LevReadResult read = read_lev_file((dir / "kemer.lev").string(), level);
    ASSERT_TRUE(read.ok()) << read.message;
    ASSERT_EQ(level.patches.size(), 3u);
    ASSERT_TRUE(level.hasLightmaps);
    ASSERT_FALSE(level.pages.empty());
    const Patch* made[] = {&document.world().patches[0], &document.world().patches[1], &document.world().patches[2]};
    for (size_t i = 0; i < 3; ++i) {
        const Patch& p = level.patches[i].patch;
        ASSERT_EQ(p.rows, made[i]->rows) << i;
        ASSERT_EQ(p.columns, made[i]->columns) << i;
        ASSERT_GE(p.lightmapNumber, 0);
        ASSERT_LT(p.lightmapNumber, static_cast<int>(level.pages.size()));
        EXPECT_FALSE(p.mesh.triangles.empty());
        // Each patch has a lightmap of its own (not the shared black one at 0.5, 0.5) with light in it.
        const std::vector<uint8_t>& page = level.pages[static_cast<size_t>(p.lightmapNumber)];
        int lit = 0;
        for (const PatchPoint& pt : p.points) {
            ASSERT_GT(pt.lightmapS, 0.0f);
            ASSERT_LT(pt.lightmapS, 1.0f);
            ASSERT_GT(pt.lightmapT, 0.0f);
            ASSERT_LT(pt.lightmapT, 1.0f);
            const int column = static_cast<int>(pt.lightmapS * LevelContents::kPageSide);
            const int row = static_cast<int>(pt.lightmapT * LevelContents::kPageSide);
            const size_t at = (static_cast<size_t>(row) * LevelContents::kPageSide + column) * 3;
            if (page[at] + page[at + 1] + page[at + 2] > 0) ++lit;
        }
        EXPECT_GT(lit, 0) << "patch " << i << " is dark";
        EXPECT_NE(p.points.front().lightmapS, p.points.back().lightmapS) << "patch " << i;
    }
}

}  // namespace
