#include <algorithm>
#include "TestSupport.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"

namespace {

// Records what the texture manager asks of the graphics side.
class RecordingGpu final : public TextureGpu {
public:
    // Keeps a copy of the first pixel only. That is enough to see the channel order, and it does
    // not rely on the caller's buffer after the upload returns.
    struct Upload {
        uint32_t name;
        int width, height, channels;
        std::vector<uint8_t> firstPixel;
    };
    void makeCurrent() override { ++makeCurrentCalls; }
    uint32_t upload(const uint8_t* pixels, int width, int height, int channels) override {
        // Braced initialisers are evaluated from left to right, so the name is raised first and
        // the return below gives the same value.
        uploads.push_back({++last, width, height, channels,
                           std::vector<uint8_t>(pixels, pixels + channels)});
        return last;
    }
    void destroy(uint32_t texture) override { destroyed.push_back(texture); }
    void bind(uint32_t texture) override { bound.push_back(texture); }

    int makeCurrentCalls = 0;
    // Names start at 101, well away from the first slot numbers, so a handle passed where a
    // texture name belongs shows up in the records.
    uint32_t last = 100;
    std::vector<Upload> uploads;
    std::vector<uint32_t> destroyed, bound;
};

class TexMgrTest : public testing::Test {
protected:
    TexMgrTest() : cache(options), textures(options, cache, &gpu) {
        // The manager already exists at this point, so it must read the base path when it loads,
        // not when it is constructed.
        options.basepath = tmp.path().string();
        // Stored as B G R in the file: red 200, green 100, blue 50.
        writeBytes(tmp.file("textures/Wall.tga"), solidTga(4, 2, 200, 100, 50));
        writeBytes(tmp.file("textures/floor.tga"), solidTga(8, 8, 1, 2, 3));
        // In file order this is blue 1, green 2, red 3, alpha 4.
        writeBytes(tmp.file("icons/lamp.tga"), tgaFile(1, 1, 32, {1, 2, 3, 4}));
    }

