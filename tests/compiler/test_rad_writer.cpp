// The "rad" text and the page images.
#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/RadWriter.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Checks the rad text and the TGA page images against bytes worked out by hand or by a plain
// serial writer. format_rad gives the whole text at once, stream_rad hands the same text to a sink
// in blocks, and write_rad puts it in a file and adds one image per page. Later tests use
// format_rad as the reference for the files, so its own layout is settled first.
TEST(RadText, PagesRowByRowThenTheLightGridThenModels) {
    LightingWorkspace ws;
    ws.pages.resize(2);
    ws.pages[0].at(0, 0) = {12.9f, 0.2f, 254.99f};
    ws.pages[0].at(0, 255) = {-3.0f, 300.0f, std::nanf("")};  // out of range: limited to a byte
    ws.pages[1].at(255, 1) = {1, 2, 3};
    ws.grid.nx = 1;
    ws.grid.ny = 2;
    ws.grid.nz = 1;
    ws.grid.base = {-100, -50.5f, 0};
    ws.grid.rgb = {1, 2, 3, 250, 251, 252};
    ws.grid.strongest = {0, 7};
    const std::vector<std::string> lines = crlfLines(format_rad(ws));
    // One count line, two pages of a SIZE line and 256 rows, three grid lines, two cells and the
    // model line make 521. Page 0 has its rows at 2 to 257 and page 1 at 259 to 514.
    ASSERT_EQ(lines.size(), 1 + 2 * 257 + 3 + 2 + 1u);
    EXPECT_EQ(lines[0], "NLMAPS: 2");
    EXPECT_EQ(lines[1], "SIZE: 256 256");
    std::string red;
    for (int i = 0; i < 254; ++i) red += "255 0 0 ";
    // Fractions are cut, not rounded: 254.99 gives 254. At the far end -3 becomes 0, 300 becomes
    // 255 and NaN becomes 0.
    EXPECT_EQ(lines[2], "12 0 254 " + red + "0 255 0 ");
    EXPECT_EQ(lines[258], "SIZE: 256 256");
    EXPECT_EQ(lines[3], "255 0 0 " + red + "255 0 0 ");
    EXPECT_EQ(lines[514], "255 0 0 1 2 3 " + red);
    EXPECT_EQ(lines[515], "GRIDSIZE: 1 2 1");
    EXPECT_EQ(lines[516], "EDGESIZE: 50.000000");
    EXPECT_EQ(lines[517], "GRIDBASE: -100.000000 -50.500000 0.000000");
    // Each cell line holds its three colour bytes and then its entry from strongest.
    EXPECT_EQ(lines[518], "1 2 3 0");
    EXPECT_EQ(lines[519], "250 251 252 7");
    EXPECT_EQ(lines[520], "NTRIMODELS: 0");
}

TEST(PageImage, UncompressedTrueColourBottomRowFirstInBgrOrder) {
    TempDir dir("tga");
    LightmapPage page;
    page.at(255, 0) = {10, 20, 30};    // bottom-left: the first pixel stored
    page.at(0, 255) = {40.7f, 50, 60}; // top-right: the last
    ASSERT_TRUE(write_page_tga(dir.file("p.tga"), page));
    const std::string bytes = readFile(dir.path / "p.tga");
    ASSERT_EQ(bytes.size(), 18u + 256 * 256 * 3);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 24, 0};
    EXPECT_EQ(bytes.substr(0, 18), std::string(reinterpret_cast<const char*>(header), 18));
    // Blue comes first, so {10, 20, 30} is stored as 30, 20, 10, and a red background texel
    // follows. The length is given because the literal contains zero bytes, which would end it
    // early.
    EXPECT_EQ(bytes.substr(18, 6), std::string("\x1e\x14\x0a\x00\x00\xff", 6));
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\x00\x00\xff\x3c\x32\x28", 6));
}

