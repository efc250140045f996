/*
 * Writes small TGA, BMP and JPEG files into a temporary directory and checks what the three
 * readers make of them. Good files must come back as RGB or RGBA bytes with the bottom row first,
 * whatever order the file uses; damaged ones must give an empty optional. The BMP and JPEG files
 * are made by helpers below, and the bad variants are mostly good files with one field or byte
 * range changed. cstdio comes before jpeglib.h because that header uses FILE.
 */
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "TestSupport.h"
#include "resources/ImageReaders.h"

namespace {

// Stores the low byte first and overwrites in place, so the buffer must already reach past at + 1.
void put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first again: 1078 (0x436), the data offset of a file with a full palette, becomes 36 04
// 00 00.
void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP with the given header fields; rows are padded to four bytes, bottom row first.
std::vector<uint8_t> bmpFile(int32_t width, int32_t height, int bits, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& palette = {}) {
    // 14 bytes of file header and 40 of information header. Fields not set below stay zero, among
    // them the compression field at 30, where zero means uncompressed.
    std::vector<uint8_t> f(54, 0);
    f[0] = 'B';
    f[1] = 'M';
    put32(f, 2, static_cast<uint32_t>(54 + palette.size() + data.size()));
    put32(f, 10, static_cast<uint32_t>(54 + palette.size()));
    put32(f, 14, 40);
    // The cast keeps the bit pattern of a negative size, so a height of -2 is stored as 0xFFFFFFFE
    // and reads back as -2.
    put32(f, 18, static_cast<uint32_t>(width));
    put32(f, 22, static_cast<uint32_t>(height));
    put16(f, 26, 1);
    put16(f, 28, static_cast<uint32_t>(bits));
    f.insert(f.end(), palette.begin(), palette.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// Row 0 is the first row in memory, which is the bottom of the picture. For a 32-pixel RGB image,
// pixel (5, 15) starts at (15 * 32 + 5) * 3 = 1455. x and y are not checked against the image
// size.
std::vector<uint8_t> pixelAt(const Image& image, int x, int y) {
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                static_cast<size_t>(image.channels);
    return std::vector<uint8_t>(image.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                image.pixels.begin() + static_cast<std::ptrdiff_t>(at) + image.channels);
}

TEST(ImageReaders, TgaTrueColourIsSwappedToRgbInFileRowOrder) {
    TempDir tmp;
    // 2 x 2, file order: bottom-left, bottom-right, top-left, top-right, each B G R.
    writeBytes(tmp.file("a.tga"), tgaFile(2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    auto image = readTga(tmp.file("a.tga"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->channels, 3);
    EXPECT_EQ(image->pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    writeBytes(tmp.file("b.tga"), tgaFile(1, 1, 32, {10, 20, 30, 40}));
    auto rgba = readTga(tmp.file("b.tga"));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->channels, 4);
    EXPECT_EQ(rgba->pixels, (std::vector<uint8_t>{30, 20, 10, 40}));
}

TEST(ImageReaders, TgaRefusesWhatItDoesNotRead) {
    TempDir tmp;
    const std::vector<uint8_t> good = tgaFile(4, 2, 24, std::vector<uint8_t>(24, 7));
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    const Case mutations[] = {
        {"identification field", 0, 5}, {"colour map", 1, 1},       {"run-length encoding", 2, 10},
        {"colour-mapped", 2, 1},          {"origin x", 8, 1},         {"origin y", 11, 1},
        {"zero width", 12, 0},            {"zero height", 14, 0},     {"16 bits", 16, 16},
        {"8 bits", 16, 8},
    };
    for (const Case& c : mutations) {
        std::vector<uint8_t> f = good;
        f[c.at] = c.value;
        // Width and height take two bytes each, so the high byte is cleared too and the whole
        // field is zero.
        if (c.at == 12 || c.at == 14) f[c.at + 1] = 0;
        writeBytes(tmp.file("m.tga"), f);
        EXPECT_FALSE(readTga(tmp.file("m.tga"))) << c.name;
    }
    // One byte less than the 4 * 2 * 3 = 24 that the header promises.
    std::vector<uint8_t> shortData(good.begin(), good.end() - 1);
    writeBytes(tmp.file("short.tga"), shortData);
    EXPECT_FALSE(readTga(tmp.file("short.tga")));
    // Claims 65535 x 65535 pixels with almost no data: refused before any pixel memory is taken.
    std::vector<uint8_t> huge = good;
    // At three bytes a pixel this claims 12884508675 bytes, which does not fit in 32 bits, so the
    // size check needs wider arithmetic.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    writeBytes(tmp.file("huge.tga"), huge);
    EXPECT_FALSE(readTga(tmp.file("huge.tga")));
    // Three bytes, fewer than the 18 of a TGA header.
    writeBytes(tmp.file("tiny.tga"), {0, 0, 2});
    EXPECT_FALSE(readTga(tmp.file("tiny.tga")));
    EXPECT_FALSE(readTga(tmp.file("absent.tga")));
}

TEST(ImageReaders, Bmp24And8Bit) {
    TempDir tmp;
    // 3 x 2, 24-bit: rows of 9 bytes padded to 12; bottom row first, B G R.
    std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    writeBytes(tmp.file("a.bmp"), bmpFile(3, 2, 24, data));
    auto image = readBmp(tmp.file("a.bmp"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));

    // The same image stored top row first (negative height) reads the same.
    std::vector<uint8_t> topDown = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    writeBytes(tmp.file("td.bmp"), bmpFile(3, -2, 24, topDown));
    auto flipped = readBmp(tmp.file("td.bmp"));
    ASSERT_TRUE(flipped);
    // A negative height marks a file stored from the top down; the reader has to turn the rows
    // round so that both files give the same pixels.
    EXPECT_EQ(flipped->pixels, image->pixels);

    // 256 entries of four bytes, B G R and one unused.
    std::vector<uint8_t> palette(1024, 0);
    palette[4 * 1 + 0] = 30;  // index 1: B G R = 30 20 10
    palette[4 * 1 + 1] = 20;
    palette[4 * 1 + 2] = 10;
    palette[4 * 255 + 2] = 255;  // index 255: red
    writeBytes(tmp.file("p.bmp"), bmpFile(2, 1, 8, {1, 255, 0, 0}, palette));
    auto indexed = readBmp(tmp.file("p.bmp"));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->pixels, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0}));
}

TEST(ImageReaders, BmpRefusesBadHeadersAndShortData) {
    TempDir tmp;
    // Exactly one padded row of two 24-bit pixels: 6 bytes of colour and 2 of padding. With a
    // height of 2 it is therefore one row short.
    std::vector<uint8_t> row(8, 9);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> compressed = bmpFile(2, 1, 24, row);
    put32(compressed, 30, 1);
    std::vector<uint8_t> notBmp = bmpFile(2, 1, 24, row);
    notBmp[0] = 'X';
    std::vector<uint8_t> smallInfo = bmpFile(2, 1, 24, row);
    // Claims an information header of 12 bytes instead of 40.
    put32(smallInfo, 14, 12);
    // The two huge cases aim at the size arithmetic: width times height times three overflows 32
    // bits, and INT32_MIN has no positive counterpart in an int32_t. The last case stops at byte
    // 30, just before the compression field, so it is refused for its length and not for being
    // compressed.
    const Case cases[] = {
        {"zero width", bmpFile(0, 1, 24, row)},
        {"zero height", bmpFile(2, 0, 24, row)},
        {"negative width", bmpFile(-2, 1, 24, row)},
        {"huge", bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 24, row)},
        {"huge negative height", bmpFile(100000, INT32_MIN, 24, row)},
        {"short pixel data", bmpFile(2, 2, 24, row)},
        {"short palette", bmpFile(2, 1, 8, {1, 2, 0, 0}, std::vector<uint8_t>(100, 0))},
        {"16 bits", bmpFile(2, 1, 16, row)},
        {"compressed", compressed},
        {"not a bmp", notBmp},
        {"small information header", smallInfo},
        {"headers only", std::vector<uint8_t>(compressed.begin(), compressed.begin() + 30)},
    };
    for (const Case& c : cases) {
        writeBytes(tmp.file("bad.bmp"), c.file);
        EXPECT_FALSE(readBmp(tmp.file("bad.bmp"))) << c.name;
    }
}

// Writes a JPEG through libjpeg: top half red, bottom half blue.
void writeJpeg(const std::string& path, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT needs a function returning void and leaves only this helper; the calling test goes
    // on.
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // own failures through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // High quality keeps the loss small enough for the limits of 30 and 220 in the decoding test.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        bool top = info.next_scanline < info.image_height / 2;
        for (int x = 0; x < width; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = top ? 250 : 0;
            row[static_cast<size_t>(x) * 3 + 1] = 0;
            row[static_cast<size_t>(x) * 3 + 2] = top ? 0 : 250;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing writes out the buffered data and the end marker, so it has to come before the file
    // is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

TEST(ImageReaders, JpegDecodesBottomRowFirst) {
    TempDir tmp;
    writeJpeg(tmp.file("a.jpg"), 32, 16);
    auto image = readJpg(tmp.file("a.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->channels, 3);
    // The file starts with its red half, so red must come back in row 15 and blue in row 0. Both
    // rows are far from the colour edge, where compression blurs the values.
    std::vector<uint8_t> bottom = pixelAt(*image, 5, 0), top = pixelAt(*image, 5, 15);
    EXPECT_LT(bottom[0], 30);
    EXPECT_GT(bottom[2], 220);
    EXPECT_GT(top[0], 220);
    EXPECT_LT(top[2], 30);
}

TEST(ImageReaders, CorruptOrTruncatedJpegYieldsNoImage) {
    TempDir tmp;
    writeJpeg(tmp.file("good.jpg"), 64, 64);
    std::string good = readText(tmp.file("good.jpg"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string garbled = good;
    // Changes every seventh byte of the second half but leaves the last two, the end marker, so
    // the damage lies in the compressed data alone.
    for (size_t i = good.size() / 2; i < good.size() - 2; i += 7) garbled[i] = static_cast<char>(0xFF);
    std::string badMarker = good;
    // Bytes 0 and 1 are the start marker and byte 2 opens the next one, so this replaces the code
    // of the second marker.
    badMarker[3] = 0x01;
    // libjpeg treats a missing end and many data errors as warnings and still delivers rows. For
    // these cases to give no image, the reader has to count warnings as failures too.
    const Case cases[] = {
        {"empty", ""},
        {"not a jpeg", "hello, this is text and not an image at all"},
        {"header only", good.substr(0, 20)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"missing end", good.substr(0, good.size() - 2)},
        {"garbled data", garbled},
        {"bad marker", badMarker},
    };
    for (const Case& c : cases) {
        writeText(tmp.file("bad.jpg"), c.bytes);
        EXPECT_FALSE(readJpg(tmp.file("bad.jpg"))) << c.name;
    }
    EXPECT_FALSE(readJpg(tmp.file("absent.jpg")));
    // The reader still works after the failures.
    EXPECT_TRUE(readJpg(tmp.file("good.jpg")));
}

TEST(ImageReaders, SampleImagesDecode) {
    struct Case {
        const char* path;
        int width, channels;
        // Each row names its own reader, so one loop can test all three formats.
        std::optional<Image> (*reader)(const std::string&);
    };
    const Case cases[] = {
        {"data/textures/duvar/tas.tga", 64, 3, readTga},       {"data/textures/duvar/tugla.jpg", 64, 3, readJpg},
        {"data/textures/zemin/karo.bmp", 64, 3, readBmp},      {"data/textures/zemin/cim.bmp", 64, 3, readBmp},
        {"data/textures/reserved/illegal.jpg", 32, 3, readJpg}, {"data/icons/isik_lamba.tga", 32, 4, readTga},
    };
    for (const Case& c : cases) {
        auto image = c.reader(sourcePath(c.path));
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->width, c.width) << c.path;
        // The sample images are square, so the width column serves for the height as well.
        EXPECT_EQ(image->height, c.width) << c.path;
        EXPECT_EQ(image->channels, c.channels) << c.path;
    }
}

}  // namespace
