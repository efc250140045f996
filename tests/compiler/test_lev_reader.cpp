// Reading a compiled LEV back, and refusing damaged ones; every bad map still compiles to one.
#include <gtest/gtest.h>

#include "compiler/LevReader.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// The sample map compiled once for all reader tests.
class LevReaderTest : public testing::Test {
protected:
    // Runs once before the suite's first test. The statistics are taken before the document goes
    // to compileIn, so they describe the map as loaded whatever the compile does to it. A fatal
    // assertion here only leaves this function, so a map that fails to load leaves lev_ empty.
    static void SetUpTestSuite() {
        dir_ = new TempDir("levreader");
        MapDocument doc;
        ASSERT_TRUE(doc.load(std::string(DIVUDIRE_SOURCE_DIR) + "/data/maps/sample.map"));
        stats_ = doc.statistics();
        compileIn(doc, *dir_, "sample.lev", 2);
        lev_ = readFile(dir_->path / "sample.lev");
    }
    static void TearDownTestSuite() { delete dir_; }
    // Static because the test framework builds a new fixture object for each test. The tests only
    // read these three, so they may run in any order.
    static TempDir* dir_;
    static MapStatistics stats_;
    static std::string lev_;
};
TempDir* LevReaderTest::dir_ = nullptr;
MapStatistics LevReaderTest::stats_;
std::string LevReaderTest::lev_;

TEST_F(LevReaderTest, ReadsFacesPatchesMaterialsAndPagesAsWritten) {
    LevelContents level;
    LevReadResult r = read_lev_file(dir_->file("sample.lev"), level);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_GT(level.faces.size(), 0u);
    EXPECT_EQ(level.patches.size(), stats_.patches);
    // The LEV counts the world as an entity and the statistics do not, hence the one more.
    EXPECT_EQ(level.entityCount, static_cast<int>(stats_.entities) + 1);
    EXPECT_TRUE(level.hasMaterials);
    EXPECT_GT(level.materials.size(), 1u);
    ASSERT_TRUE(level.hasLightmaps);
    ASSERT_GE(level.pages.size(), 1u);
    for (const LevelFace& f : level.faces) {
        ASSERT_GE(f.face.points.size(), 3u);
        // Only the upper bound is checked for the material and the page: a detail face carries
        // lightmap number -1, which is valid and means it has no page.
        EXPECT_LT(f.material, static_cast<int>(level.materials.size()));
        EXPECT_LT(f.face.lightmapNumber, static_cast<int>(level.pages.size()));
        // The normal is worked out from the points again, so the tolerance leaves room for float
        // rounding.
        EXPECT_NEAR(length(f.face.normal), 1.0f, 1e-4f);  // recomputed from the polygon
        for (const TexPair& lm : f.face.lightmapCoords) {
            EXPECT_GT(lm.s, 0.0f);
            EXPECT_LT(lm.s, 1.0f);
        }
    }
    for (const LevelPatch& p : level.patches) EXPECT_FALSE(p.patch.mesh.triangles.empty());
    // The pages hold the bytes of the page images (which store the bottom row first, B G R).
    const std::string image = readFile(dir_->path / "radpack0.tga");
    // A TGA starts with an 18-byte header, and the pixels follow uncompressed at three bytes each,
    // so the size is fixed.
    ASSERT_EQ(image.size(), 18 + LevelContents::kPageBytes);
    const std::vector<uint8_t>& page = level.pages[0];
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column) {
            const size_t inPage = (static_cast<size_t>(row) * 256 + column) * 3;
            // The row is flipped and the two outer colour bytes change places. For row 0, column 0
            // the page index is 0 and the image index is 18 + 255 * 256 * 3 = 195858, so page[0]
            // is compared with image[195860] and page[2] with image[195858].
            const size_t inImage = 18 + (static_cast<size_t>(255 - row) * 256 + column) * 3;
            ASSERT_EQ(page[inPage], static_cast<uint8_t>(image[inImage + 2])) << row << " " << column;
            ASSERT_EQ(page[inPage + 2], static_cast<uint8_t>(image[inImage]));
        }
}