TEST(RadText, StreamedInBlocksOnAnyThreadCountItIsTheSameText) {
    LightingWorkspace ws;
    ws.pages.resize(3);
    ws.pages[1].at(7, 9) = {1, 2, 3};
    ws.grid.nx = 61;
    ws.grid.ny = 47;
    ws.grid.nz = 53;  // several runs of cells, the last one short
    ws.grid.rgb.resize(ws.grid.cellCount() * 3);
    ws.grid.strongest.resize(ws.grid.cellCount());
    // The product wraps at 256, which gives cells of varying line length.
    for (size_t i = 0; i < ws.grid.rgb.size(); ++i) ws.grid.rgb[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < ws.grid.strongest.size(); ++i) ws.grid.strongest[i] = static_cast<int32_t>(i % 301);
    // The text as one serial pass writes it, line by line.
    std::string serial = "NLMAPS: 3\r\n";
    for (const LightmapPage& page : ws.pages) {
        serial += "SIZE: 256 256\r\n";
        for (int r = 0; r < 256; ++r) {
            for (int k = 0; k < 256; ++k)
                for (float c : {page.at(r, k).x, page.at(r, k).y, page.at(r, k).z}) serial += std::to_string(channel_value(c)) + " ";
            serial += "\r\n";
        }
    }
    serial += "GRIDSIZE: 61 47 53\r\nEDGESIZE: 50.000000\r\nGRIDBASE: 0.000000 0.000000 0.000000\r\n";
    for (size_t c = 0; c < ws.grid.cellCount(); ++c)
        serial += std::to_string(ws.grid.rgb[c * 3]) + " " + std::to_string(ws.grid.rgb[c * 3 + 1]) + " " +
                  std::to_string(ws.grid.rgb[c * 3 + 2]) + " " + std::to_string(ws.grid.strongest[c]) + "\r\n";
    serial += "NTRIMODELS: 0\r\n";
    EXPECT_TRUE(format_rad(ws) == serial);
    for (unsigned threads : {1u, 3u, 8u}) {
        std::string streamed;
        size_t blocks = 0, largest = 0;
        ASSERT_TRUE(stream_rad(ws, threads, [&](std::string_view block) {
            EXPECT_TRUE(block.empty() || block.substr(block.size() - 2) == "\r\n") << "blocks hold whole lines";
            // Appended without a lock or an index, so the blocks must arrive one at a time and in
            // text order for the comparison below to hold.
            streamed.append(block);
            largest = std::max(largest, block.size());
            ++blocks;
            return true;
        }));
        EXPECT_TRUE(streamed == serial) << threads;
        EXPECT_GT(blocks, 6u);
        EXPECT_LT(largest, size_t{2} << 20) << "no block holds much of the text";
        // A sink that fails stops the stream.
        size_t handed = 0;
        // The third call returns false, and no fourth may follow, even with several threads at
        // work.
        EXPECT_FALSE(stream_rad(ws, threads, [&](std::string_view) { return ++handed < 3; }));
        EXPECT_EQ(handed, 3u);
    }
}

// Streamed to its file alone, or held for the LEV (written there or behind the caller): the same
// bytes in the file and in the LEV.
TEST(RadFile, WritesThePartAndOneImagePerPageOrNothingWhenThePartCannotBeCreated) {
    const auto shared = std::make_shared<LightingWorkspace>();
    LightingWorkspace& ws = *shared;
    ws.pages.resize(3);
    ws.grid.nx = 40;
    ws.grid.ny = 30;
    ws.grid.nz = 20;
    ws.grid.rgb.assign(ws.grid.cellCount() * 3, 7);
    ws.grid.strongest.assign(ws.grid.cellCount(), 2);
    const std::string text = format_rad(ws);
    enum class Way { Streamed, Held, HeldInTheBackground };
    for (Way way : {Way::Streamed, Way::Held, Way::HeldInTheBackground}) {
        TempDir dir("rad");
        LevParts parts;
        // The mode is chosen before write_rad hands its part over.
        if (way == Way::HeldInTheBackground) parts.writeInBackground();
        const std::string rad = dir.file("level.rad");
        ASSERT_TRUE(write_rad(shared, rad, dir.path.string(), 4, way == Way::Streamed ? nullptr : &parts));
        for (int p = 0; p < 3; ++p) EXPECT_TRUE(std::filesystem::exists(page_image_name(dir.path.string(), p))) << p;
        // Numbers run from 0, so three pages end at image 2.
        EXPECT_FALSE(std::filesystem::exists(page_image_name(dir.path.string(), 3)));
        if (way != Way::Streamed) {
            // The join waits for a part written behind the caller.
            LogLines lines;
            ASSERT_TRUE(parts.join(dir.file("level.lev"), {rad}, lines.log));
            // The rad part is the only one joined, so the LEV holds exactly its text.
            EXPECT_TRUE(readFile(dir.path / "level.lev") == text) << static_cast<int>(way);
            EXPECT_TRUE(lines.errors.empty());
        }
        // Compared after the join, since a part written in the background need not be complete
        // before it.
        EXPECT_TRUE(readFile(dir.path / "level.rad") == text) << static_cast<int>(way);
    }

    for (bool held : {false, true}) {
        TempDir other("rad_missing");
        LevParts parts;
        parts.writeInBackground();
        // The failure must come back from the call itself, also when the part is held for
        // background writing.
        EXPECT_FALSE(write_rad(shared, other.file("no/such/dir/level.rad"), other.path.string(), 1, held ? &parts : nullptr));
        // No image may be left behind when the part cannot be created.
        EXPECT_FALSE(std::filesystem::exists(page_image_name(other.path.string(), 0)));
    }
    // An empty folder gives the bare file name, with no separator in front.
    EXPECT_EQ(page_image_name("", 12), "radpack12.tga");

    // The part written but the images' folder missing: the part stands, each image is named.
    TempDir noImages("rad_no_images");
    LogLines lines;
    // Missing images do not make the call fail; they show only in the log, one error line per page
    // in page order.
    ASSERT_TRUE(write_rad(ws, noImages.file("level.rad"), noImages.file("no/such/dir"), 2, &lines.log));
    EXPECT_TRUE(readFile(noImages.path / "level.rad") == text);
    ASSERT_EQ(lines.errors.size(), 3u);
    for (int p = 0; p < 3; ++p)
        EXPECT_NE(lines.errors[p].find(page_image_name(noImages.file("no/such/dir"), p)), std::string::npos) << p;
}

}  // namespace