    TempDir tmp;
    Options options;
    ImageCache cache;
    RecordingGpu gpu;
    TexMgr textures;
};

TEST_F(TexMgrTest, SamePathSharesASlotUntilTheLastRelease) {
    int a = textures.load("textures/Wall.tga");
    ASSERT_GE(a, 0);
    EXPECT_EQ(textures.width(a), 4);
    EXPECT_EQ(textures.height(a), 2);
    ASSERT_EQ(gpu.uploads.size(), 1u);
    EXPECT_EQ(gpu.uploads[0].channels, 3);
    EXPECT_EQ(gpu.uploads[0].firstPixel, (std::vector<uint8_t>{200, 100, 50}));  // uploaded as R G B
    EXPECT_EQ(gpu.makeCurrentCalls, 1);

    // Backslashes and another letter case name the same slot.
    EXPECT_EQ(textures.load("textures\\WALL.tga"), a);
    EXPECT_EQ(textures.refCount(a), 2);
    EXPECT_EQ(gpu.uploads.size(), 1u);
    ASSERT_NE(textures.path(a), nullptr);
    // The stored path is the normalised key, so asking with yet another mix of letter cases gives
    // the same string.
    EXPECT_EQ(*textures.path(a), textures.fullPathKey("textures/wall.TGA"));

    textures.release(a);
    EXPECT_EQ(textures.refCount(a), 1);
    EXPECT_TRUE(gpu.destroyed.empty());
    textures.release(a);
    // A freed slot reports -1 and not 0, the same answer as for a handle that was never valid.
    EXPECT_EQ(textures.refCount(a), -1);
    EXPECT_EQ(textures.path(a), nullptr);
    // The graphics texture is destroyed once, under the name its upload returned, and only by the
    // last release.
    EXPECT_EQ(gpu.destroyed, (std::vector<uint32_t>{gpu.uploads[0].name}));

    // Cached pixels stay blue-green-red after the upload swap.
    auto cached = cache.get(tmp.file("textures/Wall.tga"));
    ASSERT_TRUE(cached);
    // The swap to red-green-blue must work on a copy. Done in place, it would change the shared
    // cached image, and the next load from the cache would swap it back to the wrong order.
    EXPECT_EQ(std::vector<uint8_t>(cached->pixels, cached->pixels + 3), (std::vector<uint8_t>{50, 100, 200}));
}

TEST_F(TexMgrTest, MissingImageLogsAndGivesNoHandle) {
    LogCapture log;
    EXPECT_EQ(textures.load("textures/none.tga"), -1);
    // The message shows the path as it was asked for, not the normalised key.
    EXPECT_TRUE(log.contains("TEXMGR: File not found [" + tmp.file("textures/none.tga") + "]"));
    EXPECT_EQ(textures.load("textures/unknownformat.png"), -1);
    // A direct load takes the full path, without the base path in front, and reports failure with
    // its own message.
    EXPECT_EQ(textures.loadDirect(tmp.file("icons/none.tga")), -1);
    EXPECT_TRUE(log.contains("Loading TGA failed: [" + tmp.file("icons/none.tga") + "]"));
    EXPECT_TRUE(gpu.uploads.empty());
}

// A map names a missing texture on every face that uses it: one line per missing file, a count
// at the end of the load, and a file that turns up afterwards is found.
TEST_F(TexMgrTest, MissingFilesAreLoggedOncePerNameWithACountAtTheEnd) {
    LogCapture log;
    const char* const asked[] = {"textures/a.tga", "textures/b.tga", "textures/a.tga", "textures/A.TGA",
                                 "textures/b.tga", "textures/a.tga"};
    for (const char* name : asked) EXPECT_EQ(textures.load(name), -1) << name;
    // Counts over the live log at each call, so later checks include the lines added since.
    auto linesWith = [&](const std::string& text) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    // Missing names are compared exactly, unlike slot keys, because two spellings can be two files
    // on disk. The six requests split into three for a.tga, two for b.tga and one for A.TGA.
    EXPECT_EQ(linesWith("TEXMGR: File not found ["), 3);  // a.tga, b.tga and A.TGA are three files
    EXPECT_EQ(linesWith("File not found [" + tmp.file("textures/a.tga") + "]"), 1);
    // Returns the number of distinct names and starts a new count, which is why the second call
    // gives 0 and writes nothing.
    EXPECT_EQ(textures.reportMissing(), 3);
    EXPECT_EQ(log.lines.back(), "TEXMGR: 3 textures not found, asked for 6 times");
    const size_t before = log.lines.size();
    EXPECT_EQ(textures.reportMissing(), 0);
    EXPECT_EQ(log.lines.size(), before);  // nothing missing: no count line

    writeBytes(tmp.file("textures/a.tga"), solidTga(2, 2, 1, 2, 3));
    // An earlier failure must not be remembered as final: the file exists now and has to load.
    EXPECT_GE(textures.load("textures/a.tga"), 0);
    EXPECT_EQ(textures.load("textures/b.tga"), -1);
    // One line from before the report and one from after it, since the report also clears the list
    // of names already logged.
    EXPECT_EQ(linesWith("File not found [" + tmp.file("textures/b.tga") + "]"), 2);
}

TEST_F(TexMgrTest, DefaultTextureAndOutOfRangeHandles) {
    // 500 is the first handle past the last slot. Invalid handles report a size of 64 x 64, the
    // same as the default texture, even before that texture has been created.
    for (int h : {-1, 500, 12345, -7}) {
        EXPECT_EQ(textures.width(h), 64);
        EXPECT_EQ(textures.height(h), 64);
        EXPECT_EQ(textures.refCount(h), -1);
        textures.release(h);  // ignored
    }
    textures.createDefault();
    ASSERT_EQ(gpu.uploads.size(), 1u);
    EXPECT_EQ(gpu.uploads[0].width, 64);
    textures.bind(-1);
    textures.bind(500);
    int a = textures.load("textures/floor.tga");
    textures.bind(a);
    // Three bind calls reach the graphics side as two: the default texture, then the floor.
    EXPECT_EQ(gpu.bound, (std::vector<uint32_t>{gpu.uploads[0].name, gpu.uploads[1].name}));

    std::vector<uint8_t> checker = TexMgr::checkerImage();
    ASSERT_EQ(checker.size(), 64u * 64u * 3u);
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            // Squares are 8 pixels wide. A square is bright only in an odd band of rows and an
            // even band of columns: row 8, column 0 gives 255, while row 0, column 0 and row 8,
            // column 8 give 0. Only the first channel of each pixel is compared.
            uint8_t expected = ((row / 8) % 2 == 1 && (column / 8) % 2 == 0) ? 255 : 0;
            ASSERT_EQ(checker[static_cast<size_t>((row * 64 + column) * 3)], expected) << row << "," << column;
        }
}

