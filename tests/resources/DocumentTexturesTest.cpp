/*
 * Runs the texture resolver against the sample game directory and against a brush written out in
 * the test. The fixture builds options, image cache, texture manager, shader directory and
 * resolver on top of one another; a test then builds the directory and installs the resolver
 * before it loads a document and calls resolveTextures. From there faces, patches and meshes hold
 * slots in the texture manager, and the checks follow those slots through their reference counts
 * until release.
 */
#include "TestSupport.h"
#include "core/Console.h"
#include "core/MapDocument.h"
#include "core/MapFile.h"
#include "resources/DocumentTextures.h"
#include "resources/EntDefs.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"
#include "resources/TexMgr.h"

namespace {

// The editor's resource stack over the sample game directory, headless.
class SampleDirectory : public testing::Test {
protected:
    // The initialisers pass earlier members into later ones, so the order in which the members are
    // declared matters: options, then cache, then textures, with directory ahead of resolver. The
    // paths are filled in only after all of them exist.
    SampleDirectory() : cache(options), textures(options, cache), resolver(directory, textures) {
        options.basepath = sourcePath("data");
        options.otdfile = sourcePath("data/divudire.otd");
        setConsoleSink([this](const std::string& text) { console += text; });
    }
    // Both hooks would outlive the fixture if they were not cleared: the resolver pointer refers
    // to a member and the sink's lambda captures this, so a later call through either would reach
    // destroyed objects.
    ~SampleDirectory() override {
        setTextureResolver(nullptr);
        setConsoleSink(nullptr);
    }

    Options options;
    ImageCache cache;
    TexMgr textures;
    TexDir directory;
    DocumentTextures resolver;
    std::string console;
};

TEST_F(SampleDirectory, LoadsWithoutASingleErrorLine) {
    LogCapture log;
    EntDefs defs;
    ASSERT_TRUE(defs.load(options.otdfile));
    int withIcon = 0;
    for (const EntClass& c : defs.classes) withIcon += c.iconPath.empty() ? 0 : 1;
    EXPECT_GE(withIcon, 4);
    EXPECT_EQ(defs.loadIcons(textures, sourcePath("data/icons")), withIcon);
    for (const EntClass& c : defs.classes) EXPECT_EQ(c.iconTexture >= 0, !c.iconPath.empty()) << c.name;
    // The path ends in a slash here and has none in the next test; build has to accept both.
    directory.build(options.basepath + "/scripts/");
    directory.logContents();
    std::string initial;
    ASSERT_TRUE(directory.find(std::nullopt, "res_yok", initial));
    EXPECT_GE(textures.load(initial), 0);

    setTextureResolver(&resolver);
    MapDocument doc;
    ASSERT_TRUE(doc.load(sourcePath("data/maps/sample.map")));
    doc.resolveTextures();
    ASSERT_TRUE(insertPrefab(doc, sourcePath("data/prefabs/sutun.map"), options.patchtess_n, options.patchtess_m));

    // The capture began before the first load, so this search covers definitions, icons, shader
    // directory, map and prefab alike.
    for (const std::string& line : log.lines) {
        for (const char* bad : {"hata", "failed", "not found", "Failed", "beklenmedik", "yetmedi"})
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
    }
    EXPECT_EQ(console, "");

    MapStatistics stats = doc.statistics();
    EXPECT_GT(stats.faces, 0u);
    EXPECT_GT(stats.patches, 0u);
    EXPECT_GT(stats.meshes, 0u);
    int lights = 0;
    for (const Entity& e : doc.entities) {
        if (e.className() == "isik_lamba" || e.className() == "isik_spot") ++lights;
        EXPECT_NE(defs.findClass(e.className()), nullptr) << e.className();
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) EXPECT_GE(f.textureSlot, 0) << f.texture.textureName;
        for (const Patch& p : e.patches) EXPECT_GE(p.textureSlot, 0) << p.textureName;
        for (const Mesh& m : e.meshes) EXPECT_GE(m.textureSlot, 0) << m.textureName;
    }
    EXPECT_GE(lights, 3);
}

TEST_F(SampleDirectory, ResolvingUsesShaderPathsAndImageSizes) {
    directory.build(options.basepath + "/scripts");
    setTextureResolver(&resolver);
    MapDocument doc;
    ASSERT_TRUE(doc.loadFromText(
        "{\n\"classname\" \"worldspawn\"\n{\n"
        "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) isik/lamba [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
        "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) DUVAR/TAS [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
        "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) duvar/tas [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
        "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) duvar/tas [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
        "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) no/such/shader [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
        "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) duvar/tas [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
        "}\n}\n"));
    LogCapture log;
    doc.resolveTextures();
    // Held by reference, so the slots and paths read after replaceTexture are the changed ones.
    std::vector<Face>& faces = doc.world().brushes.at(0).faces;
    ASSERT_EQ(faces.size(), 6u);
    const Face* lamp = nullptr;
    const Face* unknown = nullptr;
    int stone = -1;
    for (const Face& f : faces) {
        if (f.texture.textureName == "isik/lamba") lamp = &f;
        if (f.texture.textureName == "no/such/shader") unknown = &f;
        if (f.texture.textureName == "duvar/tas") stone = f.textureSlot;
    }
    ASSERT_TRUE(lamp && unknown);
    EXPECT_EQ(lamp->texture.texturePath, "textures/isik/lamba.tga");
    EXPECT_EQ(textures.width(lamp->textureSlot), 32);
    // The coordinates follow the 32 x 32 image, not the 64 x 64 default.
    Face expected = *lamp;
    // Projecting a copy again for 32 x 32 gives the coordinates that resolveTextures has to have
    // left in the face itself.
    expected.projectTexture(32, 32);
    ASSERT_EQ(lamp->texCoords.size(), expected.texCoords.size());
    for (size_t i = 0; i < lamp->texCoords.size(); ++i) {
        EXPECT_FLOAT_EQ(lamp->texCoords[i].s, expected.texCoords[i].s);
        EXPECT_FLOAT_EQ(lamp->texCoords[i].t, expected.texCoords[i].t);
    }
    // An unknown shader keeps its name as the path; it has no image and draws with the default.
    EXPECT_EQ(unknown->texture.texturePath, "no/such/shader");
    EXPECT_EQ(unknown->textureSlot, -1);
    EXPECT_TRUE(log.contains("TEXMGR: File not found"));
    // Both spellings of the stone shader share one slot.
    EXPECT_EQ(textures.refCount(stone), 4);

    // The old name matches whatever its case, and the return value is the number of faces changed.
    // All four references move to the new slot, so the stone slot is released and reports -1.
    EXPECT_EQ(doc.replaceTexture("DUVAR/tas", "zemin/karo"), 4);
    EXPECT_EQ(textures.refCount(stone), -1);
    int tiles = -1;
    for (const Face& f : faces)
        if (f.texture.textureName == "zemin/karo") {
            EXPECT_EQ(f.texture.texturePath, "textures/zemin/karo.bmp");
            tiles = f.textureSlot;
        }
    EXPECT_EQ(textures.refCount(tiles), 4);

    doc.releaseTextures();
    EXPECT_EQ(textures.dump(), 0);
}

}  // namespace