TEST_F(LevReaderTest, FilesCutInsideTheLevelDataOrThePagesAreRefused) {
    // These three marks split the text into the level data, the parts between, and the pages. What
    // a cut must give depends only on which of the three it falls in.
    const size_t geoEnd = lev_.find("BRUSHES:"), pages = lev_.find("SIZE: 256 256"), pagesEnd = lev_.find("GRIDSIZE:");
    ASSERT_TRUE(geoEnd != std::string::npos && pages != std::string::npos && pagesEnd != std::string::npos);
    // A 97th of the file per step gives fewer than a hundred cuts, spread over all regions,
    // instead of one parse for each byte.
    const size_t step = lev_.size() / 97;
    for (size_t cut = 0; cut < pagesEnd - 1; cut += step) {
        LevelContents level;
        LevReadResult r = read_lev_text(std::string_view(lev_).substr(0, cut), level);
        // Cut 0 is the empty text and is refused like a cut inside the level data. A cut exactly
        // at geoEnd or exactly at pages belongs to the accepted range, since the data before it is
        // whole.
        if (cut < geoEnd || cut > pages) {
            EXPECT_EQ(r.status, LevReadStatus::Corrupt) << "cut at " << cut;
            EXPECT_FALSE(r.message.empty());
            // A refused file must leave nothing half read: the faces parsed before the cut may not
            // stay in the result.
            EXPECT_TRUE(level.faces.empty() && level.pages.empty());
        } else {
            // Cut between the parts: what is there shows, the rest is logged as missing.
            EXPECT_TRUE(r.ok()) << "cut at " << cut << ": " << r.message;
            EXPECT_FALSE(level.hasLightmaps);
        }
    }
}