TEST_F(TexMgrTest, DirectSlotsAreNotSharedAndSurviveReleaseAll) {
    int icon = textures.loadDirect(tmp.file("icons/lamp.tga"));
    int again = textures.loadDirect(tmp.file("icons/lamp.tga"));
    ASSERT_GE(icon, 0);
    // Direct loads of one path each get their own slot, so freeing one cannot take the image from
    // the other.
    EXPECT_NE(icon, again);
    EXPECT_EQ(gpu.uploads.back().channels, 4);
    // Only blue and red change places; alpha stays fourth.
    EXPECT_EQ(gpu.uploads.back().firstPixel, (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(textures.refCount(icon), -1);  // not a material
    int wall = textures.load("textures/Wall.tga");
    // The second request raises the count to 2, which the dump has to show and which must not save
    // the slot from releaseAll.
    textures.load("textures/Wall.tga");
    int floor = textures.load("textures/floor.tga");

    LogCapture log;
    // The result counts shared textures, not references: wall and floor make 2, and the two direct
    // slots are left out.
    EXPECT_EQ(textures.dump(), 2);
    EXPECT_EQ(log.lines.front(), "=====================================");
    EXPECT_TRUE(log.contains(textures.fullPathKey("textures/Wall.tga") + ": 2"));
    EXPECT_TRUE(log.contains(textures.fullPathKey("textures/floor.tga") + ": 1"));
    EXPECT_FALSE(log.contains("LAMP"));

    textures.releaseAll();
    EXPECT_FALSE(textures.isUsed(wall));
    EXPECT_FALSE(textures.isUsed(floor));
    EXPECT_TRUE(textures.isUsed(icon));
    EXPECT_TRUE(textures.isUsed(again));
    // A freed path loads into a fresh slot.
    int reloaded = textures.load("textures/Wall.tga");
    // The count starts again at 1; nothing is carried over from the two references held before.
    EXPECT_EQ(textures.refCount(reloaded), 1);
}

TEST_F(TexMgrTest, AllSlotsInUseRefusesTheNextLoad) {
    // Writes one file more than there are slots, so the refusal below is due to the full table and
    // not to a missing file.
    for (int i = 0; i <= TexMgr::kSlotLimit; ++i)
        writeBytes(tmp.file("many/" + std::to_string(i) + ".tga"), solidTga(1, 1, 1, 1, 1));
    // Each handle equals its loop index, so slots are handed out from the lowest free one upwards.
    for (int i = 0; i < TexMgr::kSlotLimit; ++i) ASSERT_EQ(textures.load("many/" + std::to_string(i) + ".tga"), i);
    EXPECT_EQ(textures.load("many/500.tga"), -1);
    // The search for an existing path must come before the search for a free slot, or a full table
    // would refuse textures that are already loaded.
    EXPECT_EQ(textures.load("many/7.tga"), 7);  // sharing still works
    textures.release(3);
    // The slot freed a moment ago is the only free one, so its number comes back.
    EXPECT_EQ(textures.load("many/500.tga"), 3);
}

TEST(ImageCache, BudgetIsCheckedBeforeEachNewImage) {
    TempDir tmp;
    Options options;
    // Each image takes 1024 * 1024 * 3 = 3145728 bytes. Two make 6291456, still within the budget,
    // so a third is let in and the total reaches 9437184. The next new image finds the budget
    // exceeded and older ones must go first. The cache may therefore stand above its budget by
    // part of one image.
    options.texcache = 8000000;
    ImageCache cache(options);
    for (int i = 0; i < 6; ++i) {
        std::string path = tmp.file(std::to_string(i) + ".tga");
        writeBytes(path, solidTga(1024, 1024, static_cast<uint8_t>(i), 0, 0));
        ASSERT_TRUE(cache.get(path));
        EXPECT_LE(cache.usedEntries(), 3) << i;
        EXPECT_EQ(cache.usedBytes(), cache.usedEntries() * 3145728LL);
        // Making room must not cost the image that was just asked for.
        EXPECT_TRUE(cache.contains(path));
    }
    cache.flush();
    EXPECT_EQ(cache.usedBytes(), 0);
    EXPECT_EQ(cache.usedEntries(), 0);
}

TEST(ImageCache, KeysIgnoreCaseAndFailuresKeepNothing) {
    TempDir tmp;
    Options options;
    ImageCache cache(options);
    writeBytes(tmp.file("a.tga"), solidTga(2, 2, 9, 8, 7));
    // The file exists but ends after three bytes, so it fails while being decoded, whereas c.png
    // below does not exist.
    writeBytes(tmp.file("b.bmp"), {'B', 'M', 0});
    auto first = cache.get(tmp.file("a.tga"));
    ASSERT_TRUE(first);
    EXPECT_EQ(std::vector<uint8_t>(first->pixels, first->pixels + 3), (std::vector<uint8_t>{7, 8, 9}));
    std::string upper = tmp.file("a.tga");
    // The cast to unsigned char is required: toupper has undefined behaviour for negative values,
    // which plain char can hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(cache.contains(upper));
    EXPECT_FALSE(cache.get(tmp.file("b.bmp")));
    EXPECT_FALSE(cache.get(tmp.file("c.png")));
    EXPECT_EQ(cache.usedEntries(), 1);
    // Below the range, one past the end and an unused entry: each must leave the count alone.
    cache.evict(-1);
    cache.evict(ImageCache::kEntryCount);
    cache.evict(5);  // unused
    EXPECT_EQ(cache.usedEntries(), 1);

    // A budget below zero must not spin: an empty cache has nothing more to give up.
    options.texcache = -1;
    EXPECT_TRUE(cache.get(tmp.file("a.tga")));
    writeBytes(tmp.file("d.tga"), solidTga(1, 1, 1, 1, 1));
    // The older image is given up first, then the new one is kept although the budget is still
    // exceeded, which leaves one entry.
    EXPECT_TRUE(cache.get(tmp.file("d.tga")));
    EXPECT_EQ(cache.usedEntries(), 1);
}

TEST(ImageCache, FullTableGivesNothing) {
    TempDir tmp;
    Options options;
    ImageCache cache(options);
    writeBytes(tmp.file("one.tga"), solidTga(1, 1, 1, 1, 1));
    for (int i = 0; i < ImageCache::kEntryCount; ++i) {
        std::string path = tmp.file("e" + std::to_string(i) + ".tga");
        // Copies of one tiny image under different names fill the table by number of entries while
        // using few bytes.
        std::filesystem::copy_file(tmp.file("one.tga"), path);
        ASSERT_TRUE(cache.get(path)) << i;
    }
    // A full table refuses a new image and does not evict one; room is made only for the byte
    // budget. An image already held is still served.
    EXPECT_FALSE(cache.get(tmp.file("one.tga")));
    EXPECT_TRUE(cache.get(tmp.file("e17.tga")));
}

TEST(ImageCache, FittedSizes) {
    struct Case {
        int w, h, boxW, boxH;
        FittedSize expected;
    };
    // The tighter side sets the scale and fractions are dropped: 200x150 in 64x32 is limited by
    // height, and 200 * 32 / 150 = 42.67 becomes 42. Smaller images are not enlarged, so 32x32
    // stays as it is. An image with no width gives 0x0.
    const Case cases[] = {
        {300, 100, 64, 64, {64, 21}}, {32, 32, 64, 64, {32, 32}},  {32, 128, 64, 64, {16, 64}},
        {128, 32, 64, 64, {64, 16}},  {100, 300, 64, 64, {21, 64}}, {200, 200, 64, 32, {32, 32}},
        {200, 150, 64, 32, {42, 32}}, {300, 100, 64, 32, {64, 21}}, {0, 10, 64, 64, {0, 0}},
    };
    for (const Case& c : cases) {
        FittedSize got = fitImage(c.w, c.h, c.boxW, c.boxH);
        EXPECT_EQ(got.width, c.expected.width) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(got.height, c.expected.height) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    }
}

}  // namespace
