/*
 * Checks how shader scripts become entries that pair a shader name with one image, grouped in one
 * pack per script. The tests start from script text in memory, go on to folders of script files
 * and to a script generated from a folder of images, and end with the sample data of the source
 * tree. Lookups that miss must leave the caller's string alone, so several tests fill it
 * beforehand. The surface flag helpers are tested here as well.
 */
#include "TestSupport.h"
#include "resources/SurfaceFlags.h"
#include "resources/TexDir.h"

namespace {

std::string textureOf(const std::string& script, const std::string& shader) {
    TexDir dir;
    dir.addPack("p", script);
    std::string texture = "<none>";
    dir.find(std::nullopt, shader, texture);
    return texture;
}

TEST(TexDir, ChoosesTheImageOfAShader) {
    struct Case {
        const char* name;
        const char* script;
        const char* shader;
        const char* texture;
    };
    // An image whose file name contains the last part of the shader name is final: for "a/floor",
    // x/floor.tga stays although x/dirt.jpg follows. Without such a match the last image line
    // wins, so stone.jpg gives way to dirt.jpg. Lines with $lightmap do not count. A script that
    // ends after the opening brace still yields its shader, while one that ends before it yields
    // none.
    const Case cases[] = {
        {"lightmap stage then own image", "textures/base/wall\n{\n{\nmap $lightmap\n}\n{\nmap textures/base/wall.tga\n}\n}\n",
         "textures/base/wall", "textures/base/wall.tga"},
        {"only map line", "textures/base/floor\n{\n{\nmap textures/other/stone.jpg\n}\n}\n", "textures/base/floor",
         "textures/other/stone.jpg"},
        {"last line without lightmap wins",
         "textures/base/floor\n{\n{\nmap textures/other/stone.jpg\n}\n{\nmap textures/other/dirt.jpg\n}\n}\n",
         "textures/base/floor", "textures/other/dirt.jpg"},
        {"line with short name wins for good",
         "a/floor\n{\n{\nmap x/floor.tga\n}\n{\nmap x/dirt.jpg\n}\n}\n", "a/floor", "x/floor.tga"},
        {"only lightmap lines", "t/w\n{\n{\nmap $lightmap\n}\n{\nclampMap $lightmap\n}\n}\n", "t/w", kIllegalTexture},
        {"no stage at all", "t/w\n{\nsurfaceparm nolight\n}\n", "t/w", kIllegalTexture},
        {"comment after image", "t/w\n{\n{\n\tmap textures/c.tga// note\n}\n}\n", "t/w", "textures/c.tga"},
        {"comment lines and blanks", "// head\n\n  t/w // trailing\n  {\n// x\n {\n  MAP  i.jpg\n }\n}\n", "t/w",
         "i.jpg"},
        {"animmap takes the first frame", "t/w\n{\n{\nanimMap 4 f1.tga f2.tga\n}\n}\n", "t/w", "f1.tga"},
        {"clampmap", "t/w\n{\n{\nclampmap c.jpg\n}\n}\n", "t/w", "c.jpg"},
        {"other keywords ignored", "t/w\n{\n{\nblendFunc add\nrgbGen identity\n}\n}\n", "t/w", kIllegalTexture},
        {"crlf lines", "t/w\r\n{\r\n{\r\nmap w.tga\r\n}\r\n}\r\n", "t/w", "w.tga"},
        {"end inside the body keeps the shader", "t/w\n{\n{\nmap w.tga\n", "t/w", "w.tga"},
        {"end before the brace drops it", "t/w\n", "t/w", "<none>"},
        {"stored lower case, found in any case", "Textures/Base/Wall\n{\n{\nmap x.tga\n}\n}\n", "TEXTURES/base/WALL",
         "x.tga"},
    };
    for (const Case& c : cases) EXPECT_EQ(textureOf(c.script, c.shader), c.texture) << c.name;
}

TEST(TexDir, FindKeepsPackAndEntryOrder) {
    TexDir dir;
    // The same name twice in one script makes two entries; the second is not merged or dropped,
    // but lookups return the first.
    dir.addPack("first", "dup\n{\n{\nmap first.tga\n}\n}\ndup\n{\n{\nmap second.tga\n}\n}\n");
    dir.addPack("Second", "dup\n{\n{\nmap third.tga\n}\n}\nonly\n{\n{\nmap only.tga\n}\n}\n");
    ASSERT_EQ(dir.packCount(), 2u);
    EXPECT_EQ(dir.pack(0).entryCount(), 2u);
    std::string t;
    EXPECT_TRUE(dir.find(std::nullopt, "dup", t));
    EXPECT_EQ(t, "first.tga");
    // Naming a pack skips the earlier "first" pack, and both the pack and the shader name match in
    // any letter case.
    EXPECT_TRUE(dir.find("second", "DUP", t));
    EXPECT_EQ(t, "third.tga");
    // The marker has to survive three kinds of miss: a shader that lives in another pack, an
    // unknown shader and an unknown pack.
    t = "kept";
    EXPECT_FALSE(dir.find("first", "only", t));
    EXPECT_FALSE(dir.find(std::nullopt, "nothing", t));
    EXPECT_FALSE(dir.find("nopack", "dup", t));
    EXPECT_EQ(t, "kept");
    dir.clear();
    EXPECT_EQ(dir.packCount(), 0u);
    EXPECT_FALSE(dir.find(std::nullopt, "dup", t));
}

TEST(TexDir, OverlongLinesAndNamesAreCut) {
    std::string longName(400, 'n');
    TexDir dir;
    // The shader name and the image name are both longer than the limit, and a normal shader
    // follows to show that parsing is still in step.
    dir.addPack("p", longName + "\n{\n{\nmap " + std::string(200, 'i') + "\n}\n}\nnext\n{\n{\nmap n.tga\n}\n}\n");
    // Two entries mean that the cut-off rest of the long name was thrown away and not read as a
    // further shader.
    ASSERT_EQ(dir.pack(0).entryCount(), 2u);
    EXPECT_EQ(dir.pack(0).entries[0].name.size(), ShaderEntry::kMaxLength);
    EXPECT_EQ(dir.pack(0).entries[0].texture.size(), ShaderEntry::kMaxLength);
    std::string t;
    EXPECT_TRUE(dir.find(std::nullopt, "next", t));
    EXPECT_EQ(t, "n.tga");
}

TEST(TexDir, BuildReadsEveryScriptOfTheDirectoryInNameOrder) {
    TempDir tmp;
    // Written before a.shader on purpose: the order must come from sorting the names, not from the
    // order of creation.
    writeText(tmp.file("scripts/b.shader"), "s\n{\n{\nmap b.tga\n}\n}\n");
    writeText(tmp.file("scripts/a.shader"), "s\n{\n{\nmap a.tga\n}\n}\nt\n{\n}\n");
    // The pack name stops at the first dot, giving "c", yet the file has to be opened under its
    // full name.
    writeText(tmp.file("scripts/c.extra.shader"), "c\n{\n{\nmap c.tga\n}\n}\n");
    writeText(tmp.file("scripts/notes.txt"), "x\n{\n}\n");
    // A folder with the right extension must be passed over, just like notes.txt, which leaves
    // three packs.
    std::filesystem::create_directories(tmp.file("scripts/dir.shader"));
    LogCapture log;
    TexDir dir;
    dir.build(tmp.file("scripts"));
    ASSERT_EQ(dir.packCount(), 3u);
    EXPECT_EQ(dir.pack(0).name, "a");
    EXPECT_EQ(dir.pack(1).name, "b");
    EXPECT_EQ(dir.pack(2).name, "c");
    std::string t;
    EXPECT_TRUE(dir.find(std::nullopt, "s", t));
    // Both a and b define "s"; pack order decides, so the image from a.shader is found.
    EXPECT_EQ(t, "a.tga");
    EXPECT_TRUE(dir.find("c", "c", t));  // its own file was read
    EXPECT_TRUE(log.contains("Done building tree"));

    log.lines.clear();
    dir.logContents();
    // Shader "t" has an empty body, so the listing shows the fallback image for it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Total: 3 packs", "Dir: a has 2 tex", "\tshader: s, tex: a.tga",
                                                   "\tshader: t, tex: " + std::string(kIllegalTexture),
                                                   "Dir: b has 1 tex", "\tshader: s, tex: b.tga", "Dir: c has 1 tex",
                                                   "\tshader: c, tex: c.tga"}));

    log.lines.clear();
    TexDir empty;
    // A missing folder counts as empty: no exception, no packs and not even the closing log line.
    empty.build(tmp.file("no-such-dir"));
    EXPECT_EQ(empty.packCount(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(TexDir, GenerateStdShader) {
    TempDir tmp;
    // The files hold no real image data, so they can only be picked by extension. The jpg and tga
    // names count in any letter case, which gives 3 with a, b and d; c.png and the folder sub.jpg
    // are left out.
    for (const char* name : {"a.jpg", "b.TGA", "c.png", "d.Jpg"}) writeText(tmp.file(name), "x");
    std::filesystem::create_directories(tmp.file("sub.jpg"));
    EXPECT_EQ(TexDir::generateStdShader(tmp.path().string(), "textures/gen"), 3);
    std::string text = readText(tmp.file("stdshader.shader"));
    // "b\n" occurs nowhere inside the first block, so the cut falls exactly where the shader "b"
    // begins.
    EXPECT_EQ(text.substr(0, text.find("b\n")),
              "a\n{\n\t{\n\t\tmap textures/gen/a.jpg\n\t\tblendFunc blend\n\t\trgbGen identity\n\t}\n\t{\n"
              "\t\tmap $lightmap\n\t\tblendFunc GL_DST_COLOR GL_ZERO\n\t\trgbGen identity\n\t}\n}\n");

    // The generated script reads back into the same shaders.
    TexDir dir;
    dir.addPack("stdshader", text);
    std::string t;
    EXPECT_TRUE(dir.find(std::nullopt, "b", t));
    // The image path keeps the spelling of the file on disk, which matters where file names are
    // case sensitive.
    EXPECT_EQ(t, "textures/gen/b.TGA");
    EXPECT_TRUE(dir.find(std::nullopt, "d", t));
    EXPECT_FALSE(dir.find(std::nullopt, "c", t));

    EXPECT_EQ(TexDir::generateStdShader(tmp.file("absent"), "x"), 0);
}

TEST(SurfaceFlags, MaskTestAndNames) {
    for (int n = 1; n <= 16; ++n) {
        // Flags are numbered from 1, so flag n is bit n - 1: flag 1 gives 1 and flag 16 gives
        // 32768.
        EXPECT_EQ(surfaceFlagMask(n), 1 << (n - 1));
        EXPECT_EQ(surfaceFlagTest(surfaceFlagMask(n), n), 1);
        // With every one of the 16 bits set except the tested one, a test that looked at a
        // neighbouring bit would return 1.
        EXPECT_EQ(surfaceFlagTest(0xFFFF & ~surfaceFlagMask(n), n), 0);
    }
    // Just below, just above and negative. These numbers must give no bit and no name, and must
    // leave the caller's string as it was.
    for (int n : {0, 17, -1}) {
        EXPECT_EQ(surfaceFlagMask(n), 0);
        EXPECT_EQ(surfaceFlagTest(0xFFFF, n), 0);
        std::string name = "kept";
        EXPECT_FALSE(surfaceFlagName(n, name));
        EXPECT_EQ(name, "kept");
    }
    // Numbers 10 and 16 are valid flags without a name of their own, so the lookup still succeeds
    // and returns the placeholder text.
    const std::pair<int, const char*> names[] = {{1, "Hareketli Kemer"}, {2, "Toplama"},     {3, "YOK"},
                                                 {4, "Detay"},           {5, "Animasyonlu"}, {6, "Sivi animasyonlu"},
                                                 {7, "2bit alfa"},       {8, "8bit alfa"},   {9, "Tetiklemeli"},
                                                 {10, "***tanimsiz***"}, {16, "***tanimsiz***"}};
    for (auto [n, expected] : names) {
        std::string name;
        EXPECT_TRUE(surfaceFlagName(n, name));
        EXPECT_EQ(name, expected);
    }
}

TEST(TexDir, SampleScriptsNameExistingImages) {
    TexDir dir;
    dir.build(sourcePath("data/scripts"));
    ASSERT_GE(dir.packCount(), 3u);
    std::string t;
    ASSERT_TRUE(dir.find(std::nullopt, "res_yok", t));
    // Walks the entries themselves instead of using find, so shaders hidden behind an earlier one
    // of the same name are checked too.
    for (size_t p = 0; p < dir.packCount(); ++p)
        for (const ShaderEntry& e : dir.pack(p).entries)
            EXPECT_TRUE(std::filesystem::exists(sourcePath("data/" + e.texture))) << e.name << " -> " << e.texture;
    // Shaders without an image point to this file, so it has to be present in the sample data.
    EXPECT_TRUE(std::filesystem::exists(sourcePath(std::string("data/") + kIllegalTexture)));
}

}  // namespace