TEST_F(LevReaderTest, MissingSectionsAreLoggedAndTheGeometryKept) {
    const size_t mat = lev_.find("NMaterials:"), rad = lev_.find("NLMAPS:");
    ASSERT_TRUE(mat != std::string::npos && rad != std::string::npos && mat < rad);
    // Each text is the good LEV with one section dropped or its count changed. In "no materials"
    // only the count line goes and the names stay behind as stray lines, so the reader has to get
    // past them to find NLMAPS:. A count that is too large costs just its own section, and the log
    // uses the same words for pages as for materials.
    struct Case {
        const char* name;
        std::string text;
        bool materials, lightmaps;
        const char* logged;
    } cases[] = {
        {"no pages", lev_.substr(0, rad), true, false, "Couldnt find NLMAPS:"},
        {"no materials", lev_.substr(0, mat) + lev_.substr(lev_.find("\n", mat) + 1), false, true,
         "Couldnt find NMaterials:"},
        {"too many materials", lev_.substr(0, mat) + "NMaterials: 513\r\n" + lev_.substr(lev_.find("\n", mat) + 1),
         false, true, "Too many materials: 513"},
        {"too many pages", lev_.substr(0, rad) + "NLMAPS: 600\r\n", true, false, "Too many materials: 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelContents level;
        LevReadResult r = read_lev_text(c.text, level);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_FALSE(level.faces.empty());
        EXPECT_EQ(level.hasMaterials, c.materials);
        EXPECT_EQ(level.hasLightmaps, c.lightmaps);
        // The whole log line must match, not a part of it.
        EXPECT_NE(std::find(level.log.begin(), level.log.end(), c.logged), level.log.end());
    }
}

TEST(LevReader, DamagedLevelDataIsRefusedWithAReason) {
    // One triangle, with the keywords in the order the reader expects them. V: stands both for the
    // second texture axis and for a corner, so only its place tells them apart. Lines end in a
    // bare \n here, while compiled parts use \r\n; the reader takes both.
    const std::string face =
        "ID: 0\nNVerts: 3\nLMNO: 0\nTEXNO: 0\nNormal: 0 0 1\nTEXINFO:\nNAME: A\nROT: 0\nU_OFF: 0\nV_OFF: 0\n"
        "U_SC: 1\nV_SC: 1\nU: 1 0 0\nV: 0 1 0\nFLAGS: 0\nV: 0 0 0\nLM: 0.1 0.1\nV: 1 0 0\nLM: 0.2 0.1\n"
        "V: 0 1 0\nLM: 0.1 0.2\n";
    const std::string good = "TOTPolys: 1\nTOTPatches: 0\nTOTEntities: 1\n" + face;
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the message
    } cases[] = {
        {"empty", "", "no level data"},
        {"other part first", "NEntities: 1\n", "'TOTPolys:' expected"},
        {"huge face count", "TOTPolys: 2000000000\nTOTPatches: 0\nTOTEntities: 1\n" + face, "larger than the file"},
        {"negative count", "TOTPolys: -1\nTOTPatches: 0\nTOTEntities: 1\n", "out of range"},
        {"huge point count", "TOTPolys: 1\nTOTPatches: 0\nTOTEntities: 1\nID: 0\nNVerts: 99999999\n",
         "larger than the file"},
        {"word for a number", good.substr(0, good.find("ROT: 0")) + "ROT: x" + good.substr(good.find("ROT: 0") + 6),
         "line 11: rotation is not a number"},
        {"wrong keyword", good.substr(0, good.find("LM: 0.2")) + "LDET: 0.2" + good.substr(good.find("LM: 0.2") + 7),
         "'LM:' expected"},
        {"patch grid too big", "TOTPolys: 0\nTOTPatches: 1\nTOTEntities: 1\npatch: 0\ncols: 999\n", "out of range"},
        {"page cut short", good + "NMaterials: 1\nA\nNLMAPS: 1\nSIZE: 256 256\n1 2 3\n", "larger than the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelContents level;
        LevReadResult r = read_lev_text(c.text, level);
        EXPECT_EQ(r.status, LevReadStatus::Corrupt);
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    }
    LevelContents level;
    // The unchanged text is accepted, which shows that the refusals built from it come from the
    // edit and not from the base text.
    EXPECT_TRUE(read_lev_text(good, level).ok());
    ASSERT_EQ(level.faces.size(), 1u);
    EXPECT_EQ(level.faces[0].face.lightmapCoords[1], (TexPair{0.2f, 0.1f}));
    // A file that cannot be opened has its own status, so a caller can tell it from a damaged one.
    EXPECT_EQ(read_lev_file("/no/such/file.lev", level).status, LevReadStatus::CannotOpen);
}

TEST(LevReader, PreviewTextureCoordinatesFollowTheFileAxes) {
    Face f;
    f.addPoint({64, 32, 0});
    f.uAxis = {1, 0, 0};
    f.vAxis = {0, 1, 0};
    f.texture.uScale = 2.0f;
    f.texture.vScale = 0.5f;
    f.texture.uOffset = 16.0f;
    f.texture.vOffset = 8.0f;
    level_texture_coordinates(f, 64, 128);
    // The scale divides the position but not the offset: 64 / (64 * 2) + 16 / 64 = 0.75.
    EXPECT_FLOAT_EQ(f.texCoords[0].s, 64.0f / 128.0f + 16.0f / 64.0f);
    // The vertical coordinate is negated as a whole, offset included: -(32 / (128 * 0.5)) - 8 /
    // 128 = -0.5625.
    EXPECT_FLOAT_EQ(f.texCoords[0].t, -32.0f / 64.0f - 8.0f / 128.0f);
}

// Maps that are wrong in ways a designer produces: every compile still ends with "Done LEV" and
// a LEV the reader accepts.
TEST(LevFromBadMaps, EveryCompileEndsWithAReadableLev) {
    // A floor and a ceiling slab with the entity between them, so its light has faces to reach.
    // The keys are set after the origin and only the ones given are written, which lets a case
    // leave _light out.
    auto withLight = [](const std::vector<std::pair<const char*, const char*>>& keys, const char* cls) {
        Entity e = testmap::entityOf(cls);
        e.setKey("origin", "100 100 100");
        for (auto& [k, v] : keys) e.setKey(k, v);
        return mapOf({testmap::box({0, 0, -16}, {256, 256, 0}), testmap::box({0, 0, 256}, {256, 256, 272})}, {e});
    };
    MapDocument unreadableFace = mapOf({testmap::box({0, 0, -16}, {256, 256, 0})});
    faceFacing(unreadableFace.world().brushes[0], {0, 0, 1}).texture.surface = "lite bright";
    struct Case {
        const char* name;
        MapDocument doc;
    } cases[] = {
        {"missing _light", withLight({}, "isik_lamba")},
        {"negative _light", withLight({{"_light", "-255 -1 -1 -500"}}, "isik_lamba")},
        {"huge _light", withLight({{"_light", "1e30 1e30 1e30 1e38"}}, "isik_lamba")},
        {"_light not numbers", withLight({{"_light", "nan inf - x"}}, "isik_lamba")},
        {"spot without direction", withLight({{"_light", "255 255 255 300"}, {"angle", "500"}}, "isik_spot")},
        {"spot angle negative", withLight({{"_light", "255 255 255 300"}, {"yon_x", "1"}, {"angle", "-5"}}, "isik_spot")},
        {"light face unreadable", std::move(unreadableFace)},
        {"no lights", mapOf({testmap::box({0, 0, 0}, {64, 64, 64})})},
        {"no brushes", mapOf({}, {light({0, 0, 0}, "255 255 255 300")})},
        {"no entities", MapDocument()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("badmap");
        ConsoleCapture quiet;
        const std::vector<std::string> progress = compileIn(c.doc, dir, "bad.lev", 3);
        ASSERT_FALSE(progress.empty());
        // rfind with position 0 matches only at the start of the string, so this is a prefix test.
        // It is made on the last progress line, so nothing may be reported after it.
        EXPECT_EQ(progress.back().rfind("Done LEV", 0), 0u);
        LevelContents level;
        LevReadResult r = read_lev_file(dir.file("bad.lev"), level);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_TRUE(level.hasLightmaps);
        // Holds for the maps without lights, brushes or entities too: at least one page is written
        // even when there is nothing to light.
        EXPECT_GE(level.pages.size(), 1u);
    }
}

}  // namespace

namespace {

// A LEV holding only patches of the given sizes (columns = rows), flat, one after the other.
std::string levOfPatches(const std::vector<int>& sizes) {
    std::string text = "TOTPolys: 0\nTOTPatches: " + std::to_string(sizes.size()) + "\nTOTEntities: 1\n";
    for (size_t p = 0; p < sizes.size(); ++p) {
        const int n = sizes[p];
        text += "patch: " + std::to_string(p) + "\ncols: " + std::to_string(n) + "\nrows: " + std::to_string(n) +
                "\ntexno: 0\nlmno: 0\n";
        // Points go row by row, 8 units apart, at height p so that patches do not coincide. A size
        // of 3 writes nine points, from 0 0 to 16 16.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                text += "loc: " + std::to_string(c * 8) + " " + std::to_string(r * 8) + " " + std::to_string(p) +
                        "\ntex: 0 0\nlmap: 0 0\n";
    }
    return text;
}

TEST(LevReaderBudget, PatchTrianglesStopAtTheBudgetWithALinePerPatchLeftOut) {
    // 17 x 17 patches: 8 x 8 pieces at the preview's 8 x 8 steps, two triangles a step; a budget
    // of four and a half such patches.
    const size_t big = 8 * 8 * 8 * 8 * 2;
    // One large patch takes 8192 triangles and the budget is 36864. Four take 32768 and leave
    // 4096, too few for a fifth.
    const size_t budget = big * 9 / 2, fit = 4;
    struct Case {
        const char* what;
        std::vector<int> sizes;
        size_t shown;  // patches with a mesh
    } cases[] = {
        {"a few large patches", std::vector<int>(3, 17), 3},
        {"more large patches than the budget holds", std::vector<int>(fit + 5, 17), fit},
    };
    std::vector<int> mixed(fit + 1, 17);
    // A 3 x 3 patch is a single piece of 8 * 8 * 2 = 128 triangles, well within the 4096 left
    // over.
    mixed.push_back(3);  // small enough for what is left
    for (const Case& c : cases) {
        LevelContents level;
        ASSERT_TRUE(read_lev_text(levOfPatches(c.sizes), level, budget).ok()) << c.what;
        ASSERT_EQ(level.patches.size(), c.sizes.size()) << c.what;
        size_t shown = 0, triangles = 0;
        for (const LevelPatch& p : level.patches) {
            shown += !p.patch.mesh.triangles.empty();
            triangles += p.patch.mesh.triangles.size();
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        // The reader's own running total must equal what the meshes hold; a patch left out may not
        // be counted.
        EXPECT_EQ(level.previewTriangles, triangles) << c.what;
        EXPECT_LE(triangles, budget) << c.what;
        const size_t left = c.sizes.size() - c.shown;
        size_t lines = 0;
        // Each patch left out gets its own line, and one closing line gives their number. With
        // nine large patches, that is five lines and a total of 5.
        for (const std::string& l : level.log) lines += l.rfind("Yama ", 0) == 0;
        EXPECT_EQ(lines, left) << c.what;
        if (left > 0) {
            EXPECT_EQ(level.log.back(), "Onizleme ucgen siniri (" + std::to_string(budget) +
                                            ") asildi: " + std::to_string(left) + " yama gosterilmiyor");
        }
    }
    LevelContents level;
    ASSERT_TRUE(read_lev_text(levOfPatches(mixed), level, budget).ok());
    // The patch at index 4 is over the budget, yet the one after it is still built: leaving one
    // out does not end the filling.
    EXPECT_TRUE(level.patches[fit].patch.mesh.triangles.empty());
    EXPECT_FALSE(level.patches.back().patch.mesh.triangles.empty()) << "a small patch after one left out still fits";
}

}  // namespace
