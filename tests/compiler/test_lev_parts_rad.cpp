// A "rad" part too large to hold, streamed to its file: the LEV takes the same bytes from the
// workspace again, and a rad part that cannot be put in place stays out of a LEV that is whole.
#include <gtest/gtest.h>

#include <memory>

#include "compiler/LevParts.h"
#include "compiler/RadWriter.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

std::shared_ptr<LightingWorkspace> litWorkspace() {
    auto ws = std::make_shared<LightingWorkspace>();
    ws->pages.resize(2);
    ws->pages[1].at(3, 4) = {200.5f, 17.0f, 3.0f};
    ws->grid.nx = 70;
    ws->grid.ny = 50;
    ws->grid.nz = 40;  // several blocks of grid cells
    ws->grid.rgb.resize(ws->grid.cellCount() * 3);
    ws->grid.strongest.resize(ws->grid.cellCount());
    for (size_t i = 0; i < ws->grid.rgb.size(); ++i) ws->grid.rgb[i] = static_cast<uint8_t>(i * 13);
    for (size_t i = 0; i < ws->grid.strongest.size(); ++i) ws->grid.strongest[i] = static_cast<int32_t>(i % 97);
    return ws;
}

size_t regularFiles(const std::filesystem::path& dir) {
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    return files;
}

// The workspace is dropped by the compile before the LEV is joined; the parts keep it. The LEV is
// the join of the part files, whether the parts are written here or behind the caller.
TEST(LevPartsRad, AStreamedRadPartIsFormattedAgainIntoTheLevNotReadBack) {
    for (bool background : {false, true}) {
        for (unsigned threads : {1u, 4u}) {
            TempDir dir(background ? "levrad-background" : "levrad-here");
            auto ws = litWorkspace();
            const std::string text = format_rad(*ws);
            LevParts parts;
            if (background) parts.writeInBackground();
            const std::string geo = dir.file("level.geo"), rad = dir.file("level.rad");
            ASSERT_TRUE(parts.save(geo, std::string("GEO\r\n")));
            ASSERT_TRUE(write_rad(ws, rad, dir.path.string(), threads, &parts, nullptr, 0));
            ws.reset();
            EXPECT_TRUE(readFile(dir.path / "level.rad") == text) << "the part file is written at once";
            LogLines lines;
            ASSERT_TRUE(parts.join(dir.file("level.lev"), {geo, rad}, lines.log));
            EXPECT_TRUE(readFile(dir.path / "level.lev") == readFile(dir.path / "level.geo") + text)
                << "background " << background << " threads " << threads;
            EXPECT_TRUE(lines.errors.empty());
            parts.clear();
            EXPECT_EQ(regularFiles(dir.path), 2u + 2u + 1u) << "geo, rad, two page images and the LEV";
        }
    }
}

// The streamed rad part's name taken by a directory: its file cannot be put in place, so it is not
// a part of this compile. The LEV already there is replaced whole by the other parts, the rad part
// named, and no temporary file is left.
TEST(LevPartsRad, AStreamedRadPartThatFailsStaysOutOfAWholeLev) {
    for (bool background : {false, true}) {
        TempDir dir(background ? "levrad-fails-background" : "levrad-fails-here");
        std::filesystem::create_directories(dir.path / "level.rad" / "taken");
        testsupport::writeFile(dir.path / "level.lev", "OLD LEV");
        LevParts parts;
        if (background) parts.writeInBackground();
        const std::string geo = dir.file("level.geo"), brs = dir.file("level.brs"), rad = dir.file("level.rad");
        ASSERT_TRUE(parts.save(geo, std::string("GEO\r\n")));
        ASSERT_TRUE(parts.save(brs, std::string("BRS\r\n")));
        EXPECT_FALSE(write_rad(litWorkspace(), rad, dir.path.string(), 2, &parts, nullptr, 0));
        EXPECT_FALSE(std::filesystem::exists(page_image_name(dir.path.string(), 0))) << "no images without the part";
        LogLines lines;
        ASSERT_TRUE(parts.join(dir.file("level.lev"), {geo, rad, brs}, lines.log));
        EXPECT_EQ(readFile(dir.path / "level.lev"), "GEO\r\nBRS\r\n") << "background " << background;
        EXPECT_EQ(lines.errors, (std::vector<std::string>{"Parca dosyasi LEV'e eklenmedi: " + rad}));
        EXPECT_TRUE(std::filesystem::is_directory(dir.path / "level.rad" / "taken"));
        EXPECT_EQ(regularFiles(dir.path), 3u) << "geo, brs and the LEV; no temporary file is left";
    }
}

// Held or streamed by the text's own size, not a guess at it: a text of exactly the limit is held
// (the parts keep no workspace), one byte more is streamed. The LEV is the same either way.
TEST(LevPartsRad, TheTextIsHeldUpToTheLimitAndStreamedPastIt) {
    const std::string text = format_rad(*litWorkspace());
    struct Case {
        size_t heldBytes;
        bool streamed;
    };
    for (const Case& c : {Case{text.size(), false}, Case{text.size() - 1, true}, Case{kHeldRadBytes, false}}) {
        TempDir dir("levrad-limit");
        auto ws = litWorkspace();
        LevParts parts;
        parts.writeInBackground();
        ASSERT_TRUE(write_rad(ws, dir.file("level.rad"), dir.path.string(), 3, &parts, nullptr, c.heldBytes));
        EXPECT_EQ(ws.use_count() > 1, c.streamed) << c.heldBytes;
        LogLines lines;
        ASSERT_TRUE(parts.join(dir.file("level.lev"), {dir.file("level.rad")}, lines.log));
        EXPECT_TRUE(readFile(dir.path / "level.lev") == text) << c.heldBytes;
        EXPECT_TRUE(readFile(dir.path / "level.rad") == text) << c.heldBytes;
        parts.clear();
        EXPECT_EQ(ws.use_count(), 1) << "cleared parts let the workspace go";
    }
}

}  // namespace
